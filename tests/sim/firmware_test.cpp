// The firmware side of the wire, replayed by a scripted host on the pseudo-terminal.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "assertions.h"
#include "devices.h"
#include "programmer.h"
#include "simtest.h"

namespace vxsim::test {
namespace {

using FirmwareWire = PtyTest;

std::string HexText(const Bytes& bytes)
{
    std::string s;
    for (const std::uint8_t b : bytes) {
        s += vxsim::Hex(b) + " ";
    }
    return s;
}

Bytes Pattern(std::size_t n, std::uint8_t mul, std::uint8_t add)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = static_cast<std::uint8_t>(i * mul + add);
    }
    return b;
}

Config With(const char* device)
{
    Config c;
    Apply(c, *FindProfile(device));
    return c;
}

constexpr const char* kSysInfo = R"(> 13 03 55 | 01 21 55 | 0D 00 55 | 09 7F F6 7F FF 55 < 09 "VEXAF" "V4.80" > 13 00 55 )";

TEST_F(FirmwareWire, ConnectAndPrologExchanges)
{
    Programmer sim;
    TestHost host(sim.Path());
    const std::string connect = std::string("> 00 03 55 < 55 ") + kSysInfo + "> 1B 55 < 1B 02 > 13 0F 55 ";
    const std::string prolog = std::string("> 00 03 55 < 55 ") + kSysInfo + "> 05 55 < 05 00 > 13 00 55 ";
    ASSERT_TRUE(Replay(host, connect));
    ASSERT_TRUE(Replay(host, prolog));
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    const Transcript log = sim.Log();
    EXPECT_TRUE(Exchange(log, 0, connect + prolog));
    EXPECT_TRUE(ProbeBeforeEachBegin(log));
    EXPECT_TRUE(BlocksStayInPages(log));
    EXPECT_TRUE(NoAnomalies(log));
    sim.Inspect([](const Engine& e) {
        EXPECT_TRUE(e.FirmwareState().Regs().feedback);
        EXPECT_EQ(e.FirmwareState().Regs().memSel, Firmware::MemSel::Device);
    });
}

TEST_F(FirmwareWire, ReadsInBlocksAndAtTheReadSpeed)
{
    Programmer sim;
    const Bytes data = Pattern(0x800, 7, 3);
    sim.Change([&](Engine& e) { e.Memory().Set(spData, 0, data); });
    TestHost host(sim.Path());
    const Bytes lo(data.begin(), data.begin() + 0x400);
    const Bytes hi(data.begin() + 0x400, data.end());
    ASSERT_TRUE(Replay(host, "> 01 21 55 0D 00 55 09 00 00 03 FF 55 < 09 " + HexText(lo) +
                                 "> 01 21 55 0D 00 55 09 04 00 07 FF 55 < 09 " + HexText(hi)));

    // Under the read speed both sides change over after 13 07 and back after 13 06.
    host.Send("13 07 55");
    ASSERT_TRUE(sim.WaitInputTaken(host.Sent()));
    host.SetBaud(57600);
    ASSERT_TRUE(Replay(host, "> 01 21 55 0D 00 55 09 00 00 03 FF 55 < 09 " + HexText(lo)));
    host.Send("13 06 55");
    ASSERT_TRUE(sim.WaitInputTaken(host.Sent()));
    host.SetBaud(9600);
    ASSERT_TRUE(Replay(host, "> 00 03 55 < 55"));
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    const Transcript log = sim.Log();
    EXPECT_TRUE(SpeedFollowsSwitches(log));
    EXPECT_TRUE(BlocksStayInPages(log));
    EXPECT_TRUE(NoAnomalies(log));
}

