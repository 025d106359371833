// The serial-port driver over fake lines and a manual clock: every wait of
// the driver lets simulated time pass, so time-outs are exact and instant.
#include <cerrno>

#include <gtest/gtest.h>

#include "platform/fake_line.h"
#include "vxport.h"

namespace {

using pl::FakeLine;

constexpr std::uint16_t kCode[4] = {0, 0, 9, 0};

class PortDriverTest : public ::testing::Test {
protected:
    // The line that the next open gets; null makes the open fail with
    // OpenErrno.
    std::unique_ptr<FakeLine> NewLine()
    {
        auto line = std::make_unique<FakeLine>(Clock);
        Line = line.get();
        return line;
    }

    int Open(std::uint32_t key = 0, std::uint32_t txQueue = 2304)
    {
        return Driver.PortOpen(key, 2, kCode, 2048, txQueue);
    }

    std::uint64_t Elapsed() const { return Clock.NowMs() - Start; }
    void Restart() { Start = Clock.NowMs(); }

    pl::ManualClock Clock{5000};
    std::uint64_t Start = Clock.NowMs();
    FakeLine* Line = nullptr;
    std::unique_ptr<FakeLine> Next = NewLine();
    int OpenErrno = ENOENT;
    std::vector<unsigned> Opened;
    VXPortDriver Driver{Clock, [this](unsigned com, const pl::LineSettings& s) -> std::unique_ptr<pl::SerialLine> {
                            Opened.push_back(com);
                            if (!Next) {
                                errno = OpenErrno;
                                return nullptr;
                            }
                            EXPECT_TRUE(Next->Apply(s));
                            return std::move(Next);
                        }};
    std::uint8_t Buf[64] = {};
};

TEST_F(PortDriverTest, OpenChecksTheLineCodeThenTheKeyThenTheDevice)
{
    ASSERT_EQ(Open(0), portOk);
    EXPECT_EQ(Opened, std::vector<unsigned>{3});  // index 2 is COM3
    const pl::LineSettings open{9600, pl::Parity::None, 8, pl::StopBits::One, false, 0x11, 0x13};
    EXPECT_EQ(Line->Current(), open);
    ASSERT_NE(Driver.Table().LineStateOf(0), nullptr);
    EXPECT_EQ(*Driver.Table().LineStateOf(0), open);
    EXPECT_EQ(Driver.Table().RxQueueOf(0), 2048u);
    EXPECT_EQ(Driver.Table().TxQueueOf(0), 2304u);

    const std::uint16_t code8[4] = {0, 0, 8, 0};
    const std::uint16_t code1[4] = {1, 0, 9, 0};
    EXPECT_EQ(Driver.PortOpen(0, 2, code8, 2048, 2304), portBadLineCode);
    EXPECT_EQ(Driver.PortOpen(0, 2, kCode, 2048, 2304), portKeyInUse);
    EXPECT_EQ(Driver.PortOpen(1, 2, code1, 2048, 2304), portBadLineCode);
    EXPECT_EQ(Opened.size(), 1u);

    OpenErrno = EBUSY;
    errno = 0;
    EXPECT_EQ(Driver.PortOpen(1, 0xFFFFFFFF, kCode, 2048, 2304), portSysError);
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(Opened.back(), 0u);  // the index wraps to COM 0, which no device has
    EXPECT_EQ(Driver.PortIsFree(1), 1);
    EXPECT_EQ(Driver.PortIsFree(0), 0);
}

TEST_F(PortDriverTest, OpenPurgesAndAFailedPurgeLeavesThePortToTheCaller)
{
    const std::uint8_t stale[] = {1, 2, 3};
    Line->Arrive(stale);
    ASSERT_EQ(Open(0), portOk);
    EXPECT_EQ(Driver.PortInQueue(0), 0);

    Next = NewLine();
    Line->Fail(FakeLine::Op::Purge);
    EXPECT_EQ(Open(1), portSysError);
    EXPECT_EQ(Driver.PortIsFree(1), 0);
    EXPECT_EQ(Driver.PortClose(1), portOk);
    EXPECT_EQ(Driver.PortIsFree(1), 1);
}

TEST_F(PortDriverTest, NothingMovesBeforeTheFirstTimeoutAndAClosedKeyAnswersMinusOne)
{
    EXPECT_EQ(Driver.PortRead(0, 1, Buf), portFailed);
    EXPECT_EQ(Driver.PortWrite(0, 1, Buf), portFailed);
    ASSERT_EQ(Open(0), portOk);
    const std::uint8_t bytes[] = {7, 8, 9};
    Line->Arrive(bytes);
    EXPECT_EQ(Driver.PortRead(0, 3, Buf), 0);
    EXPECT_EQ(Driver.PortWrite(0, 3, bytes), 0);
    EXPECT_EQ(Driver.PortInQueue(0), 3);
    EXPECT_TRUE(Line->TakeSent().empty());
    EXPECT_EQ(Elapsed(), 0u);
}

TEST_F(PortDriverTest, TheTimeoutIsTicksOfAnEighteenthOfASecond)
{
    ASSERT_EQ(Open(0), portOk);
    const std::pair<std::uint32_t, std::uint64_t> cases[] = {{2, 111}, {10, 555}, {19, 1055}, {99, 5500}};
    for (const auto& [ticks, ms] : cases) {
        SCOPED_TRACE(ticks);
        EXPECT_EQ(Driver.PortSetTimeout(7, ticks), portOk);  // the key plays no part
        Restart();
        EXPECT_EQ(Driver.PortRead(0, 1, Buf), 0);
        EXPECT_EQ(Elapsed(), ms);
        Line->Hold(true);
        Restart();
        EXPECT_EQ(Driver.PortWrite(0, 1, Buf), 0);
        EXPECT_EQ(Elapsed(), ms);
        Line->Hold(false);
    }
}

TEST_F(PortDriverTest, ReadTakesWhatArrivesAndReturnsOnceAllHaveCome)
{
    ASSERT_EQ(Open(0), portOk);
    ASSERT_EQ(Driver.PortSetTimeout(0, 10), portOk);
    const std::uint8_t first[] = {0x11, 0x13};
    const std::uint8_t later[] = {0x03, 0x0D, 0x0A, 0x1A, 0xFF};
    Line->Arrive(first);
    Line->onWait = [&] {
        if (Elapsed() == 100)
            Line->Arrive(later);
    };
    EXPECT_EQ(Driver.PortRead(0, 5, Buf), 5);
    EXPECT_EQ(Elapsed(), 100u);
    EXPECT_EQ(std::vector<std::uint8_t>(Buf, Buf + 5), (std::vector<std::uint8_t>{0x11, 0x13, 0x03, 0x0D, 0x0A}));
    EXPECT_EQ(Driver.PortInQueue(0), 2);  // more than asked stays queued

    Line->onWait = nullptr;
    Restart();
    EXPECT_EQ(Driver.PortRead(0, 5, Buf), 2);  // a short count once the time-out is up
    EXPECT_EQ(Elapsed(), 555u);
    EXPECT_EQ(Buf[1], 0xFF);
}

TEST_F(PortDriverTest, ReadWithAFailingQueueCountReadsNothing)
{
    ASSERT_EQ(Open(0), portOk);
    ASSERT_EQ(Driver.PortSetTimeout(0, 2), portOk);
    const std::uint8_t bytes[] = {1, 2, 3};
    Line->Arrive(bytes);
    Line->Fail(FakeLine::Op::Query);
    EXPECT_EQ(Driver.PortRead(0, 3, Buf), 0);
    EXPECT_EQ(Elapsed(), 111u);
    Line->Fail(FakeLine::Op::Query, false);
    EXPECT_EQ(Driver.PortRead(0, 3, Buf), 3);
}

TEST_F(PortDriverTest, WriteIsLimitedByTheRoomInTheTransmitQueue)
{
    ASSERT_EQ(Open(0, 16), portOk);
    ASSERT_EQ(Driver.PortSetTimeout(0, 2), portOk);
    const std::uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

    Line->SetOutQueue(16);  // no room at all
    EXPECT_EQ(Driver.PortWrite(0, 10, data), 0);
    EXPECT_EQ(Elapsed(), 111u);
    EXPECT_TRUE(Line->TakeSent().empty());

    Line->SetOutQueue(10);  // room for 6 a pass; the queue never empties
    Restart();
    EXPECT_EQ(Driver.PortWrite(0, 10, data), 10);
    EXPECT_EQ(Line->TakeSent(), std::vector<std::uint8_t>(data, data + 10));
    EXPECT_EQ(Elapsed(), 111u);  // it waited in vain for the bytes to leave

    Line->SetOutQueue(0);
    Restart();
    EXPECT_EQ(Driver.PortWrite(0, 10, data), 10);
    EXPECT_EQ(Elapsed(), 0u);
}

TEST_F(PortDriverTest, WriteStallsWhileTheFarSideHoldsOutputAndGoesOnWhenReleased)
{
    ASSERT_EQ(Open(0), portOk);
    ASSERT_EQ(Driver.PortSetTimeout(0, 19), portOk);
    const std::uint8_t data[] = {0x55, 0x20, 0x10};
    Line->Hold(true);
    Line->onWait = [&] {
        if (Elapsed() == 40)
            Line->Hold(false);
    };
    EXPECT_EQ(Driver.PortWrite(0, 3, data), 3);
    EXPECT_EQ(Elapsed(), 40u);
    EXPECT_EQ(Line->TakeSent(), std::vector<std::uint8_t>(data, data + 3));
}

TEST_F(PortDriverTest, DeadlinesHoldAcrossTheWrapOfA32BitTickCount)
{
    Clock.Set(0xFFFF'FF00);
    ASSERT_EQ(Open(0), portOk);
    ASSERT_EQ(Driver.PortSetTimeout(0, 10), portOk);
    Restart();
    EXPECT_EQ(Driver.PortRead(0, 1, Buf), 0);
    EXPECT_EQ(Elapsed(), 555u);

    Clock.Set(0xFFFF'FFFB);
    Restart();
    EXPECT_EQ(Driver.PortWait(0, 600), portOk);
    EXPECT_EQ(Elapsed(), 600u);
    Restart();
    EXPECT_EQ(Driver.PortWait(0, 0), portOk);
    EXPECT_EQ(Elapsed(), 0u);
}

TEST_F(PortDriverTest, SetLineAppliesTheHandshakeCode)
{
    struct Case {
        bool flowBefore;
        std::uint16_t handshake;
        int result;
        bool flowAfter;
    };
    const Case cases[] = {
        {true, 4, portOk, false},          {false, 5, portOk, true},           {true, 16, portOk, true},
        {false, 16, portOk, false},        {false, 0xFFFF, portOk, false},     {false, 0, portBadHandshake, false},
        {true, 3, portBadHandshake, true}, {false, 6, portBadHandshake, false}, {true, 15, portBadHandshake, true},
    };
    ASSERT_EQ(Open(0), portOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handshake);
        pl::LineSettings before;
        before.outputFlow = c.flowBefore;
        ASSERT_TRUE(Line->Apply(before));
        EXPECT_EQ(Driver.PortSetLine(0, 57600, 2, 7, 2, c.handshake), c.result);
        pl::LineSettings expected = before;
        if (c.result == portOk)
            expected = {57600, pl::Parity::Even, 7, pl::StopBits::Two, c.flowAfter, 0x11, 0x13};
        EXPECT_EQ(Line->Current(), expected);
    }
}

TEST_F(PortDriverTest, SetLineFailures)
{
    EXPECT_EQ(Driver.PortSetLine(0, 9600, 0, 8, 0, 4), portFailed);
    ASSERT_EQ(Open(0), portOk);
    const pl::LineSettings before = Line->Current();
    EXPECT_EQ(Driver.PortSetLine(0, 9600, 0, 8, 1, 4), portLineRefused);  // one and a half stop bits
    EXPECT_EQ(Driver.PortSetLine(0, 9600, 5, 8, 0, 4), portLineRefused);
    EXPECT_EQ(Line->Current(), before);
    Line->Fail(FakeLine::Op::Apply);
    EXPECT_EQ(Driver.PortSetLine(0, 57600, 0, 8, 0, 4), portLineRefused);
    Line->Fail(FakeLine::Op::GetSettings);
    errno = 0;
    EXPECT_EQ(Driver.PortSetLine(0, 57600, 0, 8, 0, 4), portSysError);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(Driver.PortSetLine(0, 57600, 0, 8, 0, 6), portSysError);  // the state is read first
}

TEST_F(PortDriverTest, FlowCharactersBaudRateAndTheirFailures)
{
    EXPECT_EQ(Driver.PortSetFlowChars(0, 0x20, 0x10), portFailed);
    EXPECT_EQ(Driver.PortSetBaud(0, 19200), portFailed);
    EXPECT_EQ(Driver.PortGetBaud(0), portFailed);
    ASSERT_EQ(Open(0), portOk);
    ASSERT_EQ(Driver.PortSetLine(0, 9600, 0, 8, 0, 5), portOk);

    EXPECT_EQ(Driver.PortSetFlowChars(0, 0x20, 0x10), portOk);
    EXPECT_EQ(Driver.PortSetBaud(0, 19200), portOk);
    EXPECT_EQ(Line->Current(), (pl::LineSettings{19200, pl::Parity::None, 8, pl::StopBits::One, true, 0x10, 0x20}));
    EXPECT_EQ(Driver.PortGetBaud(0), 19200);

    Line->Fail(FakeLine::Op::Apply);
    EXPECT_EQ(Driver.PortSetFlowChars(0, 0x13, 0x11), portFailed);
    EXPECT_EQ(Driver.PortSetBaud(0, 9600), portSysError);
    Line->Fail(FakeLine::Op::GetSettings);
    EXPECT_EQ(Driver.PortSetFlowChars(0, 0x13, 0x11), portFailed);
    EXPECT_EQ(Driver.PortSetBaud(0, 9600), portSysError);
    EXPECT_EQ(Driver.PortGetBaud(0), portFailed);
}

TEST_F(PortDriverTest, LineErrorsWaitForPortLineErrorsWhateverIsAskedBefore)
{
    ASSERT_EQ(Open(0), portOk);
    ASSERT_EQ(Driver.PortSetTimeout(0, 10), portOk);
    const std::uint8_t reply[] = {0x0D, 0x55};
    Line->Arrive(reply);
    Line->AddErrors(pl::LineError::Frame);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Driver.PortInQueue(0), 2);
        EXPECT_EQ(Driver.PortOutQueue(0), 0);
        EXPECT_EQ(Driver.PortOutputDone(0), 1);
        EXPECT_EQ(Driver.PortInEmpty(0), 0);
    }
    Line->AddErrors(pl::LineError::Overrun);
    EXPECT_EQ(Driver.PortRead(0, 2, Buf), 2);
    EXPECT_EQ(Driver.PortLineErrors(0), 0x0A);
    EXPECT_EQ(Driver.PortLineErrors(0), 0);
    Line->AddErrors(pl::LineError::RxOverflow);
    EXPECT_EQ(Driver.PortLineErrors(0), 0x01);

