// The firmware download against the simulated boot monitor, on a manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>

#include "assertions.h"
#include "board.h"
#include "image.h"
#include "platform/fake_line.h"
#include "simwire.h"

namespace {

using vxsim::AfterStart;
using vxsim::Fault;
using vxsim::MonitorRequest;
using Bytes = std::vector<std::uint8_t>;

// The one port the simulated programmer is behind.
constexpr unsigned kPort = 3;

// The firmware resource of an image: its length, little-endian, then the image.
Bytes Resource(const Bytes& image)
{
    const auto n = static_cast<std::uint32_t>(image.size());
    Bytes r = {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)};
    r.insert(r.end(), image.begin(), image.end());
    return r;
}

vxsim::Config InMonitor(std::vector<Fault> faults = {}, AfterStart after = AfterStart::AnswerBaud)
{
    vxsim::Config c;
    c.startIn = vxsim::StartIn::Monitor;
    c.afterStart = after;
    c.faults = std::move(faults);
    return c;
}

// The progress calls of the running download.
std::vector<double> Calls;
void Record(double percent)
{
    Calls.push_back(percent);
}
void Throw(double percent)
{
    Calls.push_back(percent);
    throw std::runtime_error("the host's gauge failed");
}

constexpr const char* kIdentify = "< 0E 02 00 FF AA 55 80 40 20 10 08 04 02 01 00 ";

// The whole exchange of a download of `size` bytes that goes well.
std::string GoldenDownload(std::size_t size)
{
    std::string s = std::string("> 00 ") + kIdentify + "> 03 00 07 02 < 02 00 00 > 00 " + kIdentify;
    for (std::size_t at = 0; at < size; at += 128) {
        const std::size_t n = std::min<std::size_t>(128, size - at);
        s += "> " + vxsim::Hex(std::uint8_t(7 + n)) + " 02 F1";
        for (int shift = 24; shift >= 0; shift -= 8)
            s += " " + vxsim::Hex(std::uint8_t(at >> shift));
        s += " " + vxsim::Hex(std::uint8_t(n)) + " ?*" + std::to_string(n) + " < 02 00 00 ";
    }
    return s + "> 02 00 FF < 02 00 00 > 03 00 07 00 < 02 00 00";
}

class BoardTest : public ::testing::Test {
protected:
    BoardTest() { Use(InMonitor(), vxsim::FirmwareImage({.size = 300})); }
    // A new programmer with that configuration, and a board with that image.
    void Use(vxsim::Config config, const Bytes& image)
    {
        Board.reset();
        Image = image;
        Firmware = Resource(image);
        Wire.reset();
        Clock.Set(0);
        Wire.emplace(std::move(config), Clock);
        Calls.clear();
    }
    CTargetBoard& Target()
    {
        if (!Board)
            Board = std::make_unique<CTargetBoard>(Clock, Wire->Opener(kPort), Firmware);
        return *Board;
    }
    std::uint64_t Now() { return Clock.NowMs(); }

    Bytes Image;
    Bytes Firmware;
    pl::ManualClock Clock;
    std::optional<vxsim::SimWire> Wire;
    std::unique_ptr<CTargetBoard> Board;
};

TEST_F(BoardTest, DownloadsTheWholeImageAndStartsIt)
{
    Use(InMonitor(), vxsim::FirmwareImage());
    ASSERT_TRUE(Target().Init(kPort, Record));
    EXPECT_EQ(Target().Error().Code(), 0);
    EXPECT_FALSE(Wire->HostOpen());
    EXPECT_EQ(Wire->Opens(), 2);  // 9600, then 57600
    EXPECT_EQ(Wire->Programmer().Active(), vxsim::Machine::Firmware);
    const Bytes& flash = Wire->Programmer().MonitorState().Flash();
    EXPECT_EQ(Bytes(flash.begin(), flash.begin() + std::ptrdiff_t(Image.size())), Image);
    // 485 frames of 128 bytes and one of 26, each reported.
    EXPECT_EQ(Wire->Requests(MonitorRequest::Download), 486u);
    ASSERT_EQ(Calls.size(), 486u);
    EXPECT_DOUBLE_EQ(Calls[0], 128 * 100.0 / 62106);
    EXPECT_DOUBLE_EQ(Calls.back(), 100.0);
    EXPECT_TRUE(std::is_sorted(Calls.begin(), Calls.end()));
    const vxsim::Transcript& log = Wire->Programmer().Log();
    EXPECT_TRUE(vxsim::SpeedFollowsSwitches(log));
    EXPECT_TRUE(vxsim::NoAnomalies(log));
    // Identify, set baud and identify again, then the frames, the start and the set baud back:
    // each with its 20 ms before the reply, and the two speed changes with 500 ms each.
    EXPECT_EQ(Now(), (3 + 486 + 2) * 20u + 2 * 500u);
    EXPECT_TRUE(vxsim::Exchange(log, 0, GoldenDownload(Image.size())));
    // The last frame: 26 bytes at 0xF280.
    EXPECT_NE(GoldenDownload(Image.size()).find("> 21 02 F1 00 00 F2 80 1A ?*26 < 02 00 00 > 02 00 FF"),
              std::string::npos);
}