TEST_F(FirmwareWire, HostThatChangesSpeedTooEarlyIsNotUnderstood)
{
    Programmer sim;
    TestHost host(sim.Path());
    host.SetBaud(57600);
    // Bytes read just after a change may have been written before it: the programmer takes
    // them at either speed. Once it has seen the new speed, they are judged by it alone.
    ASSERT_TRUE(sim.WaitUntil([](const Engine& e) { return e.Host().outBaud == 57600; }));
    host.Send("13 07 55");
    ASSERT_TRUE(sim.WaitInputTaken(host.Sent()));
    const Transcript log = sim.Log();
    const auto speed = SpeedFollowsSwitches(log);
    EXPECT_FALSE(speed);
    EXPECT_NE(std::string(speed.message()).find("host at 57600 and the programmer at 9600"), std::string::npos)
        << speed.message();
    EXPECT_EQ(sim.Inspect([](const Engine& e) { return e.Baud(); }), 9600u);
    EXPECT_FALSE(NoAnomalies(log));
}

TEST_F(FirmwareWire, BlankCheckSignatureChecksumAndErase)
{
    Config c = With("flash128k");
    Programmer sim(c);
    TestHost host(sim.Path());
    // 64 KB of an erased page: one busy mark per 1024 bytes, then blank.
    ASSERT_TRUE(Replay(host, "> 01 21 55 0D 01 55 07 00 00 FF FF 55 < 50*64 30"));
    ASSERT_TRUE(Replay(host, "> 01 21 55 06 00 30 00 31 55 < 06 1F D5"));
    // The sum of 300 erased bytes, and the sector signature of "abc" for algorithm 88.
    ASSERT_TRUE(Replay(host, "> 01 21 55 0D 00 55 08 00 00 01 2B 55 < 08 2A D4"));
    sim.Change([](Engine& e) { e.Memory().Set(spData, 0, Hex("61 62 63")); });
    ASSERT_TRUE(Replay(host, "> 01 58 55 0D 00 55 08 00 00 00 02 55 < 08 1D E0 07 00"));
    // Not blank any more: 0x40, and the status names the first programmed address.
    sim.Change([](Engine& e) { e.Memory().Set(spData, 0x10123, Hex("00")); });
    ASSERT_TRUE(Replay(host, "> 01 21 55 0D 01 55 07 00 00 FF FF 55 < 50*64 40 > 04 55 < 04 01 01 23"));
    // A plain erase is a chip erase of the whole space, whatever its range; its busy marks
    // keep to the 64 KB that the range sends.
    ASSERT_TRUE(Replay(host, "> 13 05 55 01 21 55 0D 01 55 14 00 00 FF FF 55 < 50*64 30 > 13 00 55"));
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    sim.Inspect([](const Engine& e) {
        const auto& cells = e.Memory().Cells(spData);
        EXPECT_TRUE(std::all_of(cells.begin(), cells.end(), [](std::uint8_t b) { return b == 0xFF; }));
    });
    EXPECT_TRUE(BlocksStayInPages(sim.Log()));
    EXPECT_TRUE(NoAnomalies(sim.Log()));
}

TEST_F(FirmwareWire, PageAndSectorErasesKeepToTheirRange)
{
    Programmer sim;
    sim.Change([](Engine& e) { e.Memory().Set(spData, 0, Bytes(0x1000, 0x00)); });
    TestHost host(sim.Path());
    // Algorithm 88 over 0x0010 to 0x0C2F: pages up to the first sector, a sector, the last pages.
    ASSERT_TRUE(Replay(host, "> 13 05 55 | 01 58 55 | 0D 00 55 | 13 12 55 | 14 00 10 00 4F 55 < 30 "
                             "> 01 58 55 | 0D 00 55 | 13 13 55 | 14 04 00 07 FF 55 < 50 30 "
                             "> 01 58 55 | 0D 00 55 | 13 12 55 | 14 0C 00 0C 2F 55 < 30 > 13 00 55"));
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    const Bytes cells = sim.Inspect([](const Engine& e) { return e.Memory().Read(spData, 0, 0x1000); });
    for (std::size_t a = 0; a < cells.size(); ++a) {
        const bool erased = (a >= 0x10 && a <= 0x4F) || (a >= 0x400 && a <= 0x7FF) || (a >= 0xC00 && a <= 0xC2F);
        ASSERT_EQ(cells[a], erased ? 0xFF : 0x00) << "address " << a;
    }
    EXPECT_TRUE(BlocksStayInPages(sim.Log()));
    EXPECT_TRUE(NoAnomalies(sim.Log()));
}

