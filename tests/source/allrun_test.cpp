// The All page's runs over spaces that log into one shared sequence.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clexpt.h"
#include "spcaction.h"
#include "spcallrun.h"
#include "vxcommex.h"

namespace {

using Log = std::vector<std::string>;

// A space that does no real work: each action only logs its name and the space's name, so one list
// shows the order of calls across all spaces. The log is held by reference and must outlive the
// space.
class LogSpace : public clAllSpace {
public:
    LogSpace(Log& log, std::string name, std::vector<int> offered) : L(log), Name(std::move(name)), Offered(std::move(offered)) {}
    bool IsActionAvail(int action) override
    {
        return std::find(Offered.begin(), Offered.end(), action) != Offered.end();
    }
    void Program() override { Step("Program"); }
    void Read() override { Step("Read"); }
    std::uint32_t ChkSum() override
    {
        Step("ChkSum");
        return Sum;
    }
    void Verify() override { Step("Verify"); }
    void BlnkChk() override { Step("BlnkChk"); }
    void Erase() override { Step("Erase"); }
    // Does not log, unlike ChkSum, so a test can tell reading a sum from computing it. The cast
    // keeps the low 16 bits: 0x10001 gives 1.
    std::uint16_t GetChkSum() override { return static_cast<std::uint16_t>(Sum); }

    // The step of that name fails with kind X.
    template <class X>
    void FailOn(std::string step)
    {
        // Only one step can fail at a time; a later call replaces the earlier one. The name is
        // given without the space's name, as in "Verify".
        Failing = std::move(step);
        // The kind X is bound into the lambda here, so Step can raise it without being a template
        // itself.
        Fail = [this] { VX_THROW(X()); };
    }
    std::uint32_t Sum = 0;

private:
    void Step(const std::string& what)
    {
        // Logged before the failure is raised, so a failing step still appears in the expected
        // log.
        L.push_back(what + "(" + Name + ")");
        if (what == Failing)
            Fail();
    }
    Log& L;
    std::string Name;
    std::vector<int> Offered;
    std::string Failing;
    std::function<void()> Fail;
};

// Logs the steps that concern the whole device into the same list as the spaces, without a name in
// brackets, so their place among the space steps can be checked.
class LogDevice : public clAllDevice {
public:
    explicit LogDevice(Log& log) : L(log) {}
    void SigChk() override { L.push_back("SigChk"); }
    void EraseAll() override { L.push_back("EraseAll"); }

private:
    Log& L;
};

// A data page (1) and a configuration page of the first kind (3), both
// checked, and an unchecked second area (4).
struct AllFixture : testing::Test {
    AllFixture()
    {
        // No space offers 5, and the space "3" does not offer 1 either.
        const std::vector<int> every{0, 1, 2, 3, 4, 6, 7, 8, 9, 10};
        Spaces.push_back(std::make_unique<LogSpace>(L, "1", every));
        Spaces.push_back(std::make_unique<LogSpace>(L, "3", std::vector<int>{0, 2, 3, 4, 6, 7, 8, 9, 10}));
        Spaces.push_back(std::make_unique<LogSpace>(L, "4", every));
        // Entry i stands for space i; the lookup in Run relies on both lists having the same
        // order.
        Items.assign(3, clCheckListItem());
        Items[0].Check();
        Items[1].Check();
    }
    // The run works on the fixture's own Items: a test that unchecks an entry after calling Run()
    // sees the offered actions change. The run must therefore not outlive the fixture.
    clSpcAllRun Run() { return clSpcAllRun(Items, [this](std::size_t i) { return Spaces.at(i).get(); }); }
    LogSpace& Space(std::size_t i) { return *Spaces.at(i); }

