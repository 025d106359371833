// Progress, sequence ids, the block splitter and the switch queries of the
// programmer's protocol; nothing is sent.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "clexpt.h"
#include "support/ll1fixture.h"
#include "testsupport/arglist.h"
#include "vxcommsw.h"

namespace {

using Tracking = LL1Test;

std::vector<std::pair<std::uint32_t, std::uint32_t>> Blocks(TestLL1& l, std::uint32_t first, std::uint32_t last,
                                                           std::uint32_t n)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    l.SplitInit(clAdrs(first), clAdrs(last));
    clAdrs a, b;
    // Bounded, so that a splitter that never ends fails instead of hanging.
    while (out.size() < 1000 && l.SplitNext(a, b, n))
        out.emplace_back(a.GetLinear(), b.GetLinear());
    return out;
}

TEST_F(Tracking, BlocksNeverCrossAPage)
{
    using B = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    Start();
    EXPECT_EQ(Blocks(*ll, 0xFFF0, 0x10010, 2048), (B{{0xFFF0, 0xFFFF}, {0x10000, 0x10010}}));
    EXPECT_EQ(Blocks(*ll, 0x1234, 0x1234, 1024), (B{{0x1234, 0x1234}}));
    EXPECT_EQ(Blocks(*ll, 0, 0x7FF, 1024), (B{{0, 0x3FF}, {0x400, 0x7FF}}));
    EXPECT_EQ(Blocks(*ll, 0x8000, 0x2FFFF, 65536), (B{{0x8000, 0xFFFF}, {0x10000, 0x1FFFF}, {0x20000, 0x2FFFF}}));
    // The last address of all has no next one: the range ends there.
    EXPECT_EQ(Blocks(*ll, 0xFFFFFC00, 0xFFFFFFFF, 1024), (B{{0xFFFFFC00, 0xFFFFFFFF}}));
    EXPECT_EQ(Blocks(*ll, 0xFFFEFFFF, 0xFFFFFFFF, 65536), (B{{0xFFFEFFFF, 0xFFFEFFFF}, {0xFFFF0000, 0xFFFFFFFF}}));
}

TEST_F(Tracking, AZeroBlockLengthIsRefused)
{
    Start();
    ll->SplitInit(clAdrs(0), clAdrs(0xFF));
    clAdrs a, b;
    EXPECT_THROW(static_cast<void>(ll->SplitNext(a, b, 0)), clExcptType<clXRange>);
}

TEST_F(Tracking, PhasesScaleTheCommandsProgressAndStopAtAHundred)
{
    Start();
    ll->PushSeqID(sidReadData);
    ll->PushProgressOn(50);
    ll->SetProgressPhase(50.0);
    EXPECT_EQ(ll->ReportProgress(100, clAdrs(7)), 1);
    EXPECT_EQ(ll->ReportProgress(101, clAdrs(8)), 1);
    ASSERT_EQ(ll->Reports.size(), 2u);
    EXPECT_EQ(ll->Reports[0].percent, 100u);
    EXPECT_EQ(ll->Reports[1].percent, 100u);
    EXPECT_EQ(ll->Reports[1].address, 8u);
    EXPECT_EQ(ll->GetOverall(), 100.0);
}

TEST_F(Tracking, AShareBelowNothingShowsAsNothing)
{
    Start();
    ll->PushSeqID(sidPgmData);
    ll->PushProgressOn(0);
    ll->SetProgressPhase(50.0);
    EXPECT_EQ(ll->ReportProgress(-30, clAdrs(1)), 1);
    EXPECT_EQ(ll->ReportProgress(-0.5, clAdrs(2)), 1);
    ASSERT_EQ(ll->Reports.size(), 2u);
    EXPECT_EQ(ll->Reports[0].percent, 0u);
    EXPECT_EQ(ll->Reports[1].percent, 0u);
}

TEST_F(Tracking, WithProgressOffNothingIsReportedAndNothingStops)
{
    Start();
    ll->PushSeqID(sidReadData);
    ll->PushProgressOff();
    ll->Answer = [] { return 0; };
    EXPECT_EQ(ll->ReportProgress(40, clAdrs(0)), 1);
    EXPECT_TRUE(ll->Reports.empty());
}

