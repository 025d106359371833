// The line model and the timing of answers, on the engine alone with a time of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "assertions.h"
#include "engine.h"
#include "testhost.h"

namespace vxsim::test {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// The engine with a host whose line the test sets and a time that moves only when told.
struct Rig {
    explicit Rig(Config c = {}) : engine(std::move(c)) { engine.SetHostLine(host, now); }

    void Line(std::uint32_t baud, bool flow = false)
    {
        host.outBaud = host.inBaud = baud;
        host.ixon = flow;
        engine.SetHostLine(host, now);
    }
    Bytes Send(std::string_view hex) { return Send(Hex(hex)); }
    Bytes Send(const Bytes& bytes)
    {
        engine.Received(bytes, now);
        return engine.Advance(now);
    }
    Bytes At(Time t)
    {
        now = t;
        return engine.Advance(now);
    }

    Engine engine;
    Time now{};
    HostLine host{true, 9600, 9600, false, 0x20, 0x10};
};

TEST(LineModel, PacingGivesEveryByteItsLineTime)
{
    Config c;
    c.pacing = true;
    c.reply12 = {1, 2, 3, 4};
    Rig rig(c);
    const Time byte = ByteTime(9600);
    EXPECT_EQ(byte, Time(1041666));
    // "03 55" is complete on the line after two byte times; its 'U' one byte time later.
    EXPECT_TRUE(rig.Send("03 55").empty());
    EXPECT_TRUE(rig.At(2 * byte - Time(1)).empty());
    EXPECT_TRUE(rig.At(3 * byte - Time(1)).empty());
    EXPECT_EQ(rig.At(3 * byte), Hex("55"));
    // A 5-byte reply comes one byte at a time.
    const Time start = 10 * byte;
    rig.At(start);
    rig.Send("12 55");
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(rig.At(start + (2 + k) * byte - Time(1)).size(), 0u) << "byte " << k;
        EXPECT_EQ(rig.At(start + (2 + k) * byte).size(), 1u) << "byte " << k;
    }
    EXPECT_TRUE(NoAnomalies(rig.engine.Log()));
}

TEST(LineModel, SpeedMismatchLosesAndGarblesBytes)
{
    for (int b = 0; b < 256; ++b) {
        ASSERT_NE(Line::Scramble(std::uint8_t(b)), b) << "scramble keeps " << b;
    }
    Rig rig;
    // The host talks at 57600 to a programmer at 9600: nothing is understood.
    rig.Line(57600);
    EXPECT_TRUE(rig.Send("03 55").empty());
    EXPECT_TRUE(rig.engine.Log().Bytes().back().flags & kGarbage);
    // The host listens at another speed than it talks: the answer arrives garbled.
    rig.host.outBaud = 9600;
    rig.host.inBaud = 19200;
    rig.engine.SetHostLine(rig.host, rig.now);
    EXPECT_EQ(rig.Send("03 55"), Bytes{Line::Scramble(0x55)});
    EXPECT_TRUE(rig.engine.Log().Bytes().back().flags & kScrambled);
    EXPECT_EQ(rig.engine.Log().Anomalies().size(), 2u);
}

TEST(LineModel, SpeedCommandsChangeTheProgrammersSpeedAfterThePacket)
{
    Rig rig;
    rig.Send("13 07 55");
    EXPECT_EQ(rig.engine.Baud(), 57600u);
    rig.Send("03 55");  // still at 9600: lost
    EXPECT_TRUE(rig.engine.Log().Bytes().back().flags & kGarbage);
    rig.Line(57600);
    EXPECT_EQ(rig.Send("03 55"), Hex("55"));
    rig.Send("13 06 55");
    EXPECT_EQ(rig.engine.Baud(), 9600u);
    rig.Line(9600);
    EXPECT_EQ(rig.Send("03 55"), Hex("55"));
    const Transcript& log = rig.engine.Log();
    EXPECT_FALSE(SpeedFollowsSwitches(log));
    const auto speeds = std::count_if(log.Events().begin(), log.Events().end(),
                                      [](const Event& e) { return e.kind == EventKind::Speed; });
    EXPECT_EQ(speeds, 2);

    // A connection at another speed than 9600 comes back to that speed after the read.
    Config c;
    c.baseBaud = 19200;
    Rig other(c);
    other.Line(19200);
    other.Send("13 07 55");
    other.Line(57600);
    other.Send("13 06 55");
    EXPECT_EQ(other.engine.Baud(), 19200u);
    other.Line(19200);
    EXPECT_EQ(other.Send("03 55"), Hex("55"));
    EXPECT_TRUE(SpeedFollowsSwitches(other.engine.Log()));
}

