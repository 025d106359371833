// The boot library's serial port over fake lines and a manual clock.
#include <cerrno>

#include <gtest/gtest.h>

#include "commdrv.h"
#include "platform/fake_line.h"

namespace {

using pl::FakeLine;
using Bytes = std::vector<std::uint8_t>;

class CommDriverTest : public ::testing::Test {
protected:
    std::unique_ptr<FakeLine> NewLine()
    {
        auto line = std::make_unique<FakeLine>(Clock);
        Line = line.get();
        return line;
    }
    pl::LineOpener Opener()
    {
        return [this](unsigned com, const pl::LineSettings& s) -> std::unique_ptr<pl::SerialLine> {
            Opened.push_back(com);
            if (!Next || !Next->Apply(s)) {
                errno = Next ? EINVAL : ENOENT;
                return nullptr;
            }
            return std::move(Next);
        };
    }
    void Open() { ASSERT_TRUE(Driver.PlugPortDrv(2, 9600, 'n', 8, 1)); }
    std::uint64_t Elapsed() const { return Clock.NowMs() - Start; }
    // Lets the bytes arrive, one at each of the given times after Start.
    void ArriveAt(const Bytes& bytes, const std::vector<std::uint64_t>& at)
    {
        Line->onWait = [this, bytes, at, next = std::size_t{0}]() mutable {
            while (next < bytes.size() && Elapsed() >= at[next])
                Line->Arrive(std::span(&bytes[next++], 1));
        };
    }

    pl::ManualClock Clock{70000};
    std::uint64_t Start = Clock.NowMs();
    FakeLine* Line = nullptr;
    std::unique_ptr<FakeLine> Next = NewLine();
    std::vector<unsigned> Opened;
    CCommDriver Driver{Clock, Opener()};
    std::uint8_t Buf[160] = {};
    std::uint32_t Received = 99;
};

TEST_F(CommDriverTest, ANewDriverIsClosedAndNamesPortOne)
{
    CCommDriver fresh;
    EXPECT_FALSE(fresh.Connected());
    EXPECT_EQ(fresh.PortNumber(), 1u);
}

TEST_F(CommDriverTest, NothingToReadIsAlwaysDoneAndAClosedDriverMovesNothing)
{
    EXPECT_TRUE(Driver.Read(Buf, 0, 1000, &Received, false));
    EXPECT_EQ(Received, 0u);
    Received = 99;
    EXPECT_FALSE(Driver.Read(Buf, 5, 1000, &Received, false));
    EXPECT_EQ(Received, 0u);
    const std::uint8_t request[] = {0x00};
    EXPECT_FALSE(Driver.Write(request, 1));
    EXPECT_FALSE(Driver.Read(Buf, 5, 1000, nullptr, true));

    Open();
    const Bytes reply = {1, 2};
    Line->Arrive(reply);
    EXPECT_TRUE(Driver.Read(Buf, 0, 1000, &Received, true));
    EXPECT_EQ(Received, 0u);
    EXPECT_EQ(Line->InQueue(), 2);
    EXPECT_EQ(Elapsed(), 0u);
}

TEST_F(CommDriverTest, LengthModeEndsAsSoonAsTheAnnouncedBytesAreIn)
{
    struct Case {
        const char* what;
        std::uint32_t count;
        Bytes queued;   // there when the read starts
        Bytes later;    // arriving one byte every 10 ms
        std::uint32_t received;
        std::uint64_t elapsed;
    };
    const Case cases[] = {
        {"a status reply, all there", 15, {0x02, 0x00, 0x00}, {}, 3, 0},
        {"a status reply, byte by byte", 15, {}, {0x02, 0x40, 0xFF}, 3, 30},
        {"length byte count - 1", 5, {0x04, 1, 2, 3, 4, 9, 9}, {}, 5, 0},
        {"length byte above count", 5, {0xFF, 1}, {2, 3, 4, 9}, 5, 30},
        // What follows the reply stays on the line.
        {"more queued than announced", 15, {0x02, 7, 7, 9, 9, 9}, {}, 3, 0},
        {"a reply and the next one queued", 15, {0x02, 0, 0, 0x02, 0x40, 0x09}, {}, 3, 0},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Line->Purge(pl::Queue::Input));
        Line->Arrive(c.queued);
        std::vector<std::uint64_t> at;
        for (std::size_t i = 0; i < c.later.size(); ++i)
            at.push_back(10 * (i + 1));
        Start = Clock.NowMs();
        ArriveAt(c.later, at);
        EXPECT_TRUE(Driver.Read(Buf, c.count, 8192, &Received, true));
        EXPECT_EQ(Received, c.received);
        EXPECT_EQ(Elapsed(), c.elapsed);
        Bytes all = c.queued;
        all.insert(all.end(), c.later.begin(), c.later.end());
        EXPECT_EQ(Bytes(Buf, Buf + Received), Bytes(all.begin(), all.begin() + Received));
        EXPECT_EQ(Line->InQueue(), static_cast<int>(std::max<std::size_t>(c.queued.size(), Received) - Received));
    }
}