TEST_F(FirmwareWire, ProgramsVerifiesAndProgramsAgainFromItsImage)
{
    Programmer sim;
    TestHost host(sim.Path());
    const Bytes data = Pattern(256, 13, 0x5A);
    const unsigned sum = std::accumulate(data.begin(), data.end(), 0u) & 0xFFFF;
    const std::string sumText = vxsim::Hex(std::uint8_t(sum >> 8)) + " " + vxsim::Hex(std::uint8_t(sum));

    // With a pulse of 0x0123, quick pulses and 12.75 V the options come before the block.
    ASSERT_TRUE(Replay(host, "> 13 08 55 | 01 21 55 | 13 09 55 | 0D 23 55 | 13 0B 55 | 0D 00 55 | 13 0C 55 | 13 0D 55"));
    ASSERT_TRUE(sim.WaitInputTaken(host.Sent()));
    host.SetFlow(true);
    ASSERT_TRUE(Replay(host, "> 0A 00 00 00 FF " + HexText(data) + "55 < 30"));
    host.SetFlow(false);
    sim.Inspect([](const Engine& e) {
        const Firmware::Registers& r = e.FirmwareState().Regs();
        EXPECT_EQ(r.pulse, 0x23);
        EXPECT_EQ(r.page, 0);
        EXPECT_EQ(r.modes, (1u << 8) | (1u << 9) | (1u << 11) | (1u << 12) | (1u << 13));
        EXPECT_EQ(r.imageLength, 256u);
    });
    ASSERT_TRUE(Replay(host, "> 01 21 55 0D 00 55 08 00 00 00 FF 55 < 08 " + sumText));

    // The image memory holds the range from 0: its first and last four bytes.
    ASSERT_TRUE(Replay(host, "> 13 01 55 01 21 55 0D 00 55 09 00 00 00 03 55 < 09 " +
                                 HexText(Bytes(data.begin(), data.begin() + 4)) + "> 13 00 55"));
    ASSERT_TRUE(Replay(host, "> 13 01 55 01 21 55 0D 00 55 09 00 FC 00 FF 55 < 09 " +
                                 HexText(Bytes(data.end() - 4, data.end())) + "> 13 00 55"));
    // Erased and programmed again without data: from the image.
    ASSERT_TRUE(Replay(host, "> 13 05 55 01 21 55 0D 00 55 14 00 00 FF FF 55 < 50*64 30 > 13 00 55"));
    ASSERT_TRUE(Replay(host, "> 01 21 55 13 09 55 0D 00 55 0D 00 55 13 0E 55 0D 00 55 17 00 00 00 FF 55 < 30"));
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    EXPECT_EQ(sim.Inspect([](const Engine& e) { return e.Memory().Read(spData, 0, 256); }), data);

    // Programming over programmed cells cannot set their bits again.
    ASSERT_TRUE(Replay(host, "> 13 08 55 01 21 55 13 09 55 0D 00 55"));
    ASSERT_TRUE(sim.WaitInputTaken(host.Sent()));
    host.SetFlow(true);
    ASSERT_TRUE(Replay(host, "> 0A 00 10 00 10 FF 55 < 40"));
    host.SetFlow(false);
    ASSERT_TRUE(Replay(host, "> 04 55 < 04 01 00 10"));
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    const Transcript log = sim.Log();
    EXPECT_TRUE(FlowControlOnlyWhileProgramming(log));
    EXPECT_TRUE(BlocksStayInPages(log));
    EXPECT_TRUE(NoAnomalies(log));
}