TEST(LineModel, XoffAboveTheBacklogLimitAndXonBelowTheLowMark)
{
    Config c;
    c.workPerByte = milliseconds(1);
    Rig rig(c);
    rig.Line(9600, true);
    EXPECT_TRUE(rig.Send("0A 00 00 03 FF").empty());
    // The first data byte is taken at once; 256 waiting bytes are not yet too many.
    EXPECT_TRUE(rig.Send(Bytes(257, 0x11)).empty());
    EXPECT_EQ(rig.Send(Bytes(1, 0x11)), Bytes{kXoff});
    // One byte a millisecond: 193 ms later 64 bytes wait.
    EXPECT_TRUE(rig.At(milliseconds(192)).empty());
    EXPECT_EQ(rig.At(milliseconds(193)), Bytes{kXon});
    Bytes rest(1024 - 258, 0x11);
    rest.push_back(0x55);
    EXPECT_EQ(rig.Send(rest), Bytes{kXoff});
    EXPECT_EQ(rig.At(milliseconds(2000)), (Bytes{kXon, 0x30}));
    EXPECT_TRUE(NoAnomalies(rig.engine.Log()));

    // An XOFF to a host without flow control arrives as data: reported.
    Rig blind(c);
    blind.Send("0A 00 00 03 FF");
    EXPECT_EQ(blind.Send(Bytes(300, 0x11)), Bytes{kXoff});
    ASSERT_EQ(blind.engine.Log().Anomalies().size(), 1u);
    EXPECT_NE(blind.engine.Log().Anomalies()[0].find("arrives as data"), std::string::npos);
}

TEST(LineModel, BusyMarksByPolicy)
{
    struct Case {
        BusyMarks policy;
        const char* packet;
        std::size_t data;
        std::size_t marks;
    };
    // Blank check of 4096 bytes, a program block of 2048, an acknowledge, and a chip erase of the
    // 64 KB space over the range of a 32 KB device (the host's count is its range).
    const Case cases[] = {
        {BusyMarks::None, "07 00 00 0F FF 55", 0, 0},      {BusyMarks::Ranges, "07 00 00 0F FF 55", 0, 4},
        {BusyMarks::Every, "07 00 00 0F FF 55", 0, 4},     {BusyMarks::Excessive, "07 00 00 0F FF 55", 0, 17},
        {BusyMarks::Ranges, "0A 00 00 07 FF", 2048, 0},    {BusyMarks::Every, "0A 00 00 07 FF", 2048, 2},
        {BusyMarks::Excessive, "0A 00 00 07 FF", 2048, 9}, {BusyMarks::Excessive, "03 55", 0, 0},
        {BusyMarks::Ranges, "14 00 00 7F FF 55", 0, 32},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.packet);
        Config c;
        c.busyMarks = k.policy;
        Rig rig(c);
        rig.Line(9600, k.data > 0);
        Bytes packet = Hex(k.packet);
        if (k.data) {
            packet.insert(packet.end(), k.data, 0xFF);
            packet.push_back(0x55);
        }
        const Bytes answer = rig.Send(packet);
        ASSERT_EQ(answer.size(), k.marks + 1);
        EXPECT_EQ(std::count(answer.begin(), answer.end(), 'P'), std::ptrdiff_t(k.marks));
        EXPECT_NE(answer.back(), 'P');
    }
}

TEST(LineModel, LatencyWorkAndDelaysComeOnTime)
{
    Config c;
    c.latency = microseconds(500);
    c.workPerByte = microseconds(10);
    c.faults = {Fault::OnCommand(0x05).Delay(milliseconds(600))};
    Rig rig(c);
    EXPECT_TRUE(rig.Send("03 55").empty());
    EXPECT_EQ(rig.At(microseconds(500)), Hex("55"));
    // A blank check of 4096 bytes: its marks while the device works, the result after 40.96 ms.
    const Time t0 = milliseconds(1);
    rig.At(t0);
    rig.Send("07 00 00 0F FF 55");
    EXPECT_EQ(rig.At(t0 + microseconds(500) + microseconds(40959)), Bytes(4, 'P'));
    EXPECT_EQ(rig.At(t0 + microseconds(500) + microseconds(40960)), Hex("30"));
    const Time t1 = milliseconds(100);
    rig.At(t1);
    rig.Send("05 55");
    EXPECT_TRUE(rig.At(t1 + milliseconds(600)).empty());
    EXPECT_EQ(rig.At(t1 + milliseconds(600) + microseconds(500)), Hex("05 00"));
}