TEST_F(CommDriverTest, AShortReplyTimesOutAfterTheTimeoutInMilliseconds)
{
    Open();
    for (std::uint32_t timeout : {1000u, 8192u, 1u}) {
        SCOPED_TRACE(timeout);
        const Bytes part = {0x0E, 0x02, 0x00};
        Line->Arrive(part);
        Start = Clock.NowMs();
        EXPECT_FALSE(Driver.Read(Buf, 15, timeout, &Received, false));
        EXPECT_EQ(Received, 3u);
        EXPECT_EQ(Elapsed(), timeout);
    }
}

TEST_F(CommDriverTest, AnOldLineErrorIsClearedAndANewOneFailsTheRead)
{
    Open();
    Line->AddErrors(pl::LineError::Overrun);
    Line->Arrive(Bytes{0x02, 0x00, 0x00});
    EXPECT_TRUE(Driver.Read(Buf, 3, 8192, &Received, true));

    Line->Arrive(Bytes{0x02});
    Start = Clock.NowMs();
    Line->onWait = [this] {
        if (Elapsed() == 5)
            Line->AddErrors(pl::LineError::Frame);
    };
    EXPECT_FALSE(Driver.Read(Buf, 3, 8192, &Received, true));
    EXPECT_EQ(Received, 1u);
    EXPECT_EQ(Elapsed(), 6u);  // the wait that saw the error arise, not the time-out
}

TEST_F(CommDriverTest, OpeningSetsTheLineUpAndReportsItBack)
{
    struct Case {
        char letter;
        unsigned stop;
        pl::Parity parity;
        char parityBack;
        pl::StopBits stopBits;
    };
    const Case cases[] = {
        {'n', 1, pl::Parity::None, 'N', pl::StopBits::One}, {'N', 2, pl::Parity::None, 'N', pl::StopBits::Two},
        {'e', 1, pl::Parity::Even, 'E', pl::StopBits::One}, {'o', 1, pl::Parity::Odd, 'O', pl::StopBits::One},
        {'M', 1, pl::Parity::Mark, 'M', pl::StopBits::One}, {'s', 2, pl::Parity::Space, 'S', pl::StopBits::Two},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        Next = NewLine();
        Line->Arrive(Bytes{0xAA});
        ASSERT_TRUE(Driver.PlugPortDrv(4, 57600, c.letter, 7, c.stop));
        EXPECT_TRUE(Driver.Connected());
        EXPECT_EQ(Opened.back(), 4u);
        EXPECT_EQ(Line->InQueue(), 0);  // purged
        EXPECT_EQ(Line->Current(), (pl::LineSettings{57600, c.parity, 7, c.stopBits, false, 0x11, 0x13}));
        EXPECT_EQ(Driver.PortNumber(), 4u);
        EXPECT_EQ(Driver.BaudRate(), 57600u);
        EXPECT_EQ(Driver.Parity(), c.parityBack);
        EXPECT_EQ(Driver.DataBits(), 7u);
        EXPECT_EQ(Driver.StopBits(), static_cast<unsigned>(c.stopBits));
    }
}

