// The packet transport on a manual clock: time-outs to the millisecond,
// busy marks, line errors and the driver time-outs it leaves.

#include <gtest/gtest.h>

#include <functional>

#include "assertions.h"
#include "clexpt.h"
#include "support/ll1fixture.h"
#include "vxbufint.h"
#include "vxcommex.h"

namespace {

using Transport = LL1Test;

std::unique_ptr<clVXHugeBufIntr> Buffer(std::uint32_t size)
{
    auto b = std::make_unique<clVXHugeBufIntr>("test");
    EXPECT_EQ(b->SetParams(size, clAdrs(0)), 1);
    return b;
}

// A reply is waited for by polling the queue each millisecond: it fails
// t - 1 ms after the wait began. A result byte is read in passes of the
// driver's 555 ms, and the time-out is checked after each pass.
std::uint64_t ReplyFails(std::uint32_t t) { return t - 1; }
std::uint64_t ResultFails(std::uint32_t t) { return 555 * ((t - 1 + 554) / 555); }

struct TimeoutCase {
    const char* name;
    std::uint8_t code;  // the command the programmer leaves unanswered
    std::function<void(TestLL1&)> run;
    std::uint64_t failsAfter;  // ms after the last byte the host sent
};

TEST_F(Transport, EachCommandWaitsItsOwnTimeOut)
{
    const auto buf = Buffer(0x10000);
    const auto enc = std::make_unique<clVXHugeBufIntr>("enc");
    ASSERT_EQ(enc->SetParams(16, clAdrs(0)), 1);
    constexpr std::uint64_t drain = 50;  // the programmer's time to take a short packet in
    const TimeoutCase cases[] = {
        {"begin", 0x03, [](TestLL1& l) { l.CmdBegin(); }, drain + ResultFails(500)},
        {"status", 0x04, [](TestLL1& l) { l.CmdGetStatus(); }, drain + ReplyFails(500)},
        {"signature", 0x06, [&](TestLL1& l) { l.CmdReadBlock(clAdrs(0x30), clAdrs(0x31), *buf); },
         drain + ReplyFails(500)},
        {"read", 0x09, [&](TestLL1& l) { l.CmdRead(clAdrs(0), clAdrs(0x3FF), *buf, 0x09); },
         drain + ReplyFails(5400)},
        {"checksum of 64 KB", 0x08, [](TestLL1& l) { l.CmdChkSum(clAdrs(0), clAdrs(0xFFFF)); },
         drain + ReplyFails(25060)},
        {"checksum, slow algorithm", 0x08, [](TestLL1& l) { l.AlgId = 0x5B; l.CmdChkSum(clAdrs(0), clAdrs(0x3FF)); },
         drain + ReplyFails(7448)},
        {"sector signature", 0x08, [](TestLL1& l) { l.CmdChkSum32(clAdrs(0), clAdrs(0x3FF)); },
         drain + ReplyFails(550)},
        {"blank check", 0x07, [](TestLL1& l) { l.CmdBlnkChk(clAdrs(0), clAdrs(0x3FF), 0x07); },
         drain + ResultFails(5707)},
        {"erase", 0x14, [](TestLL1& l) { l.EraseTime = 7000; l.CmdErase(clAdrs(0), clAdrs(0xFF), 0x14); },
         drain + ResultFails(7000)},
        {"program block", 0x0A, [&](TestLL1& l) { l.PgmTime = 10000; l.CmdPgm(clAdrs(0), clAdrs(0xFF), *buf, 0x0A); },
         ResultFails(7960)},
        {"fast programming", 0x17, [](TestLL1& l) { l.PgmTime = 10000; l.CmdFastPgm(clAdrs(0), clAdrs(0xFF)); },
         drain + ResultFails(7960)},
        {"encryption table", 0x0B, [&](TestLL1& l) { l.CmdPgmEnc(*enc); }, ResultFails(6350)},
    };
    for (const TimeoutCase& c : cases) {
        vxsim::Config config;
        config.spaces[vxsim::spEncTable] = {0, 16, 0xFF};
        config.faults = {vxsim::Fault::OnCommand(c.code).Silence()};
        Start(config);
        EXPECT_THROW(c.run(*ll), clExcptType<clVXCommExpt>) << c.name;
        EXPECT_EQ(clock.NowMs() - wire->LastWriteAt(), c.failsAfter) << c.name;
    }
}

// The driver time-out a step leaves in force: 111 ms after a packet sent
// with 100 ms, 555 ms after a result, 1055 ms after bulk data.
TEST_F(Transport, StepsLeaveTheirDriverTimeOuts)
{
    const auto buf = Buffer(0x100);
    const struct {
        const char* name;
        std::function<void(TestLL1&)> run;
        std::uint64_t readWaits;
    } cases[] = {
        {"packet", [](TestLL1& l) {
             VX_PACKET p;
             p.Count = 2;
             p.Bytes[0] = 0x02;
             p.Bytes[1] = 0x55;
             l.SendPacket(p, 100);
         }, 111},
        {"result", [](TestLL1& l) { l.CmdBegin(); }, 555},
        {"bulk data", [&](TestLL1& l) {
             VX_PACKET p;
             p.Count = 5;
             p.Bytes[0] = 0x0A;
             p.Bytes[4] = 0xFF;
             static_cast<void>(l.SendData(p, 100, clAdrs(0), clAdrs(0xFF), *buf, 5400));
         }, 1055},
    };
    for (const auto& c : cases) {
        Start();
        c.run(*ll);
        std::uint8_t b = 0;
        // Let the programmer's answer go by, then time a read that gets nothing.
        clock.Advance(20);
        static_cast<void>(driver->PortPurgeInput(0));
        const std::uint64_t t0 = clock.NowMs();
        EXPECT_EQ(driver->PortRead(0, 1, &b), 0) << c.name;
        EXPECT_EQ(clock.NowMs() - t0, c.readWaits) << c.name;
    }
}

// A packet whose count stops before its terminator goes out without it.
TEST_F(Transport, APacketGoesOutAsFarAsItsCount)
{
    Start();
    VX_PACKET p;
    p.Count = 2;
    p.Bytes[0] = 0x13;
    p.Bytes[1] = 0x00;
    p.Bytes[2] = 0x55;
    const std::size_t from = Mark();
    ll->SendPacket(p, 100);
    EXPECT_TRUE(vxsim::Exchange(Log(), from, "> 13 00"));
}

// Each busy mark stands for 1024 bytes done; the result ends the wait.
TEST_F(Transport, BusyMarksMoveTheProgressAndTheResultEndsTheWait)
{
    vxsim::Config config;
    config.busyMarks = vxsim::BusyMarks::Ranges;
    config.workPerByte = std::chrono::microseconds(1000);  // the marks come at 683 and 1365 ms
    Start(config);
    ll->PushSeqID(sidBlnkChk);
    ll->PushProgressOn(0);
    ll->SetProgressPhase(100);
    const std::size_t from = Mark();
    const std::uint32_t t0 = ll->GetClock();
    ll->CmdBlnkChk(clAdrs(0), clAdrs(0x7FF), 0x07);
    EXPECT_TRUE(vxsim::Exchange(Log(), from, "> 07 00 00 07 FF 55 < 50 50 30"));
    // By the first mark the progress has reached half of the range, by the
    // second all of it, far ahead of the time-out's share.
    unsigned byFirst = 0, bySecond = 0;
    for (const auto& r : ll->Reports) {
        if (r.at - t0 <= 50 + 683 + 1)
            byFirst = std::max(byFirst, r.percent);
        if (r.at - t0 <= 50 + 1366 + 1)
            bySecond = std::max(bySecond, r.percent);
    }
    EXPECT_EQ(byFirst, 50u);
    EXPECT_EQ(bySecond, 100u);
    EXPECT_EQ(ll->Reports.back().percent, 100u);
}

// Busy marks do not lengthen the wait: a programmer that only says it is
// busy fails the command at the time-out.
TEST_F(Transport, BusyMarksDoNotExtendTheTimeOut)
{
    vxsim::Config config;
    config.busyMarks = vxsim::BusyMarks::Excessive;
    config.workPerByte = std::chrono::microseconds(10000);  // 5 marks over 10 s
    Start(config);
    EXPECT_THROW(ll->CmdBlnkChk(clAdrs(0), clAdrs(0x3FF), 0x07), clExcptType<clVXCommExpt>);
    const std::uint64_t waited = clock.NowMs() - wire->LastWriteAt() - 50;
    EXPECT_GE(waited, 5707u - 1);
    EXPECT_LT(waited, 5707u + 555);
}

// A busy mark is never taken for the result, also when the progress of the
// operation already stands at 100 %, as after a single program block.
TEST_F(Transport, ABusyMarkAtFullProgressIsNotTheResult)
{
    vxsim::Config config;
    config.busyMarks = vxsim::BusyMarks::Every;
    Start(config);
    const auto buf = Buffer(0x400);
    ll->PushSeqID(sidPgmData);
    ll->PushProgressOn(0);
    ll->SetProgressPhase(100);
    const std::size_t from = Mark();
    EXPECT_NO_THROW(ll->CmdPgm(clAdrs(0), clAdrs(0x3FF), *buf, 0x0A));
    EXPECT_EQ(ll->GetOverall(), 100.0);
    EXPECT_TRUE(vxsim::Exchange(Log(), from, "> 0A 00 00 03 FF ?*1024 55 < 50 30"));
}

// A mark where only an acknowledge may come is a failed exchange, and an
// acknowledge covers no bytes: nothing divides by them.
TEST_F(Transport, ABusyMarkForAnAcknowledgeFailsTheCommand)
{
    vxsim::Config config;
    config.faults = {vxsim::Fault::OnCommand(0x03).Answer('P')};
    Start(config);
    EXPECT_THROW(ll->CmdBegin(), clExcptType<clVXCommExpt>);
}

// Fast programming may outlast one wait: it starts over once, at the first
// mark that comes when the progress stands at 100 %.
TEST_F(Transport, FastProgrammingWaitsOnceMoreWhileTheProgrammerIsBusy)
{
    vxsim::Config config;
    config.busyMarks = vxsim::BusyMarks::Every;
    // One busy mark after 5551 ms, beyond the first wait, then the result.
    config.workPerByte = std::chrono::microseconds(100);
    config.faults = {vxsim::Fault::OnCommand(0x17).DeviceFailure(),
                     vxsim::Fault::OnCommand(0x17).Delay(std::chrono::milliseconds(5500))};
    Start(config);
    ll->PushSeqID(sidFastPgm);
    ll->PushProgressOn(100);
    ll->PushProgressOff();
    // The result ('@' here) is still taken.
    EXPECT_THROW(ll->CmdFastPgm(clAdrs(0), clAdrs(0x3FF)), clExcptType<clVXTargetFail>);
    EXPECT_EQ(clock.NowMs() - wire->LastWriteAt(), 5603u);  // when the result came
}

// Line errors count however often the queues were asked meanwhile.
TEST_F(Transport, ALineErrorDuringAReplyFailsIt)
{
    for (std::uint32_t flag : {pl::LineError::Frame, pl::LineError::Overrun, pl::LineError::RxOverflow}) {
        vxsim::Config config;
        config.faults = {vxsim::Fault::OnCommand(0x05).Delay(std::chrono::milliseconds(100))};
        Start(config);
        wire->AddErrors(flag);
        EXPECT_THROW(ll->CmdGetAdapter(), clExcptType<clVXCommExpt>) << flag;
    }
    // A parity error or a break is not among those the transport checks.
    Start();
    wire->AddErrors(pl::LineError::Parity | pl::LineError::Break);
    EXPECT_NO_THROW(ll->CmdGetAdapter());
}

TEST_F(Transport, ReceiveWaitsMarkTheProtocolBusy)
{
    vxsim::Config config;
    config.faults = {vxsim::Fault::OnCommand(0x05).Delay(std::chrono::milliseconds(100))};
    Start(config);
    bool sawBusy = false;
    ll->PushSeqID(sidChkSum);  // its replies report progress
    ll->Answer = [&] {
        sawBusy = sawBusy || ll->IsMultiTaskEn() == 0;
        return 1;
    };
    static_cast<void>(ll->CmdGetAdapter());
    EXPECT_TRUE(sawBusy);
    EXPECT_EQ(ll->IsMultiTaskEn(), 1);
}

// The wait before a sequence throws away a stray byte instead of waiting
// ten seconds for it to go.
TEST_F(Transport, SettlingTheInputDropsAStrayByte)
{
    vxsim::Config config;
    config.faults = {vxsim::Fault::OnCommand(0x02).StrayByte(0x99)};
    Start(config);
    ll->Cmd02();
    clock.Advance(5);
    const std::uint64_t t0 = clock.NowMs();
    EXPECT_NO_THROW(ll->SettleInput());
    EXPECT_LE(clock.NowMs() - t0, 2u);
    EXPECT_EQ(driver->PortInQueue(0), 0);
}

}  // namespace
