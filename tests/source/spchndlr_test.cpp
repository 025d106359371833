#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "dbase32.h"
#include "dbrecord.h"
#include "dumpopt.h"
#include "spchndlr.h"
#include "spccfgdlg.h"

namespace {

TEST(PageFactory, ChoiceBySpaceAndRecord)
{
    const struct {
        int Space;
        std::uint16_t RecSpace;
        std::uint16_t Kind;
        SPC_PAGE Page;
    } cases[] = {
        {1, 1, 1, SPC_PAGE::Data},      {1, 1, 2, SPC_PAGE::DataSpec},  {1, 1, 3, SPC_PAGE::None},
        {1, 1, 0, SPC_PAGE::None},      {2, 1, 0, SPC_PAGE::Scrty},     {2, 5, 7, SPC_PAGE::Scrty},
        {2, 2, 1, SPC_PAGE::Scrty},     {2, 2, 2, SPC_PAGE::None},      {3, 3, 1, SPC_PAGE::Cnfg},
        {3, 3, 2, SPC_PAGE::CnfgSpec},  {3, 3, 3, SPC_PAGE::CnfgSpec1}, {3, 3, 4, SPC_PAGE::CnfgSpec2},
        {3, 3, 5, SPC_PAGE::None},      {4, 4, 1, SPC_PAGE::Osd},       {4, 4, 2, SPC_PAGE::None},
        {5, 5, 1, SPC_PAGE::None},      {6, 6, 1, SPC_PAGE::Boot},      {6, 6, 2, SPC_PAGE::None},
        {0, 0, 1, SPC_PAGE::None},      {7, 7, 1, SPC_PAGE::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChoosePage(c.Space, c.RecSpace, c.Kind), c.Page) << c.Space << " " << c.RecSpace << " " << c.Kind;
    EXPECT_EQ(PageTemplateId(SPC_PAGE::Data), 9);
    EXPECT_EQ(PageTemplateId(SPC_PAGE::CnfgSpec2), 10);
    EXPECT_EQ(PageTemplateId(SPC_PAGE::Scrty), 11);
    EXPECT_EQ(PageTemplateId(SPC_PAGE::Osd), 13);
    EXPECT_EQ(PageTemplateId(SPC_PAGE::Boot), 14);
}

// Every buffer record of the shipped database, as its own space's tab.
TEST(PageFactory, EveryShippedRecordGetsThePageOfItsSpaceAndKind)
{
    const clDataBase db(GetDLLDBaseInstance());
    struct Seen {
        QWidget Parent;
        int Records = 0;
        int Pages = 0;
    } seen;
    db.IterBufs(
        [](clDBBuf& rec, void* user) {
            auto& s = *static_cast<Seen*>(user);
            clSpcHandler handler;
            handler.Create(&s.Parent, rec, nullptr, rec.GetSpace());
            const SPC_PAGE expected = ChoosePage(rec.GetSpace(), rec.GetSpace(), rec.GetDlgHndlId());
            EXPECT_EQ(handler.GetDlg() ? handler.GetDlg()->GetPageClass() : SPC_PAGE::None, expected)
                << "record " << rec.GetDBId();
            if (handler.GetDlg()) {
                EXPECT_EQ(handler.GetDlg()->parentWidget(), &s.Parent);
                EXPECT_FALSE(handler.GetDlg()->isVisible());
                ++s.Pages;
            }
            ++s.Records;
            return 1;
        },
        &seen);
    EXPECT_GT(seen.Records, 0);
    EXPECT_GT(seen.Pages, 0);
}

std::optional<clDBBuf> FirstRecord(std::uint16_t space, std::uint16_t kind)
{
    struct Find {
        std::uint16_t Space, Kind;
        std::optional<clDBBuf> Rec;
    } find{space, kind, std::nullopt};
    clDataBase(GetDLLDBaseInstance()).IterBufs(
        [](clDBBuf& rec, void* user) {
            auto& f = *static_cast<Find*>(user);
            if (rec.GetSpace() == f.Space && rec.GetDlgHndlId() == f.Kind) {
                f.Rec = rec;
                return 0;
            }
            return 1;
        },
        &find);
    return find.Rec;
}

TEST(SpaceHandler, CreateReplacesThePageAndTabIndexNeedsOne)
{
    const std::optional<clDBBuf> data = FirstRecord(1, 1);
    ASSERT_TRUE(data) << "the database holds a data record of kind 1";
    QWidget parent;
    clSpcHandler handler;
    EXPECT_EQ(handler.GetTabIdx(), -1);
    handler.SetTabIdx(4);
    EXPECT_EQ(handler.GetTabIdx(), -1) << "ignored without a page";

    auto record = std::make_unique<TDumpOptSet>();
    TDumpOptSet* dmpOpt = record.get();
    handler.SetDmpOpt(std::move(record));
    handler.Create(&parent, *data, nullptr, 1);
    QPointer<clSpcBaseDlg> first = handler.GetDlg();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetDmpOpt(), dmpOpt) << "the page borrows the handler's record";
    handler.SetTabIdx(4);
    EXPECT_EQ(handler.GetTabIdx(), 4);

    // Space 5 has no page: the old page goes all the same.
    handler.Create(&parent, *data, nullptr, 5);
    EXPECT_FALSE(first) << "the page held was deleted";
    EXPECT_EQ(handler.GetDlg(), nullptr);
    EXPECT_EQ(handler.GetTabIdx(), -1);
    handler.SetTabIdx(4);
    EXPECT_EQ(handler.GetTabIdx(), -1);
}

TEST(SpaceHandler, SetDlgAndDestroyDlgDeleteThePageHeld)
{
    QWidget parent;
    clSpcHandler handler;
    handler.SetDlg(std::make_unique<clSpcCnfgDlg>(nullptr, nullptr, nullptr, &parent));
    QPointer<clSpcBaseDlg> page = handler.GetDlg();
    handler.SetTabIdx(0);
    handler.SetDlg(std::make_unique<clSpcCnfgDlg>(nullptr, nullptr, nullptr, &parent));
    EXPECT_FALSE(page);
    EXPECT_EQ(handler.GetTabIdx(), -1);
    page = handler.GetDlg();
    handler.DestroyDlg();
    EXPECT_FALSE(page);
    EXPECT_EQ(handler.GetDlg(), nullptr);
}

TEST(SpaceHandler, EqualityIsIdentity)
{
    const clSpcHandler a;
    const clSpcHandler b;
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a == b);
}

}  // namespace