    Log L;
    std::vector<std::unique_ptr<LogSpace>> Spaces;
    std::vector<clCheckListItem> Items;
    LogDevice Device{L};
};

TEST_F(AllFixture, ProgramChecksAndErasesOnceThenBlankChecksEverySpaceBeforeProgramming)
{
    clSpcAllRun run = Run();
    run.DoProgram({true, true, true, true}, Device);
    EXPECT_EQ(L, (Log{"SigChk", "EraseAll", "BlnkChk(1)", "BlnkChk(3)", "Program(1)", "Program(3)"}));
}

TEST_F(AllFixture, ProgramRunsOnlyWhatTheOptionsAndTheDeviceAsk)
{
    clSpcAllRun run = Run();
    // The first flag alone adds no step; the log holds the two Program calls and nothing else.
    run.DoProgram({true, false, false, false}, Device);
    EXPECT_EQ(L, (Log{"Program(1)", "Program(3)"})) << "no signature check on a device without one";
}

TEST_F(AllFixture, WithNothingCheckedProgramDoesNothing)
{
    Items[0].Uncheck();
    Items[1].SetIndeterminate();
    clSpcAllRun run = Run();
    EXPECT_FALSE(run.IsActionAvail(actProgram)) << "an indeterminate entry is not checked";
    run.DoProgram({true, true, true, true}, Device);
    // All four flags are on, yet the device steps are left out too: EraseAll must not wipe a
    // device when no space was picked.
    EXPECT_TRUE(L.empty());
}

TEST_F(AllFixture, AFailingBlankCheckProgramsNothing)
{
    // The second space fails after the first has passed. If each space were programmed right after
    // its own blank check, Program(1) would already be in the log.
    Space(1).FailOn<clVXTargetFail>("BlnkChk");
    clSpcAllRun run = Run();
    EXPECT_THROW(run.DoProgram({true, true, true, true}, Device), clExcptType<clVXTargetFail>);
    EXPECT_EQ(L, (Log{"SigChk", "EraseAll", "BlnkChk(1)", "BlnkChk(3)"}));
}

TEST_F(AllFixture, VerifyGoesOnAfterAFailureAndTellsIt)
{
    Items[2].Check();
    Space(0).FailOn<clVXTargetFail>("Verify");
    clSpcAllRun run = Run();
    // True means that at least one space failed.
    EXPECT_TRUE(run.Verify());
    EXPECT_EQ(L, (Log{"Verify(1)", "Verify(3)", "Verify(4)"}));
    L.clear();
    // No step has this name, so the failure is switched off. The second Verify on the same run
    // must not remember the first one's result.
    Space(0).FailOn<clVXTargetFail>("none");
    EXPECT_FALSE(run.Verify());
}

TEST_F(AllFixture, ACommunicationErrorStopsVerify)
{
    Items[2].Check();
    Space(0).FailOn<clVXTargetFail>("Verify");
    // The first space's target failure is passed over, but this kind leaves Verify as an
    // exception, so the third space is not reached.
    Space(1).FailOn<clVXCommExpt>("Verify");
    clSpcAllRun run = Run();
    EXPECT_THROW((void)run.Verify(), clExcptType<clVXCommExpt>);
    EXPECT_EQ(L, (Log{"Verify(1)", "Verify(3)"}));
}

TEST_F(AllFixture, EraseGoesThroughTheFirstCheckedSpaceOnly)
{
    Items[0].Uncheck();
    Items[2].Check();
    clSpcAllRun run = Run();
    run.Erase();
    // With entry 0 unchecked, the space "3" is the first checked one; "4" is checked as well but
    // gets no Erase of its own.
    EXPECT_EQ(L, (Log{"Erase(3)"}));
}

TEST_F(AllFixture, ReadBlankCheckAndChecksumTakeTheSpacesThatOfferThem)
{
    Items[2].Check();
    Space(0).Sum = 0xFFF0;
    Space(1).Sum = 0x0020;
    Space(2).Sum = 0x10001;
    clSpcAllRun run = Run();
    run.Read();
    run.BlnkChk();
    // 0xFFF0 + 0x0020 + 0x10001 is 0x20011, of which the low 16 bits are 0x0011.
    EXPECT_EQ(run.ChkSum(), 0x0011) << "16-bit sum of the three";
    // Must not compute the sums again: the log below holds a single ChkSum for each space.
    EXPECT_EQ(run.GetChkSum(), 0x0011);
    EXPECT_EQ(L, (Log{"Read(1)", "Read(3)", "Read(4)", "BlnkChk(1)", "BlnkChk(3)", "BlnkChk(4)", "ChkSum(1)",
                      "ChkSum(3)", "ChkSum(4)"}));
}

TEST_F(AllFixture, TheActionsFollowTheCheckedSpaces)
{
    clSpcAllRun run = Run();
    EXPECT_TRUE(run.IsActionAvail(actSettings));
    EXPECT_TRUE(run.IsActionAvail(actOpen));
    EXPECT_TRUE(run.IsActionAvail(actSave));
    EXPECT_FALSE(run.IsActionAvail(actMemory));
    EXPECT_FALSE(run.IsActionAvail(5));
    EXPECT_TRUE(run.IsActionAvail(actErase));
    Items[0].Uncheck();
    // The second checked space still offers Erase, so one is enough.
    EXPECT_TRUE(run.IsActionAvail(actErase));
    Items[1].Uncheck();
    EXPECT_FALSE(run.IsActionAvail(actErase));
    // Save stays on offer with nothing checked, whereas Erase needs a checked space.
    EXPECT_TRUE(run.IsActionAvail(actSave));
}

TEST_F(AllFixture, AnEntryWithoutAPageIsSkipped)
{
    // Entry 0 is checked but has no space behind it; the run has to test for null and go on with
    // the next entry.
    clSpcAllRun run(Items, [this](std::size_t i) -> clAllSpace* { return i == 0 ? nullptr : Spaces.at(i).get(); });
    run.DoProgram({false, false, false, false}, Device);
    EXPECT_EQ(L, (Log{"Program(3)"}));
}

TEST(AllEntryText, TheTabsKeyMarkIsDropped)
{
    EXPECT_EQ(AllEntryText("&Data"), "Data");
    EXPECT_EQ(AllEntryText("Sec&urity"), "Security");
    // A doubled mark stands for a literal ampersand, so only one of the two is dropped.
    EXPECT_EQ(AllEntryText("A && B"), "A & B");
    EXPECT_EQ(AllEntryText("Status Boot 12/6Clk"), "Status Boot 12/6Clk");
    // Longer texts are cut after 29 characters.
    EXPECT_EQ(AllEntryText(std::string(40, 'x')), std::string(29, 'x'));
}

TEST(CheckListItem, StatesAndToggles)
{
    // Starting in state 2 also turns three-state on, without a separate call.
    clCheckListItem two("Config", 2);
    EXPECT_TRUE(two.IsThreeState());
    EXPECT_TRUE(two.IsIndeterminate());
    // The count includes room for a terminator, so 4 yields three characters.
    EXPECT_EQ(two.GetText(4), "Con");
    clCheckListItem item;
    EXPECT_EQ(item.GetState(), 0);
    // Without three-state.
    for (const auto& [from, to] : {std::pair{0, 1}, {1, 0}}) {
        item.SetState(from);
        item.Toggle();
        EXPECT_EQ(item.GetState(), to) << from;
    }
    item.SetState(7);
    EXPECT_EQ(item.GetState(), 0) << "an unknown state unchecks";
    // With it: 0, 1, 2, 0, 1.
    item.SetThreeState(true);
    // The item enters the loop at 0, where SetState(7) left it.
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        item.Toggle();
        seen.push_back(item.GetState());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    item.SetIndeterminate();
    item.SetThreeState(false);
    EXPECT_EQ(item.GetState(), 1) << "leaving three-state checks an indeterminate entry";
    // State 2 exists only with three-state, so setting it turns that mode back on.
    item.SetState(2);
    EXPECT_TRUE(item.IsThreeState());
}

}  // namespace