TEST(LineModel, MonitorStartWindowAndIncompleteFrames)
{
    Config c;
    c.startIn = StartIn::Monitor;
    Rig rig(c);
    EXPECT_EQ(rig.Send("03 00 07 02"), Hex("02 00 00"));
    EXPECT_EQ(rig.engine.Baud(), 57600u);
    rig.Line(57600);
    // A frame left half sent is dropped after the pause; the next frame is understood.
    rig.Send("08 01 F0");
    rig.At(milliseconds(1001));
    EXPECT_EQ(rig.Send("00").size(), 15u);
    EXPECT_EQ(rig.engine.Log().Anomalies().size(), 1u);
    // Started without a following set baud, the firmware runs at 9600 once the window is over.
    EXPECT_EQ(rig.Send("02 00 FF"), Hex("02 00 00"));
    rig.At(milliseconds(2001));
    EXPECT_EQ(rig.engine.Active(), Machine::Monitor);
    rig.At(milliseconds(2002));
    EXPECT_EQ(rig.engine.Active(), Machine::Firmware);
    EXPECT_EQ(rig.engine.Baud(), 9600u);
}

// How long after the host's "03 55" its answer comes, for 400 exchanges in a row.
std::vector<Time> AnswerTimes(std::optional<std::uint32_t> seed)
{
    Config c;
    c.lateSeed = seed;
    Rig rig(c);
    std::vector<Time> out;
    for (int i = 0; i < 400; ++i) {
        const Time sent = rig.now;
        Time t = sent;
        for (Bytes got = rig.Send("03 55"); got.empty(); got = rig.At(t)) {
            t += microseconds(100);
        }
        out.push_back(t - sent);
        rig.now = t + milliseconds(1);
    }
    return out;
}

TEST(LineModel, ALateProgrammerStaysWithinTheShortestTimeOut)
{
    EXPECT_EQ(AnswerTimes(std::nullopt), std::vector<Time>(400, Time(0)));
    const std::vector<Time> late = AnswerTimes(7);
    EXPECT_EQ(AnswerTimes(7), late) << "the same seed, the same delays";
    EXPECT_NE(AnswerTimes(8), late);
    EXPECT_LT(*std::max_element(late.begin(), late.end()), kLateBudget);
    // Mostly a little late, now and then by far more than a scheduler's jitter.
    EXPECT_GT(std::count_if(late.begin(), late.end(), [](Time t) { return t > milliseconds(10); }), 2);
    EXPECT_GT(std::count_if(late.begin(), late.end(), [](Time t) { return t < milliseconds(5); }), 300);
}

TEST(LineModel, BytesWrittenBeforeTheHostChangedItsSpeedAreTakenAtTheOldOne)
{
    // The host sends "13 07 55" at 9600, changes to 57600 and goes on; a reader that looks
    // only now and then gets both at once, with the line already changed.
    Rig rig;
    HostLine before = rig.host;
    rig.host.outBaud = rig.host.inBaud = 57600;
    rig.engine.SetHostLine(rig.host, rig.now);
    rig.engine.Received(Hex("13 07 55 03 55"), rig.now, before);
    EXPECT_EQ(rig.engine.Advance(rig.now), Hex("55"));
    EXPECT_EQ(rig.engine.Baud(), 57600u);
    EXPECT_TRUE(NoAnomalies(rig.engine.Log()));
    EXPECT_TRUE(SpeedFollowsSwitches(rig.engine.Log()));
    // The same with flow control: "13 09 55" written before the host turned XON/XOFF on for
    // the program command that follows.
    before = rig.host;
    rig.host.ixon = true;
    rig.engine.SetHostLine(rig.host, rig.now);
    rig.engine.Received(Hex("13 09 55"), rig.now, before);
    rig.engine.Advance(rig.now);
    EXPECT_TRUE(FlowControlOnlyWhileProgramming(rig.engine.Log()));
    rig.host.ixon = false;
    rig.engine.SetHostLine(rig.host, rig.now);
    // Neither line the host had is the programmer's: lost.
    rig.host.outBaud = rig.host.inBaud = 9600;
    rig.engine.SetHostLine(rig.host, rig.now);
    rig.engine.Received(Hex("03 55"), rig.now, HostLine{true, 19200, 19200, false, 0x20, 0x10});
    EXPECT_TRUE(rig.engine.Advance(rig.now).empty());
    EXPECT_EQ(rig.engine.Log().Anomalies().size(), 1u);
}

}  // namespace
}  // namespace vxsim::test