// A stop waits for the running block in the programming steps and ends
// every other step at once.
TEST_F(Tracking, AStopEndsOnlyTheStepsThatAreNotProgramming)
{
    Start();
    ll->Answer = [] { return 0; };
    ll->PushProgressOn(0);
    for (int id : {sidPgmData, sidPgmLock, sidPgmConfig, sidPgmSpace6}) {
        ll->PushSeqID(id);
        EXPECT_EQ(ll->ReportProgress(10, clAdrs(0)), 0) << id;
        ll->PopSeqID();
    }
    for (int id : {sidReadData, sidBlnkChk, sidBootCheck, sidFastPgm}) {
        ll->PushSeqID(id);
        EXPECT_THROW(static_cast<void>(ll->ReportProgress(10, clAdrs(0))), clExcptType<clXAbort>) << id;
        ll->PopSeqID();
    }
}

TEST_F(Tracking, StacksKeepTheirOrderAndAnEmptyPopChangesNothing)
{
    Start();
    ll->PushSeqID(3);
    ll->PushSeqID(10);
    ll->PopSeqID();
    EXPECT_EQ(ll->GetSeqID(), 3);
    ll->PopSeqID();
    ll->PopSeqID();
    EXPECT_EQ(ll->GetSeqID(), 0);
    ll->PushProgressOn();
    ll->PushProgressOff();
    ll->PopProgress();
    ll->PopProgress();
    ll->PopProgress();
    EXPECT_EQ(ll->ReportProgress(10, clAdrs(0)), 1);
    EXPECT_TRUE(ll->Reports.empty());  // back to the flag of construction: off
}

TEST(ProtocolSwitches, BaudSwitchesNameRatesOfTheTable)
{
    struct Case {
        const char* arg;
        int simGiven;
        std::uint32_t sim;
        int readGiven;
        std::uint32_t read;
    };
    const Case cases[] = {
        {"/SIMBAUD:57600", 1, 57600, 0, 1},
        {"/RDBAUD:38400", 0, 1, 1, 38400},
        {"/SIMBAUD:12345", 1, 1, 0, 1},  // no rate of the table: the caller's stays
        {"/NOFB", 0, 1, 0, 1},
    };
    pl::ManualClock clock;
    for (const Case& c : cases) {
        ArgList args{"vexatest", c.arg};
        clCommSwtch sw(args.argc(), args.argv());
        VXPortDriver driver(clock, [](unsigned, const pl::LineSettings&) { return nullptr; });
        TestLL1 l(driver, clock, &sw);
        std::uint32_t sim = 1, read = 1;
        EXPECT_EQ(l.GetSimBaud(sim), c.simGiven) << c.arg;
        EXPECT_EQ(sim, c.sim) << c.arg;
        EXPECT_EQ(l.GetReadBaud(read), c.readGiven) << c.arg;
        EXPECT_EQ(read, c.read) << c.arg;
    }
    ArgList args{"vexatest", "/NOFB", "/FPGM:291", "/DSMLBUF"};
    clCommSwtch sw(args.argc(), args.argv());
    VXPortDriver driver(clock, [](unsigned, const pl::LineSettings&) { return nullptr; });
    TestLL1 l(driver, clock, &sw);
    std::int32_t v = 0;
    EXPECT_EQ(l.GetFpgm(v), 1);
    EXPECT_EQ(v, 291);
    EXPECT_EQ(l.GetVpp(v), 0);
    EXPECT_EQ(l.IsNoFb(), 1);
    EXPECT_EQ(l.IsDelaySmallBuf(), 1);
    EXPECT_EQ(l.IsQuickPulse(), 0);
}

}  // namespace

namespace {

// The protocol's time base and its pauses run on the clock it was given.
TEST(ProtocolTimeBase, ClockAndPausesRunOnTheInjectedClock)
{
    pl::ManualClock clock(0x80000000ull + 10);  // the 31-bit view has just wrapped
    VXPortDriver driver(clock, [](unsigned, const pl::LineSettings&) { return nullptr; });
    TestLL1 l(driver, clock);
    EXPECT_EQ(l.GetClock(), 10u);
    EXPECT_EQ(l.GetElapsed(0x7FFFFFFF - 15), 26u);
    l.Wait(250);
    EXPECT_EQ(clock.NowMs(), 0x80000000ull + 260);
}

}  // namespace
