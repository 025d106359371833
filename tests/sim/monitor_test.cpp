// The boot monitor side of the wire, replayed by a scripted host on the pseudo-terminal.
#include <gtest/gtest.h>

#include <string>

#include "assertions.h"
#include "image.h"
#include "programmer.h"
#include "simtest.h"

namespace vxsim::test {
namespace {

using MonitorWire = PtyTest;

// The leading 0E counts the 14 bytes after it: flags, error number and the 12 pattern bytes.
constexpr const char* kIdentify = "0E 02 00 FF AA 55 80 40 20 10 08 04 02 01 00";

// Every byte, the last one too, is followed by a space, so a script can append "< ..." directly
// without fusing it to the data.
std::string HexText(const Bytes& bytes)
{
    std::string s;
    for (const std::uint8_t b : bytes) {
        s += vxsim::Hex(b) + " ";
    }
    return s;
}

// Tests that need more than the start state change this copy before they build a Programmer from
// it, because the simulator's thread runs from construction on.
Config InMonitor()
{
    Config c;
    c.startIn = StartIn::Monitor;
    return c;
}

// One download frame: count, 02, space F1, the address high byte first, n, the data.
Bytes DownloadFrame(const Bytes& image, std::size_t at, std::size_t n)
{
    // Eight header bytes precede the data, but the count leaves itself out, hence 7 + n: 128 data
    // bytes give 0x87. The count is one byte, so n may be at most 248, and at + n must stay within
    // the image.
    Bytes f(8 + n);
    const std::uint8_t head[] = {std::uint8_t(7 + n), 0x02, 0xF1, std::uint8_t(at >> 24), std::uint8_t(at >> 16),
                                 std::uint8_t(at >> 8), std::uint8_t(at), std::uint8_t(n)};
    std::copy(std::begin(head), std::end(head), f.begin());
    std::copy_n(image.begin() + std::ptrdiff_t(at), n, f.begin() + 8);
    return f;
}

// Sends the image in frames of 128 bytes; answers the number of frames that were acknowledged.
std::size_t Download(TestHost& host, const Bytes& image)
{
    std::size_t good = 0;
    for (std::size_t at = 0; at < image.size(); at += 128) {
        // The last frame carries only what is left: an image of 26 bytes goes out as a single
        // frame of 26. Each frame waits for its reply before the next is sent.
        host.Send(DownloadFrame(image, at, std::min<std::size_t>(128, image.size() - at)));
        // The first reply that is not a plain acknowledgement ends the download, so a caller sees
        // the failure as a count lower than the number of frames.
        if (host.Receive(3) != Hex("02 00 00")) {
            break;
        }
        ++good;
    }
    return good;
}

// Walks the whole path at both speeds: probe, change to 57600, download, start, return to 9600,
// then a read through the running firmware.
TEST_F(MonitorWire, DownloadsTheImageAndStartsTheFirmwareFromIt)
{
    Programmer sim(InMonitor());
    TestHost host(sim.Path());
    const Bytes image = FirmwareImage();
    ASSERT_TRUE(Replay(host, std::string("> 00 < ") + kIdentify + " > 03 00 07 02 < 02 00 00"));
    // The monitor answered at 9600 and then changed over; the host opens again at 57600.
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    host.Close();
    host.Open(57600);
    ASSERT_TRUE(Replay(host, std::string("> 00 < ") + kIdentify));
    // The first frame is spelled out by hand, so its layout is checked independently of
    // DownloadFrame. Download then begins at address 0 again and writes the same 128 bytes a
    // second time.
    ASSERT_TRUE(Replay(host, "> 87 02 F1 00 00 00 00 80 " + HexText(Bytes(image.begin(), image.begin() + 128)) +
                                 "< 02 00 00"));
    // Without its last 26 bytes the image is 0xF280 = 62080 bytes long, which is 485 full frames
    // of 128. The remainder follows by hand at address F280 with count 0x21 = 7 + 26.
    ASSERT_EQ(Download(host, Bytes(image.begin(), image.end() - 26)), 485u);
    ASSERT_TRUE(Replay(host, "> 21 02 F1 00 00 F2 80 1A " + HexText(Bytes(image.end() - 26, image.end())) +
                                 "< 02 00 00"));
    // Start, then back to 9600: answered at 57600 before the monitor changes over.
    ASSERT_TRUE(Replay(host, "> 02 00 FF < 02 00 00 > 03 00 07 00 < 02 00 00"));
    // Closing the port before the simulator has received all the host's bytes and sent its last
    // answer could cut off the exchange, so the test waits first.
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    host.Close();
    host.Open(9600);
    // The range 7FF6 to 7FFF is the ten bytes of system information, and the ten characters that
    // come back were downloaded as part of the image.
    ASSERT_TRUE(Replay(host, R"(> 00 03 55 < 55 > 13 03 55 01 21 55 0D 00 55 09 7F F6 7F FF 55 < 09 "VEXAF" "V4.80")"));
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    sim.Inspect([&](const Engine& e) {
        EXPECT_EQ(e.Active(), Machine::Firmware);
        const auto& flash = e.MonitorState().Flash();
        // The size check keeps std::equal from reading past the end of the flash. Inside the
        // lambda a failed ASSERT leaves only the lambda, and the test goes on after Inspect.
        ASSERT_GE(flash.size(), image.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
    });
    const Transcript log = sim.Log();
    EXPECT_TRUE(SpeedFollowsSwitches(log));
    EXPECT_TRUE(ProbeBeforeEachBegin(log));
    EXPECT_TRUE(NoAnomalies(log));
}

TEST_F(MonitorWire, PagedMemory)
{
    Config c = InMonitor();
    c.currentPage = 0x03;
    Programmer sim(c);
    TestHost host(sim.Path());
    // The current page is the byte at page FF, address 0.
    ASSERT_TRUE(Replay(host, "> 08 01 F0 FF 00 00 00 00 01 < 03 00 00 03"));
    // Paged requests carry a page byte between the space and the four address bytes: here page 03,
    // address 1234, two data bytes. Download frames have no such byte.
    ASSERT_TRUE(Replay(host, "> 0A 02 F0 03 00 00 12 34 02 AA BB < 02 00 00"));
    // Reading four cells from 1233 takes in one neighbour on each side; both still read FF, so the
    // write touched exactly two cells. The reply's count is 2 + 4 = 06.
    ASSERT_TRUE(Replay(host, "> 08 01 F0 03 00 00 12 33 04 < 06 00 00 FF AA BB FF"));
    ASSERT_TRUE(Replay(host, "> 09 02 F0 FF 00 00 00 00 01 07 < 02 00 00 > 08 01 F0 FF 00 00 00 00 01 < 03 00 00 07"));
    // Another space is outside (error 7); a frame the monitor does not know is refused (error 6).
    ASSERT_TRUE(Replay(host, "> 08 01 F2 00 00 00 00 00 01 < 02 40 07 > 01 05 < 02 40 06"));
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    const std::vector<std::string> anomalies = sim.Log().Anomalies();
    // Two requests were refused, but only the unknown frame counts as an anomaly. The assertion
    // also has to stop the test before anomalies[0] is used on an empty list.
    ASSERT_EQ(anomalies.size(), 1u);
    EXPECT_NE(anomalies[0].find("does not know"), std::string::npos);
}

TEST_F(MonitorWire, InjectedFaults)
{
    struct Case {
        Fault fault;
        const char* exchange;
    };
    // Some scripts go on past the fault to show its extent. The short reply announces 04 but stops
    // after one data byte, so the answer to the following probe comes straight after it. The
    // refused second download leaves addresses 2 and 3 at FF while 11 22 stay, and after a refused
    // start the monitor still answers the probe.
    const Case cases[] = {
        {Fault::OnRequest(MonitorRequest::Identify).WrongPattern(),
         "> 00 < 0E 02 00 FF AA 55 80 40 20 10 08 04 02 01 FF"},
        {Fault::OnRequest(MonitorRequest::Identify).Nth(1).Silence(),
         "> 00 00 < 0E 02 00 FF AA 55 80 40 20 10 08 04 02 01 00"},
        {Fault::OnRequest(MonitorRequest::Identify).ErrorReply(0x05),
         "> 00 < 0E 42 05 FF AA 55 80 40 20 10 08 04 02 01 00"},
        {Fault::OnRequest(MonitorRequest::ReadMem).WrongLength(), "> 08 01 F0 00 00 00 00 00 04 < 05 00 00 FF FF FF"},
        {Fault::OnRequest(MonitorRequest::ReadMem).ShortReply(), "> 08 01 F0 00 00 00 00 00 02 00 < 04 00 00 FF 0E 02 00 FF AA 55 80 40 20 10 08 04 02 01 00"},
        {Fault::OnRequest(MonitorRequest::Control).ErrorReply(0x09), "> 02 00 FF < 02 40 09 > 00 < 0E 02 00 FF AA 55 80 40 20 10 08 04 02 01 00"},
        {Fault::OnRequest(MonitorRequest::Download).Nth(2).ErrorReply(0xFF),
         "> 09 02 F1 00 00 00 00 02 11 22 < 02 00 00 > 09 02 F1 00 00 00 02 02 33 44 < 02 40 FF "
         "> 08 01 F1 00 00 00 00 00 04 < 06 00 00 11 22 FF FF"},
        {Fault::OnRequest(MonitorRequest::SetBaud).StrayByte(0x58), "> 03 00 07 00 < 02 00 00 58"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.exchange);
        // Each case gets a fresh simulator, so Nth counts from the first request and the
        // transcript holds this exchange alone.
        Config c = InMonitor();
        c.faults = {k.fault};
        Programmer sim(c);
        TestHost host(sim.Path());
        EXPECT_TRUE(Replay(host, k.exchange));
        ASSERT_TRUE(sim.WaitIdle(host.Sent()));
        // The same script is checked from both ends: Replay compares what the host received,
        // Exchange what the simulator recorded.
        EXPECT_TRUE(Exchange(sim.Log(), 0, k.exchange));
        EXPECT_TRUE(NoAnomalies(sim.Log()));
        EXPECT_EQ(sim.Inspect([](const Engine& e) { return e.Active(); }), Machine::Monitor);
    }
}

TEST_F(MonitorWire, AFaultNamesTheRequestItHitsAndOneThatDoesNotFitIsReported)
{
    struct Case {
        Fault fault;
        std::string exchange;
        const char* note;
        bool fits;
    };
    // Where the fault does not fit, the script expects the ordinary reply: the fault is noted and
    // reported but leaves the answer unchanged.
    const Case cases[] = {
        {Fault::OnRequest(MonitorRequest::SetBaud).ErrorReply(0x06), "> 03 00 07 02 < 02 40 06 > 00 < " + std::string(kIdentify), "set baud", true},
        {Fault::OnRequest(MonitorRequest::WriteMem).Delay(std::chrono::milliseconds(5)),
         "> 09 02 F0 00 00 00 00 10 01 AA < 02 00 00", "write memory", true},
        {Fault::OnRequest(MonitorRequest::ReadMem).WrongPattern(), "> 08 01 F0 00 00 00 00 00 01 < 03 00 00 FF",
         "read memory", false},
        {Fault::OnRequest(MonitorRequest::Control).DeviceFailure(), "> 02 00 01 < 02 00 00", "control", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.exchange);
        Config c = InMonitor();
        c.faults = {k.fault};
        Programmer sim(c);
        TestHost host(sim.Path());
        EXPECT_TRUE(Replay(host, k.exchange));
        ASSERT_TRUE(sim.WaitIdle(host.Sent()));
        const Transcript log = sim.Log();
        bool noted = false;
        for (const Event& e : log.Events()) {
            // The note must name the request, and it is expected for faults that do not fit as
            // well.
            noted = noted || (e.kind == EventKind::Fault && e.text == std::string("fault injected on monitor request ") + k.note);
        }
        EXPECT_TRUE(noted);
        const std::vector<std::string> anomalies = log.Anomalies();
        if (k.fits) {
            EXPECT_TRUE(anomalies.empty());
        } else {
            ASSERT_EQ(anomalies.size(), 1u);
            EXPECT_EQ(anomalies[0], "fault does not apply to this monitor request");
        }
    }
}

TEST_F(MonitorWire, WhatTheMonitorDoesAfterTheStart)
{
    // Jumping at once, it leaves the host's set baud unanswered: the firmware listens at 9600.
    {
        Config c = InMonitor();
        c.afterStart = AfterStart::JumpAtOnce;
        Programmer sim(c);
        TestHost host(sim.Path());
        // The monitor is moved to 57600 first, so that the firmware's 9600 differs from the speed
        // at which the host sends the start.
        ASSERT_TRUE(Replay(host, "> 03 00 07 02 < 02 00 00"));
        ASSERT_TRUE(sim.WaitIdle(host.Sent()));
        host.SetBaud(57600);
        // The script ends without a "<" part because no answer to the set baud is expected.
        ASSERT_TRUE(Replay(host, "> 02 00 FF < 02 00 00 > 03 00 07 00"));
        ASSERT_TRUE(sim.WaitIdle(host.Sent()));
        host.Close();
        host.Open(9600);
        ASSERT_TRUE(Replay(host, "> 00 03 55 < 55"));
        ASSERT_TRUE(sim.WaitIdle(host.Sent()));
        const Transcript log = sim.Log();
        // The host returned to 9600 although its set baud was never acknowledged, so this check
        // has to fail here.
        EXPECT_FALSE(SpeedFollowsSwitches(log));
        EXPECT_TRUE(Exchange(log, 0, "> 03 00 07 02 < 02 00 00 > 02 00 FF < 02 00 00 > 03 00 07 00 > 00 03 55 < 55"));
    }
    // A firmware that falls back into the monitor: after the start the probe finds the monitor again.
    {
        Config c = InMonitor();
        c.afterStart = AfterStart::StayInMonitor;
        Programmer sim(c);
        TestHost host(sim.Path());
        // Here the set baud after the start is answered, and the probe brings the monitor's
        // identify answer.
        ASSERT_TRUE(Replay(host, std::string("> 02 00 FF < 02 00 00 > 03 00 07 00 < 02 00 00 > 00 < ") + kIdentify));
        ASSERT_TRUE(sim.WaitIdle(host.Sent()));
        EXPECT_EQ(sim.Inspect([](const Engine& e) { return e.Active(); }), Machine::Monitor);
        EXPECT_TRUE(NoAnomalies(sim.Log()));
    }
}

TEST_F(MonitorWire, TheFirmwareTakesItsIdentityFromTheImage)
{
    struct Case {
        ImageSpec image;
        const char* sysInfo;
    };
    const Case cases[] = {
        {{.versionText = "VEXA V4.15"}, R"("VEXA " "V4.15")"},
        // An image too short to reach 0x7FF6 leaves the identity unwritten.
        {{.size = 26}, "FF*10"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sysInfo);
        Programmer sim(InMonitor());
        TestHost host(sim.Path());
        const Bytes image = FirmwareImage(k.image);
        // Adding 127 before dividing rounds up to whole frames: 26 bytes give 153 / 128 = 1.
        ASSERT_EQ(Download(host, image), (image.size() + 127) / 128);
        // The speed was never raised in this test, so the host can go on to the firmware at 9600
        // without reopening the port.
        ASSERT_TRUE(Replay(host, "> 02 00 FF < 02 00 00 > 03 00 07 00 < 02 00 00"));
        // The 26-byte image fills only addresses 0 to 25, so the same read returns ten unwritten
        // FF cells instead of text.
        ASSERT_TRUE(Replay(host, std::string("> 00 03 55 < 55 > 13 03 55 01 21 55 0D 00 55 09 7F F6 7F FF 55 < 09 ") +
                                     k.sysInfo));
        ASSERT_TRUE(sim.WaitIdle(host.Sent()));
        EXPECT_TRUE(NoAnomalies(sim.Log()));
    }
}

}  // namespace
}  // namespace vxsim::test
