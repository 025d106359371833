// What every serial line answers, run over the terminal line on a
// pseudo-terminal and over the fake line that the driver tests use, so that
// the fake behaves as the real line does.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "platform/fake_line.h"
#include "platform/tty_line.h"
#include "pty_pair.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A line with its far side and its clock.
class LineRig {
public:
    virtual ~LineRig() = default;
    virtual pl::SerialLine& Line() = 0;
    virtual pl::Clock& Clock() = 0;
    // The far side sends; they are queued on the line when this returns.
    virtual void Send(const Bytes& bytes) = 0;
    // What has reached the far side, up to count bytes.
    virtual Bytes Received(std::size_t count) = 0;
    virtual void HangUp() = 0;
};

class TtyRig : public LineRig {
public:
    TtyRig() : Tty(pl::TtyLine::Open(Pty.SlavePath(), pl::LineSettings{})) {}
    pl::SerialLine& Line() override { return *Tty; }
    pl::Clock& Clock() override { return Steady; }
    void Send(const Bytes& bytes) override
    {
        Pty.Send(bytes);
        EXPECT_TRUE(Pty.WaitQueued(static_cast<int>(bytes.size())));
    }
    Bytes Received(std::size_t count) override { return Pty.Receive(count); }
    void HangUp() override { Pty.HangUp(); }
    bool Opened() const { return Tty != nullptr; }

private:
    PtyPair Pty;
    std::unique_ptr<pl::TtyLine> Tty;
    pl::SteadyClock Steady;
};

class FakeRig : public LineRig {
public:
    pl::SerialLine& Line() override { return Fake; }
    pl::Clock& Clock() override { return Manual; }
    void Send(const Bytes& bytes) override { Fake.Arrive(bytes); }
    Bytes Received(std::size_t count) override
    {
        Bytes sent = Fake.TakeSent();
        sent.resize(std::min(sent.size(), count));
        return sent;
    }
    void HangUp() override { Fake.HangUp(); }

private:
    pl::ManualClock Manual;
    pl::FakeLine Fake{Manual};
};

struct RigKind {
    const char* Name;
    std::function<std::unique_ptr<LineRig>()> Make;
};

class SerialLineContract : public ::testing::TestWithParam<RigKind> {
protected:
    void SetUp() override
    {
        Rig = GetParam().Make();
        ASSERT_TRUE(Rig) << std::strerror(errno);
    }

    // Reads until count bytes have come or the clock has passed 3 s.
    Bytes ReadAll(std::size_t count)
    {
        pl::SerialLine& line = Rig->Line();
        const std::uint64_t end = Rig->Clock().NowMs() + 3000;
        Bytes got;
        while (got.size() < count && Rig->Clock().NowMs() < end) {
            std::uint8_t buf[100];
            const int n = line.Read(std::span(buf, std::min(sizeof buf, count - got.size())));
            if (n < 0)
                break;
            got.insert(got.end(), buf, buf + n);
            if (n == 0)
                line.WaitInput(10);
        }
        return got;
    }

    std::unique_ptr<LineRig> Rig;
};

TEST_P(SerialLineContract, ReadingNothingAnswersNothingAtOnce)
{
    pl::SerialLine& line = Rig->Line();
    std::uint8_t buf[8];
    EXPECT_EQ(line.Read(buf), 0);
    EXPECT_EQ(line.InQueue(), 0);
    EXPECT_EQ(line.OutQueue(), 0);
    EXPECT_TRUE(line.OutputDone());
    // A wait for input that does not come ends within its time.
    const std::uint64_t before = Rig->Clock().NowMs();
    line.WaitInput(20);
    EXPECT_LE(Rig->Clock().NowMs() - before, 1000u);
    EXPECT_EQ(line.Read(buf), 0);
}

TEST_P(SerialLineContract, EveryByteValuePassesBothWays)
{
    Bytes all(256);
    std::iota(all.begin(), all.end(), 0);
    Rig->Send(all);
    EXPECT_EQ(Rig->Line().InQueue(), 256);
    EXPECT_EQ(ReadAll(256), all);
    EXPECT_EQ(Rig->Line().Write(all), 256);
    EXPECT_EQ(Rig->Received(256), all);
}

TEST_P(SerialLineContract, PurgeDiscardsWhatWaitsAndLaterBytesStillCome)
{
    pl::SerialLine& line = Rig->Line();
    Rig->Send({1, 2, 3, 4, 5});
    EXPECT_EQ(line.InQueue(), 5);
    ASSERT_TRUE(line.Purge(pl::Queue::Input));
    EXPECT_EQ(line.InQueue(), 0);
    std::uint8_t buf[8];
    EXPECT_EQ(line.Read(buf), 0);
    EXPECT_TRUE(line.Purge(pl::Queue::Output));
    EXPECT_TRUE(line.Purge(pl::Queue::Both));
    Rig->Send({0x1A, 0x0A});
    EXPECT_EQ(ReadAll(2), (Bytes{0x1A, 0x0A}));
}

TEST_P(SerialLineContract, NoErrorFlagsWithoutLineErrors)
{
    Rig->Send({0x55});
    EXPECT_EQ(Rig->Line().TakeErrors(), 0);
    EXPECT_EQ(Rig->Line().TakeErrors(), 0);
}

TEST_P(SerialLineContract, ClosingTwiceAnswersTrueAndAClosedLineMovesNothing)
{
    pl::SerialLine& line = Rig->Line();
    EXPECT_TRUE(line.Close());
    EXPECT_TRUE(line.Close());
    std::uint8_t b = 0x41;
    errno = 0;
    EXPECT_EQ(line.Read(std::span(&b, 1)), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(line.Write(std::span(&b, 1)), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST_P(SerialLineContract, AfterAHangUpReadsFindNothingAndTheRestFails)
{
    pl::SerialLine& line = Rig->Line();
    Rig->Send({1, 2});
    Rig->HangUp();
    std::uint8_t buf[8];
    EXPECT_EQ(line.Read(buf), 0);
    const std::uint8_t b = 0x41;
    errno = 0;
    EXPECT_EQ(line.Write(std::span(&b, 1)), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(line.InQueue(), -1);
    EXPECT_EQ(line.OutQueue(), -1);
    EXPECT_FALSE(line.OutputDone());
    EXPECT_EQ(line.TakeErrors(), -1);
    EXPECT_FALSE(line.Purge(pl::Queue::Both));
    pl::LineSettings settings;
    EXPECT_FALSE(line.GetSettings(settings));
    EXPECT_FALSE(line.Apply(settings));
    // A hung-up line is always ready: each wait lets no more than about a
    // millisecond pass, so a caller looping on it does not spin.
    const std::uint64_t before = Rig->Clock().NowMs();
    line.WaitInput(500);
    line.WaitOutput(500);
    EXPECT_LT(Rig->Clock().NowMs() - before, 400u);
    EXPECT_TRUE(line.Close());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SerialLineContract,
    ::testing::Values(RigKind{"TtyLineOnAPseudoTerminal",
                              [] {
                                  auto rig = std::make_unique<TtyRig>();
                                  return rig->Opened() ? std::unique_ptr<LineRig>(std::move(rig)) : nullptr;
                              }},
                      RigKind{"FakeLine", [] { return std::unique_ptr<LineRig>(std::make_unique<FakeRig>()); }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