TEST_F(BoardTest, EveryAnswerToTheSetBaudAfterTheStartEndsInSuccess)
{
    struct Case {
        AfterStart after;
        vxsim::Machine then;
        std::uint64_t extraMs;  // an unanswered set baud waits out its reply time-out
    };
    const Case cases[] = {
        {AfterStart::AnswerBaud, vxsim::Machine::Firmware, 500},
        {AfterStart::JumpAtOnce, vxsim::Machine::Firmware, 8192},
        // The library cannot tell a firmware that falls back into the monitor; the host's
        // probe on reconnecting does.
        {AfterStart::StayInMonitor, vxsim::Machine::Monitor, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.after));
        Use(InMonitor({}, c.after), vxsim::FirmwareImage({.size = 256}));
        ASSERT_TRUE(Target().Init(kPort, Record));
        EXPECT_FALSE(Wire->HostOpen());
        EXPECT_EQ(Wire->Programmer().Active(), c.then);
        EXPECT_EQ(Calls, (std::vector<double>{50.0, 100.0}));
        Calls.clear();
        EXPECT_EQ(Now(), (3 + 2 + 2) * 20u + 500u + c.extraMs);
    }
}

TEST_F(BoardTest, AFailedExchangeLeavesItsCodeAndClosesThePort)
{
    struct Case {
        Fault fault;
        int code;
        std::size_t downloads;  // frames sent: a failed one is not sent again
    };
    const Case cases[] = {
        {Fault::OnRequest(MonitorRequest::Download).Nth(2).ErrorReply(0xFF), 23, 2},
        {Fault::OnRequest(MonitorRequest::Download).Nth(1).ErrorReply(0x09), 24, 1},
        {Fault::OnRequest(MonitorRequest::Download).Nth(3).ErrorReply(0x00), 12, 3},
        {Fault::OnRequest(MonitorRequest::Download).Nth(1).ErrorReply(0x01), 14, 1},
        {Fault::OnRequest(MonitorRequest::Download).Nth(1).ErrorReply(0x02), 15, 1},
        {Fault::OnRequest(MonitorRequest::Download).Nth(1).ErrorReply(0x03), 16, 1},
        {Fault::OnRequest(MonitorRequest::Download).Nth(2).ErrorReply(0x05), 18, 2},
        {Fault::OnRequest(MonitorRequest::Download).Nth(1).ErrorReply(0x07), 20, 1},
        {Fault::OnRequest(MonitorRequest::Download).Nth(1).ErrorReply(0x08), 21, 1},
        {Fault::OnRequest(MonitorRequest::Download).Nth(1).ErrorReply(0x0A), 12, 1},
        {Fault::OnRequest(MonitorRequest::Download).Nth(1).ErrorReply(0xFE), 12, 1},
        {Fault::OnRequest(MonitorRequest::Download).Nth(2).ShortReply(), 11, 2},
        {Fault::OnRequest(MonitorRequest::Download).Nth(1).Silence(), 11, 1},
        {Fault::OnRequest(MonitorRequest::Control).ErrorReply(0x04), 17, 3},
        {Fault::OnRequest(MonitorRequest::SetBaud).Nth(1).ErrorReply(0x06), 19, 0},
        {Fault::OnRequest(MonitorRequest::Identify).WrongPattern(), 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " after " << c.downloads << " frames");
        Use(InMonitor({c.fault}), vxsim::FirmwareImage({.size = 300}));
        EXPECT_FALSE(Target().Init(kPort, Record));
        EXPECT_EQ(Target().Error().Code(), c.code);
        EXPECT_EQ(Wire->Requests(MonitorRequest::Download), c.downloads);
        EXPECT_FALSE(Wire->HostOpen());
        EXPECT_EQ(Wire->Programmer().Active(), vxsim::Machine::Monitor);
        // Asked back to where the host looks for it, whatever became of the download.
        EXPECT_EQ(Wire->Programmer().Baud(), 9600u);
        EXPECT_TRUE(vxsim::SpeedFollowsSwitches(Wire->Programmer().Log()));
    }

    // A monitor that refuses to go back stays at the download speed; the code is the download's.
    Use(InMonitor({Fault::OnRequest(MonitorRequest::Download).Nth(1).ErrorReply(0x01),
                   Fault::OnRequest(MonitorRequest::SetBaud).Nth(2).ErrorReply(0xFF)}),
        vxsim::FirmwareImage({.size = 300}));
    EXPECT_FALSE(Target().Init(kPort, Record));
    EXPECT_EQ(Target().Error().Code(), 14);
    EXPECT_EQ(Wire->Requests(MonitorRequest::SetBaud), 2u);
    EXPECT_EQ(Wire->Programmer().Baud(), 57600u);
    EXPECT_FALSE(Wire->HostOpen());
}

