// The All page over pages of its own: its entries come from the tabs, it
// finds each entry's page by the tab, and it raises one verify failure for
// all spaces that failed.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <QTabBar>

#include "chklist.h"
#include "clexpt.h"
#include "spcaction.h"
#include "spcalldlg.h"
#include "spchndlr.h"
#include "vxcommex.h"

namespace {

using Log = std::vector<std::string>;

// A page that logs its Verify and fails it when told.
class FakePage : public clSpcBaseDlg {
public:
    FakePage(Log& log, int space, bool fails)
        : clSpcBaseDlg(nullptr, nullptr, nullptr, nullptr, SPC_PAGE::Data), L(log), Space(space), Fails(fails)
    {
    }
    bool IsActionAvail(int action) override { return action == actVerify; }
    void Verify() override
    {
        // The entry is logged before the throw, so a failing page still appears in the log and the
        // order of calls can be checked.
        L.push_back("Verify " + std::to_string(Space));
        if (Fails)
            VX_THROW(clVXTargetFail());
    }
    int GetSpaceNo() const override { return Space; }
    int GetHelpCtx() const override { return 0; }

private:
    Log& L;
    int Space;
    bool Fails;
};

struct AllPage : testing::Test {
    // Tabs "All", then one per page; handler k holds the page of space k.
    void Build(const std::vector<std::pair<int, bool>>& pages, const std::vector<QString>& texts)
    {
        // "All" takes tab index 0, so the pages' tabs start at 1. Each handler is given the index
        // its tab received, which lets the dialog get from a tab to its page even where space
        // numbers have gaps, as with 1, 3 and 4.
        Tabs.addTab("All");
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const int space = pages[i].first;
            auto& handler = Handlers.at(static_cast<std::size_t>(space));
            handler.SetDlg(std::make_unique<FakePage>(L, space, pages[i].second));
            handler.SetTabIdx(Tabs.addTab(texts.at(i)));
        }
        // The tabs and handlers must be complete before this point, because SetupWindow makes the
        // entries from them.
        All = std::make_unique<clSpcAllDlg>(Handlers, &Tabs, nullptr, nullptr);
        All->SetupWindow();
    }
    ~AllPage() override
    {
        // The dialog works on the handlers and the tab bar, so it goes first. The pages follow
        // while the log they refer to still exists.
        All.reset();
        for (clSpcHandler& h : Handlers)
            h.DestroyDlg();
    }

    Log L;
    QTabBar Tabs;
    // The index is the space number, so Build accepts spaces 0 to 6 and at() throws for a higher
    // one.
    std::array<clSpcHandler, 7> Handlers;
    std::unique_ptr<clSpcAllDlg> All;
};

TEST_F(AllPage, TheEntriesAreTheTabsWithTheirPagesBlocks)
{
    // The ampersands mark keyboard shortcuts in tab texts and must not appear in the entries. The
    // "All" tab gets no entry of its own, so four tabs give three.
    Build({{1, false}, {2, false}, {3, false}}, {"&Data", "Security", "Con&fig"});
    ASSERT_EQ(All->GetItems().size(), 3u);
    EXPECT_EQ(All->GetItems()[0].GetText(), "Data");
    EXPECT_EQ(All->GetItems()[2].GetText(), "Config");
    EXPECT_EQ(All->GetItems()[1].GetData(), 2u);
    EXPECT_EQ(All->GetCheckList()->count(), 3);
    EXPECT_EQ(All->GetSpaceNo(), 0);
    EXPECT_EQ(All->GetHelpCtx(), 0x6f);
    // Asking for 3 yields two characters, one fewer than the argument.
    EXPECT_EQ(All->GetName(3), "Al");
    EXPECT_FALSE(All->IsBufAvail());
    EXPECT_EQ(All->GetLastFill(), 1);
    EXPECT_EQ(All->SetupLoadDlg().types.size(), 1u) << "Open offers only a project";
}

TEST_F(AllPage, AVerifyFailureOfAnySpaceIsRaisedOnceAtTheEnd)
{
    Build({{1, true}, {3, false}, {4, true}}, {"Data", "Config", "OSD"});
    // Every entry is checked so that the log can show a failure on the first page does not stop
    // the later ones.
    for (std::size_t i = 0; i < 3; ++i)
        All->GetCheckList()->GetItem(static_cast<int>(i))->Check();
    try {
        All->Verify();
        ADD_FAILURE() << "no failure raised";
    } catch (const Ptr<clSpcAllDlg, clVXTargetFail>& failure) {
        EXPECT_EQ(std::string(failure.Shared().GetFile()), "salldlg");
        EXPECT_EQ(failure.Shared().GetLine(), 265);
    }
    EXPECT_EQ(L, (Log{"Verify 1", "Verify 3", "Verify 4"}));
}

TEST_F(AllPage, MoreTabsThanSpacesStillGetAnEntryEach)
{
    std::vector<std::pair<int, bool>> pages{{1, false}};
    std::vector<QString> texts{"Data"};
    Build(pages, texts);
    for (int i = 0; i < 8; ++i)
        Tabs.addTab(QString("Extra %1").arg(i));
    // The second setup replaces the entries of the first instead of adding to them: one page tab
    // and eight extras give 9, not 10. That is also more than the seven handlers, so the entry
    // count must not be bounded by them.
    All->SetupWindow();
    EXPECT_EQ(All->GetItems().size(), 9u);
    EXPECT_EQ(All->GetItems()[8].GetText(), "Extra 7");
    EXPECT_EQ(All->GetItems()[8].GetData(), 0u) << "a tab without a page has no block";
}

}  // namespace