TEST_F(FirmwareWire, LockBitsAndEncryptionTable)
{
    Programmer sim(With("mcu4k"));
    TestHost host(sim.Path());
    const Bytes table = Pattern(16, 31, 1);
    ASSERT_TRUE(Replay(host, "> 01 21 55"));
    ASSERT_TRUE(sim.WaitInputTaken(host.Sent()));
    host.SetFlow(true);
    ASSERT_TRUE(Replay(host, "> 0B 01 02 03 00 55 < 30"));
    host.SetFlow(false);
    ASSERT_TRUE(Replay(host, "> 01 21 55"));
    ASSERT_TRUE(sim.WaitInputTaken(host.Sent()));
    host.SetFlow(true);
    ASSERT_TRUE(Replay(host, "> 0B 00 00 00 01 10 " + HexText(table) + "55 < 30"));
    host.SetFlow(false);
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    sim.Inspect([&](const Engine& e) {
        EXPECT_EQ(e.Memory().Read(spLockBits, 0, 3), Hex("01 02 03"));
        EXPECT_EQ(e.Memory().Read(spEncTable, 0, 16), table);
    });
    EXPECT_TRUE(FlowControlOnlyWhileProgramming(sim.Log()));
    EXPECT_TRUE(NoAnomalies(sim.Log()));
}

TEST_F(FirmwareWire, ConfigurationSecondAndBootSpaces)
{
    Programmer sim(With("mcu8kboot"));
    TestHost host(sim.Path());
    struct Case {
        const char* program;  // program command and range
        const char* read;     // read command and range
        const char* data;
    };
    for (const Case& k : {Case{"15 00 00 00 03", "16 00 00 00 03", "A1 A2 A3 A4"},
                          Case{"18 01 00 01 01", "19 01 00 01 01", "B1 B2"},
                          Case{"1E 0F FE 0F FF", "1D 0F FE 0F FF", "C1 C2"}}) {
        ASSERT_TRUE(Replay(host, "> 01 21 55 0D 00 55"));
        ASSERT_TRUE(sim.WaitInputTaken(host.Sent()));
        host.SetFlow(true);
        ASSERT_TRUE(Replay(host, std::string("> ") + k.program + " " + k.data + " 55 < 30"));
        host.SetFlow(false);
        ASSERT_TRUE(Replay(host, std::string("> 01 21 55 0D 00 55 ") + k.read + " 55 < " + k.read[0] + k.read[1] +
                                     " " + k.data));
    }
    ASSERT_TRUE(Replay(host, "> 01 21 55 0D 00 55 1A 00 00 07 FF 55 < 50*2 40"));
    sim.Change([](Engine& e) { e.Memory().Set(spData, 0, Hex("00")); });
    // Configuration erase under mode 17, then the space-6 erase of algorithm 96 and the space-4 erase.
    ASSERT_TRUE(Replay(host, "> 13 05 55 01 21 55 0D 00 55 13 11 55 14 00 00 00 0F 55 < 30 > 13 00 55"));
    ASSERT_TRUE(Replay(host, "> 13 05 55 01 60 55 0D 00 55 1C 00 00 0F FF 55 < 50*4 30 > 13 00 55"));
    sim.Inspect([](const Engine& e) {
        EXPECT_EQ(e.Memory().Read(spConfig, 0, 4), Hex("FF FF FF FF"));
        EXPECT_EQ(e.Memory().Read(spBoot, 0xFFE, 2), Hex("FF FF"));
        EXPECT_EQ(e.Memory().Read(spSecond, 0x100, 2), Hex("B1 B2"));
        EXPECT_EQ(e.Memory().Read(spData, 0, 1), Hex("00"));
    });
    ASSERT_TRUE(Replay(host, "> 13 05 55 01 21 55 0D 00 55 1C 00 00 07 FF 55 < 50*2 30 > 13 00 55"));
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    EXPECT_EQ(sim.Inspect([](const Engine& e) { return e.Memory().Read(spSecond, 0x100, 2); }), Hex("FF FF"));
    EXPECT_TRUE(FlowControlOnlyWhileProgramming(sim.Log()));
    EXPECT_TRUE(NoAnomalies(sim.Log()));
}

