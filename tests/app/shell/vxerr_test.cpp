/*
 * Checks that reports take their text from the program's string table and that the error manager
 * turns a report into an answer. The tests share the one ErrMngr: those that open it close it
 * again, because others count on finding it closed. A scripted notifier supplies the answers and
 * records what was shown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "testsupport/scriptntfy.h"
#include "vxerr.h"
#include "vxerrmngr.h"
#include "vxstrings.h"

namespace {

std::string Text(const clBasicErr& err)
{
    const std::unique_ptr<char, void (*)(void*)> text(err.GetErrStr(), std::free);
    return text ? std::string(text.get()) : std::string("<none>");
}

// The program's error manager, open on the program's module (with no
// notifier: every report is answered Ok unseen).
class Reports : public testing::Test {
protected:
    void SetUp() override { ErrMngr.OpenErrMngr(nullptr, &GetProgramModule()); }
    void TearDown() override { ErrMngr.CloseErrMngr(); }
};

TEST_F(Reports, TextIsTheStringTableEntryVerbatim)
{
    const struct {
        std::uint16_t Id;
        const char* Text;
    } cases[] = {
        {4, "Invalid stop address.\n.Please re-type the desired address."},
        {5, "Do you wish to quit the Vexa Kestrin programmer ?"},
        {8, "There is not enough memory for the selected device. "},
        {11, "This project file is incompatible with the Vexa software version."},
    };
    for (const auto& c : cases) {
        const clVexaErr err(7, c.Id, errError, optOk | optCancel);
        EXPECT_EQ(Text(err), c.Text) << c.Id;
        EXPECT_EQ(err.GetErrNo(), c.Id);
        EXPECT_EQ(err.GetErrType(), errError);
        EXPECT_EQ(err.GetErrOpt(), optOk | optCancel);
        EXPECT_EQ(err.GetPrcssId(), 7u);
    }
}

TEST_F(Reports, AMissingEntryGivesTypeNoneWithoutText)
{
    // The table has no entry 20, and the type then falls to errNone even though errError was
    // passed in.
    const clVexaErr err(0, 20, errError, optOk);
    EXPECT_EQ(err.GetErrType(), errNone);
    EXPECT_EQ(Text(err), "<none>");
}

TEST_F(Reports, ChecksumNoteFillsInTheValue)
{
    // The value is written as four upper-case hex digits with leading zeros, so 0x000A reads
    // 000Ah. Number, type and options are not passed in; the class supplies them.
    const clVxChkSumVal err(3, 0x7F80);
    EXPECT_EQ(Text(err), "The check-sum value is 7F80h.");
    EXPECT_EQ(err.GetErrNo(), 9);
    EXPECT_EQ(err.GetErrType(), errNote);
    EXPECT_EQ(err.GetErrOpt(), optOk);
    EXPECT_EQ(Text(clVxChkSumVal(3, 0x000A)), "The check-sum value is 000Ah.");
}

TEST(ReportsClosed, BeforeTheManagerOpensThereIsNoModuleAndNoText)
{
    // Entry 5 does exist in the table, as the test above shows, so it is the closed manager that
    // leaves this report without type and text.
    const clVexaErr err(0, 5, errNote, optOk);
    EXPECT_EQ(err.GetErrType(), errNone);
    EXPECT_EQ(ErrMngr << err, resOk);
}

TEST(ProgramErrMngr, ClosedItAnswersOkUnseenOpenItShowsTheTexts)
{
    auto script = std::make_shared<NotifyScript>();
    script->Answer(resCancel);
    // The closed manager must not use up the Cancel laid down above, which is why the same report
    // gets that answer once the manager is open.
    EXPECT_EQ(ErrMngr << clVexaErr(1, 5, errNote, optOk | optCancel), resOk);
    OpenProgramErrMngr(new ScriptedNotifier(script));
    EXPECT_EQ(ErrMngr << clVexaErr(1, 5, errNote, optOk | optCancel), resCancel);
    ErrMngr.CloseErrMngr();
    ASSERT_EQ(script->Shown().size(), 1u);
    EXPECT_EQ(script->Shown()[0].ErrNo, 5);
    EXPECT_EQ(script->Shown()[0].Text, "Do you wish to quit the Vexa Kestrin programmer ?");
    // The window recorded is the first argument of the report.
    EXPECT_EQ(script->Shown()[0].Window, 1u);
}

TEST(StringTable, TipsBeginWithATabAndKeepTheirLineBreaks)
{
    const pl::Module* program = &GetProgramModule();
    for (unsigned id = 2101; id <= 2113; ++id) {
        const std::string tip = LoadModuleString(program, id);
        ASSERT_FALSE(tip.empty()) << id;
        EXPECT_EQ(tip.front(), '\t') << id;
    }
    // The tips end at 2113, and an id without an entry gives an empty string.
    EXPECT_TRUE(LoadModuleString(program, 2114).empty());
    EXPECT_EQ(LoadModuleString(program, 2112),
              "\tBy typing part of the desired device, you can filter the device list in the device selection box.\n"
              "Ex. typing 51F, will list all 8xx51Fx devices.");
    EXPECT_EQ(LoadModuleString(program, 126), "Replace this occurence ?");
}

}  // namespace