    Line->Fail(FakeLine::Op::Query);
    EXPECT_EQ(Driver.PortLineErrors(0), portFailed);
    EXPECT_EQ(Driver.PortLineErrors(1), portFailed);
}

TEST_F(PortDriverTest, QueueCountsAndPurges)
{
    ASSERT_EQ(Open(0), portOk);
    const std::uint8_t bytes[] = {1, 2, 3, 4};
    Line->Arrive(bytes);
    Line->SetOutQueue(7);
    EXPECT_EQ(Driver.PortInQueue(0), 4);
    EXPECT_EQ(Driver.PortOutQueue(0), 7);
    EXPECT_EQ(Driver.PortInEmpty(0), 0);
    EXPECT_EQ(Driver.PortOutEmpty(0), 0);
    EXPECT_EQ(Driver.PortOutputDone(0), 0);

    EXPECT_EQ(Driver.PortPurgeInput(0), portOk);
    EXPECT_EQ(Driver.PortInQueue(0), 0);
    EXPECT_EQ(Driver.PortOutQueue(0), 7);
    EXPECT_EQ(Driver.PortPurgeOutput(0), portOk);
    EXPECT_EQ(Driver.PortOutQueue(0), 0);
    EXPECT_EQ(Driver.PortInEmpty(0), 1);
    EXPECT_EQ(Driver.PortOutEmpty(0), 1);
    EXPECT_EQ(Driver.PortOutputDone(0), 1);

    Line->Hold(true);  // an empty queue held back by XOFF is not done
    EXPECT_EQ(Driver.PortOutEmpty(0), 1);
    EXPECT_EQ(Driver.PortOutputDone(0), 0);

    Line->Fail(FakeLine::Op::Query);
    Line->Fail(FakeLine::Op::Purge);
    EXPECT_EQ(Driver.PortInQueue(0), portFailed);
    EXPECT_EQ(Driver.PortOutQueue(0), portFailed);
    EXPECT_EQ(Driver.PortInEmpty(0), 0);
    EXPECT_EQ(Driver.PortOutputDone(0), 0);
    EXPECT_EQ(Driver.PortPurgeInput(0), portFailed);
    EXPECT_EQ(Driver.PortPurgeOutput(0), portFailed);

    for (auto query : {&VXPortDriver::PortInQueue, &VXPortDriver::PortOutQueue, &VXPortDriver::PortOutputDone,
                       &VXPortDriver::PortPurgeInput, &VXPortDriver::PortPurgeOutput})
        EXPECT_EQ((Driver.*query)(1), portFailed);
    EXPECT_EQ(Driver.PortInEmpty(1), 0);
    EXPECT_EQ(Driver.PortOutEmpty(1), 0);
}

TEST_F(PortDriverTest, CloseRemovesTheKeyOnlyWhenTheLineClosed)
{
    EXPECT_EQ(Driver.PortClose(0), portOk);  // never opened
    ASSERT_EQ(Open(0), portOk);
    Line->Fail(FakeLine::Op::Close);
    EXPECT_EQ(Driver.PortClose(0), portFailed);
    EXPECT_EQ(Driver.PortIsFree(0), 0);
    Line->Fail(FakeLine::Op::Close, false);
    EXPECT_EQ(Driver.PortClose(0), portOk);
    EXPECT_EQ(Driver.PortIsFree(0), 1);

    Next = NewLine();
    EXPECT_EQ(Open(0), portOk);
    EXPECT_EQ(Driver.Table().HandleOf(0), Line);
}

}  // namespace