TEST_F(FirmwareWire, CommandsWithoutCallerAndResync)
{
    Config c;
    c.reply0F = {1, 2, 3};
    c.reply12 = {4, 5, 6, 7};
    Programmer sim(c);
    TestHost host(sim.Path());
    ASSERT_TRUE(Replay(host, "> 0C 55 < 55 > 0F 55 < 0F 01 02 03 > 12 55 < 12 04 05 06 07 "
                             "> 02 55 0E 01 02 03 04 05 55 11 34 12 55 03 55 < 55"));
    // An unknown code is dropped; a packet without its terminator is dropped and the parser
    // starts again at the byte that broke it.
    ASSERT_TRUE(Replay(host, "> 10 03 55 < 55 > 03 56 03 55 < 55"));
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    sim.Inspect([](const Engine& e) {
        EXPECT_EQ(e.FirmwareState().Regs().cmd0E, (std::array<std::uint8_t, 5>{1, 2, 3, 4, 5}));
        EXPECT_EQ(e.FirmwareState().Regs().cmd11, 0x1234);
    });
    const std::vector<std::string> anomalies = sim.Log().Anomalies();
    ASSERT_EQ(anomalies.size(), 3u) << ::testing::PrintToString(anomalies);
    EXPECT_NE(anomalies[0].find("unknown command 10"), std::string::npos);
    EXPECT_NE(anomalies[1].find("packet 03 ends in 56"), std::string::npos);
    EXPECT_NE(anomalies[2].find("unknown command 56"), std::string::npos);
}

TEST_F(FirmwareWire, InjectedFaults)
{
    struct Case {
        Fault fault;
        const char* exchange;
    };
    const Case cases[] = {
        {Fault::OnCommand(0x07).DeviceFailure(), "> 01 21 55 0D 00 55 07 00 00 00 0F 55 < 40 > 04 55 < 04 01 00 00"},
        {Fault::OnCommand(0x07).Answer(0x58), "> 01 21 55 0D 00 55 07 00 00 00 0F 55 < 58"},
        {Fault::OnCommand(0x03).Answer(0x58), "> 03 55 < 58"},
        {Fault::OnCommand(0x03).Nth(2).Answer(0x58), "> 03 55 < 55 > 03 55 < 58 > 03 55 < 55"},
        {Fault::OnCommand(0x05).Silence(), "> 05 55 03 55 < 55"},
        {Fault::OnCommand(0x04).ShortReply(), "> 04 55 03 55 < 04 00 00 55"},
        {Fault::OnCommand(0x09).ShortReply(), "> 01 21 55 0D 00 55 09 00 00 00 03 55 03 55 < 09 FF FF FF 55"},
        {Fault::OnCommand(0x1B).WrongEcho(), "> 1B 55 < E4 02"},
        {Fault::OnCommand(0x05).StrayByte(0x58), "> 05 55 < 05 00 58"},
        {Fault::OnCommand(0x00).StrayByte(0x58), "> 00 < 58"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.exchange);
        Config c;
        c.faults = {k.fault};
        Programmer sim(c);
        TestHost host(sim.Path());
        EXPECT_TRUE(Replay(host, k.exchange));
        ASSERT_TRUE(sim.WaitIdle(host.Sent()));
        EXPECT_TRUE(Exchange(sim.Log(), 0, k.exchange));
        EXPECT_TRUE(NoAnomalies(sim.Log()));
    }
    // A fault added while the host is connected hits the packets that follow.
    Programmer sim;
    TestHost host(sim.Path());
    ASSERT_TRUE(Replay(host, "> 05 55 < 05 00"));
    sim.AddFault(Fault::OnCommand(0x05).WrongEcho(0x06));
    ASSERT_TRUE(Replay(host, "> 05 55 < 06 00"));
}