TEST_F(BoardTest, RepliesThatDoNotComeWaitTheirTimeOutInMilliseconds)
{
    // Silence at 9600: three identifies of 20 + 8192 ms, 10 ms apart, and no more.
    Use(InMonitor({Fault::OnRequest(MonitorRequest::Identify).Silence()}), Image);
    EXPECT_FALSE(Target().Init(kPort, Record));
    EXPECT_EQ(Target().Error().Code(), 11);
    EXPECT_EQ(Wire->Requests(MonitorRequest::Identify), 3u);
    EXPECT_EQ(Now(), 3 * (20 + 8192u) + 2 * 10u);

    // Found at 9600 but silent once at 57600: opened again, 50 ms, found.
    Use(InMonitor({Fault::OnRequest(MonitorRequest::Identify).Nth(2).Silence()}), Image);
    EXPECT_TRUE(Target().Init(kPort, Record));
    EXPECT_EQ(Wire->Opens(), 3);
    EXPECT_EQ(Wire->Requests(MonitorRequest::Identify), 3u);
    // Nine exchanges (three identifies, two set bauds, three frames and the start), two
    // speed changes, the time-out and the 50 ms before identifying again.
    EXPECT_EQ(Now(), 9 * 20u + 2 * 500u + 8192u + 50u);

    // Silent three times at 57600: opened twice more, then given up.
    Use(InMonitor({Fault::OnRequest(MonitorRequest::Identify).Nth(2).Silence(),
                   Fault::OnRequest(MonitorRequest::Identify).Nth(3).Silence(),
                   Fault::OnRequest(MonitorRequest::Identify).Nth(4).Silence()}),
        Image);
    EXPECT_FALSE(Target().Init(kPort, Record));
    EXPECT_EQ(Target().Error().Code(), 11);
    EXPECT_EQ(Wire->Opens(), 4);
    EXPECT_EQ(Wire->Requests(MonitorRequest::Identify), 4u);
    EXPECT_EQ(Wire->Requests(MonitorRequest::Download), 0u);
    EXPECT_FALSE(Wire->HostOpen());
    // ... and asked back to 9600 before the port is let go.
    EXPECT_EQ(Wire->Programmer().Baud(), 9600u);
    EXPECT_EQ(Now(), 20u + (20 + 500u) + 3 * (20 + 8192u) + 2 * 50u + (20 + 500u));

    // A wrong identification at first is tried again 10 ms later.
    Use(InMonitor({Fault::OnRequest(MonitorRequest::Identify).Nth(1).WrongPattern()}), Image);
    EXPECT_TRUE(Target().Init(kPort, Record));
    EXPECT_EQ(Target().Error().Code(), 0);  // reset once connected
}

TEST_F(BoardTest, APortThatCannotBeOpenedIsTriedThreeTimesWithoutAWrite)
{
    Target().SetError(13);
    EXPECT_FALSE(Target().Init(kPort + 1, Record));
    EXPECT_EQ(Now(), 2 * 10u);
    EXPECT_TRUE(Wire->Programmer().Log().Bytes().empty());
    EXPECT_EQ(Target().Error().Code(), 13);  // no code of its own
    EXPECT_FALSE(Target().Init(0, Record));
    EXPECT_FALSE(Target().Init(-1, Record));
    EXPECT_EQ(Wire->Opens(), 0);
}