TEST_F(CommDriverTest, AFailedOpenLeavesTheDriverClosed)
{
    Open();
    const std::size_t opens = Opened.size();
    for (auto [parity, data, stop] : {std::tuple{'x', 8u, 1u}, {'n', 8u, 3u}, {'n', 8u, 0u}, {'n', 300u, 1u}}) {
        errno = 0;
        EXPECT_FALSE(Driver.PlugPortDrv(3, 9600, parity, data, stop));
        EXPECT_EQ(errno, EINVAL);
        EXPECT_FALSE(Driver.Connected());
        EXPECT_EQ(Driver.PortNumber(), 3u);
    }
    EXPECT_EQ(Opened.size(), opens);  // refused before any device was opened

    errno = 0;
    EXPECT_FALSE(Driver.PlugPortDrv(5, 57600, 'e', 8, 1));  // no device
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(Driver.Connected());
    EXPECT_EQ(Driver.PortNumber(), 5u);
    EXPECT_EQ(Driver.BaudRate(), 9600u);  // the settings of the last port opened

    Next = NewLine();
    Line->Fail(FakeLine::Op::Purge);
    EXPECT_FALSE(Driver.PlugPortDrv(2, 9600, 'n', 8, 1));
    EXPECT_FALSE(Driver.Connected());
}

TEST_F(CommDriverTest, WriteThrowsAwayWhatThePortHeldThenSendsEverything)
{
    Open();
    Line->Arrive(Bytes{0x0E, 0x02});  // a late reply to an earlier request
    Line->SetOutQueue(4);
    const std::uint8_t frame[] = {0x03, 0x00, 0x07, 0x02};
    EXPECT_TRUE(Driver.Write(frame, 4));
    EXPECT_EQ(Line->TakeSent(), Bytes(frame, frame + 4));
    EXPECT_EQ(Line->InQueue(), 0);
    EXPECT_EQ(Elapsed(), 0u);

    Line->Hold(true);
    Start = Clock.NowMs();
    EXPECT_FALSE(Driver.Write(frame, 4));
    EXPECT_EQ(Elapsed(), 5000u);  // 1000 ms + 1000 ms a byte
    Line->Hold(false);

    Line->Fail(FakeLine::Op::Write);
    EXPECT_FALSE(Driver.Write(frame, 4));
    Line->Fail(FakeLine::Op::Write, false);
    Line->Fail(FakeLine::Op::Purge);
    EXPECT_FALSE(Driver.Write(frame, 4));
    EXPECT_TRUE(Line->TakeSent().empty());
}

TEST_F(CommDriverTest, ACopyNeverSharesTheOpenPort)
{
    ASSERT_TRUE(Driver.PlugPortDrv(6, 57600, 'e', 8, 2));
    {
        CCommDriver copy(Driver);
        EXPECT_FALSE(copy.Connected());
        EXPECT_EQ(copy.PortNumber(), 6u);
        EXPECT_EQ(copy.BaudRate(), 57600u);
        EXPECT_EQ(copy.Parity(), 'E');
        EXPECT_EQ(copy.StopBits(), 2u);
    }
    EXPECT_TRUE(Driver.Connected());
    EXPECT_TRUE(Line->IsOpen());

    FakeLine* first = Line;
    CCommDriver other(Clock, Opener());
    Next = NewLine();
    ASSERT_TRUE(other.PlugPortDrv(7, 9600, 'n', 8, 1));
    other = Driver;
    EXPECT_FALSE(other.Connected());
    EXPECT_EQ(other.PortNumber(), 6u);
    EXPECT_TRUE(first->IsOpen());
    Line = first;
    Line->Arrive(Bytes{0x02, 0x00, 0x00});
    EXPECT_TRUE(Driver.Read(Buf, 3, 8192, &Received, true));
}

}  // namespace