TEST_F(FirmwareWire, SurvivesTheHostClosingAndReopening)
{
    ManualClock clock;
    Config c;
    c.faults = {Fault::OnCommand(0x05).Delay(std::chrono::milliseconds(100))};
    Programmer sim(c, &clock);
    TestHost host(sim.Path());
    ASSERT_TRUE(Replay(host, "> 03 55 < 55"));
    host.Send("05 55");
    ASSERT_TRUE(sim.WaitInputTaken(host.Sent()));
    host.Close();
    ASSERT_TRUE(sim.WaitUntil([](const Engine& e) { return !e.Host().open; }));
    // The late answer goes while nobody listens, and does not wait for the next open.
    clock.Advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    host.Open(9600);
    ASSERT_TRUE(Replay(host, "> 03 55 < 55"));
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    const Transcript log = sim.Log();
    EXPECT_TRUE(Exchange(log, 0, "> 03 55 < 55 > 05 55 > 03 55 < 55"));
    const std::vector<std::string> anomalies = log.Anomalies();
    ASSERT_EQ(anomalies.size(), 1u);
    EXPECT_NE(anomalies[0].find("host has the port closed"), std::string::npos);
    // Once open (the simulator may have seen the port closed before the host's first open):
    // closed once and open again. A change of settings while open (the simulator may look
    // between the host's open and its line set-up) is no new open.
    std::string seen;
    for (const Event& e : log.Events()) {
        if (e.kind == EventKind::HostLine) {
            const char state = e.text == "host has the port closed" ? 'C' : 'O';
            if (seen.empty() || seen.back() != state) {
                seen += state;
            }
        }
    }
    EXPECT_EQ(seen.substr(seen.find('O')), "OCO");
}

TEST_F(FirmwareWire, HoldsTheHostWithXoffWhileItsInputBacklogGrows)
{
    ManualClock clock;
    Config c;
    c.workPerByte = std::chrono::microseconds(100);
    Programmer sim(c, &clock);
    TestHost host(sim.Path());
    const Bytes data = Pattern(2048, 3, 1);
    host.SetFlow(true);
    host.Send("0A 00 00 07 FF");
    host.Send(Bytes(data.begin(), data.begin() + 300));
    // The device programs nothing while the clock stands, so 300 waiting bytes send XOFF
    // and the host's output stops.
    ASSERT_TRUE(sim.WaitUntil([](const Engine& e) {
        const auto& b = e.Log().Bytes();
        return std::any_of(b.begin(), b.end(), [](const ByteRecord& r) { return (r.flags & kFlow) && r.value == kXoff; });
    }));
    Bytes rest(data.begin() + 300, data.end());
    rest.push_back(0x55);
    // The XOFF reaches the host's line a moment after it was sent: write on in small pieces
    // until the output stops, long before the data is through.
    std::size_t sent = 0;
    bool stopped = false;
    while (!stopped && sent + 8 < rest.size()) {
        const std::size_t n = host.TrySend(Bytes(rest.begin() + std::ptrdiff_t(sent), rest.begin() + std::ptrdiff_t(sent + 8)));
        sent += n;
        stopped = n == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(stopped) << "the host's output never stopped";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sent < rest.size() && std::chrono::steady_clock::now() < end) {
        const std::size_t n = host.TrySend(Bytes(rest.begin() + std::ptrdiff_t(sent), rest.end()));
        sent += n;
        if (n == 0) {
            clock.Advance(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    ASSERT_EQ(sent, rest.size());
    // Time runs until the last byte is programmed and the result comes.
    Bytes result;
    while (result.empty() && std::chrono::steady_clock::now() < end) {
        clock.Advance(std::chrono::milliseconds(50));
        result = host.Receive(1, std::chrono::milliseconds(5));
    }
    EXPECT_EQ(result, Hex("30"));
    host.SetFlow(false);
    ASSERT_TRUE(sim.WaitIdle(host.Sent()));
    EXPECT_EQ(sim.Inspect([](const Engine& e) { return e.Memory().Read(spData, 0, 2048); }), data);

    // Flow characters alternate, begin with XOFF, and XON comes before the result.
    const Transcript log = sim.Log();
    std::vector<std::uint8_t> sequence;
    for (const ByteRecord& r : log.Bytes()) {
        if (r.dir == Dir::ToHost) {
            sequence.push_back(r.value);
        }
    }
    ASSERT_GE(sequence.size(), 3u);
    for (std::size_t i = 0; i + 1 < sequence.size(); ++i) {
        EXPECT_EQ(sequence[i], i % 2 == 0 ? kXoff : kXon) << "answer byte " << i;
    }
    EXPECT_EQ(sequence.back(), 0x30);
    EXPECT_TRUE(FlowControlOnlyWhileProgramming(log));
    EXPECT_TRUE(NoAnomalies(log));
}

}  // namespace
}  // namespace vxsim::test