TEST_F(BoardTest, AnEmptyImageSendsNothingAndAnswersCodeNine)
{
    Use(InMonitor(), Bytes{});
    EXPECT_FALSE(Target().Init(kPort, Record));
    EXPECT_EQ(Target().Error().Code(), 9);
    EXPECT_EQ(Wire->Requests(MonitorRequest::Download), 0u);
    EXPECT_EQ(Wire->Requests(MonitorRequest::Control), 0u);
    EXPECT_FALSE(Wire->HostOpen());
    EXPECT_TRUE(Calls.empty());
}

TEST_F(BoardTest, AResourceShorterThanItsLengthIsRefused)
{
    Firmware = {0x10, 0x00, 0x00, 0x00, 0xAA};
    EXPECT_FALSE(Target().Init(kPort, Record));
    EXPECT_EQ(Target().Error().Code(), 1);
    EXPECT_EQ(Wire->Requests(MonitorRequest::Download), 0u);
}

TEST_F(BoardTest, ProgressIsOptionalAndItsExceptionsStayOutside)
{
    EXPECT_TRUE(Target().Init(kPort, nullptr));
    Use(InMonitor(), Image);
    EXPECT_TRUE(Target().Init(kPort, Throw));
    EXPECT_EQ(Calls, (std::vector<double>{128 * 100.0 / 300, 256 * 100.0 / 300, 100.0}));
    EXPECT_EQ(Wire->Programmer().Active(), vxsim::Machine::Firmware);
}

TEST_F(BoardTest, PagedMemoryNeedsAnOpenConnection)
{
    vxsim::Config c = InMonitor();
    c.currentPage = 0x05;
    Use(c, Image);
    ASSERT_TRUE(Target().Protocol().Connect(kPort));
    const std::size_t from = Wire->Programmer().Log().Bytes().size();
    short page = 0;
    EXPECT_TRUE(Target().PageNumber(&page));
    EXPECT_EQ(page, 5);
    EXPECT_TRUE(Target().PageNumber(nullptr));
    // 300 bytes go out in frames of 128 and come back in frames of 157.
    const Bytes data = vxsim::FirmwareImage({.size = 300, .seed = 7});
    EXPECT_TRUE(Target().WritePaged(0x105, 0xFF00, 300, data.data()));  // page 0x105 goes out as 05
    Bytes back(300);
    EXPECT_TRUE(Target().ReadPaged(5, 0xFF00, 300, back.data()));
    EXPECT_EQ(back, data);
    // Space, page, the address high byte first, the count; the third write frame crosses 64 KB.
    EXPECT_TRUE(vxsim::Exchange(Wire->Programmer().Log(), from,
                                "> 08 01 F0 FF 00 00 00 00 01 < 03 00 00 05 "
                                "> 08 01 F0 FF 00 00 00 00 01 < 03 00 00 05 "
                                "> 88 02 F0 05 00 00 FF 00 80 ?*128 < 02 00 00 "
                                "> 88 02 F0 05 00 00 FF 80 80 ?*128 < 02 00 00 "
                                "> 34 02 F0 05 00 01 00 00 2C ?*44 < 02 00 00 "
                                "> 08 01 F0 05 00 00 FF 00 9D < 9F 00 00 ?*157 "
                                "> 08 01 F0 05 00 00 FF 9D 8F < 91 00 00 ?*143"));
    EXPECT_EQ(Wire->Requests(MonitorRequest::WriteMem), 3u);
    EXPECT_EQ(Wire->Requests(MonitorRequest::ReadMem), 2u + 2u);
    EXPECT_TRUE(Target().ReadPaged(5, 0, 0, nullptr));
    EXPECT_FALSE(Target().ReadPaged(5, 0, 1, nullptr));
    EXPECT_EQ(Target().Error().Code(), 1);

    Target().Protocol().Close();
    EXPECT_FALSE(Target().PageNumber(&page));
    EXPECT_EQ(Target().Error().Code(), 10);
    EXPECT_FALSE(Target().WritePaged(5, 0, 1, data.data()));
    EXPECT_EQ(Target().Error().Code(), 10);

    // A data reply that announces a byte less than asked.
    Use(InMonitor({Fault::OnRequest(MonitorRequest::ReadMem).WrongLength()}), Image);
    ASSERT_TRUE(Target().Protocol().Connect(kPort));
    EXPECT_FALSE(Target().ReadPaged(5, 0, 4, back.data()));
    EXPECT_EQ(Target().Error().Code(), 11);
}

TEST_F(BoardTest, TheBoardClosesItsPortWhenItGoes)
{
    // The library's board goes when the library is unloaded.
    ASSERT_TRUE(Target().Protocol().Connect(kPort));
    ASSERT_TRUE(Wire->HostOpen());
    Board.reset();
    EXPECT_FALSE(Wire->HostOpen());
}

// The monitor played from literal replies: each request that goes out is answered with the
// next reply of the list, on a fake line of its own for every open.
class ScriptedMonitor : public ::testing::Test {
protected:
    static inline const Bytes kIdentifyReply = {0x0E, 0x02, 0x00, 0xFF, 0xAA, 0x55, 0x80, 0x40,
                                                0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00};

    pl::LineOpener Opener()
    {
        return [this](unsigned com, const pl::LineSettings& s) -> std::unique_ptr<pl::SerialLine> {
            Opens.push_back({com, s});
            auto line = std::make_unique<pl::FakeLine>(Clock, s);
            pl::FakeLine* raw = line.get();
            raw->onWait = [this, raw] {
                Bytes sent = raw->TakeSent();
                if (sent.empty())
                    return;
                Sent.push_back(std::move(sent));
                if (!Replies.empty()) {
                    raw->Arrive(Replies.front());
                    Replies.pop_front();
                }
            };
            Line = raw;
            return line;
        };
    }
    // Identified at 9600, switched and identified again at 57600.
    void Connect()
    {
        Replies = {kIdentifyReply, {0x02, 0x00, 0x00}, kIdentifyReply};
        ASSERT_TRUE(Protocol.Connect(1));
        Sent.clear();
    }

    pl::ManualClock Clock;
    std::deque<Bytes> Replies;
    std::vector<Bytes> Sent;
    std::vector<std::pair<unsigned, pl::LineSettings>> Opens;  // port and line of each open
    pl::FakeLine* Line = nullptr;
    CBoardError Error;
    CMonitorProtocol Protocol{Clock, Opener(), Error};
};

TEST_F(ScriptedMonitor, ThePortOpensAt9600ThenAt57600EightBitsNoParityOneStopBitNoFlowControl)
{
    Connect();
    const pl::LineSettings at9600{9600, pl::Parity::None, 8, pl::StopBits::One, false, 0x11, 0x13};
    pl::LineSettings at57600 = at9600;
    at57600.baud = 57600;
    EXPECT_EQ(Opens, (std::vector<std::pair<unsigned, pl::LineSettings>>{{1, at9600}, {1, at57600}}));
}

TEST_F(ScriptedMonitor, AStatusReplyOfThreeBytesPassesWhateverLengthAboveOneItAnnounces)
{
    Connect();
    struct Case {
        Bytes reply;
        int code;
    };
    const Case cases[] = {
        {{0x02, 0x00, 0x00}, 0},
        {{0x03, 0x00, 0x00}, 0},
        {{0x05, 0x00, 0x00}, 0},
        {{0xFF, 0x00, 0x00}, 0},
        {{0x02, 0x00, 0x00, 0x7E}, 0},  // what follows the reply is not looked at
        {{0x05, 0x40, 0x02}, 15},
        {{0x01, 0x00, 0x00}, 11},       // a reply of two bytes
        {{0x00}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vxsim::Hex(c.reply[0]));
        Error.Reset();
        Replies = {c.reply};
        EXPECT_EQ(Protocol.Control(0x01, 8192), c.code == 0);
        EXPECT_EQ(Error.Code(), c.code);
    }
    EXPECT_EQ(Sent, std::vector<Bytes>(std::size(cases), Bytes{0x02, 0x00, 0x01}));
}

TEST_F(ScriptedMonitor, ARequestThatCannotBeWrittenFailsWithCodeElevenAtOnce)
{
    Connect();
    Line->Fail(pl::FakeLine::Op::Write);
    const std::uint64_t before = Clock.NowMs();
    EXPECT_FALSE(Protocol.Control(0x01, 8192));
    EXPECT_EQ(Error.Code(), 11);
    EXPECT_EQ(Clock.NowMs(), before);
}

}  // namespace
