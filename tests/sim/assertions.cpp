#include "assertions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "golden.h"

namespace vxsim {

namespace {

std::string Show(Dir d, int value)
{
    return std::string(d == Dir::ToSim ? "> " : "< ") + (value < 0 ? "??" : Hex(std::uint8_t(value)));
}

std::string Where(const Transcript& log, std::size_t i)
{
    const std::size_t from = i > 8 ? i - 8 : 0;
    return "\nbytes " + std::to_string(from) + " to " + std::to_string(i) + ":\n" + log.Describe(from, i + 1);
}

bool IsProgramCommand(int c)
{
    return c == 0x0A || c == 0x15 || c == 0x18 || c == 0x1E || c == 0x0B;
}

bool IsRangeCommand(int c)
{
    switch (c) {
    case 0x06: case 0x07: case 0x08: case 0x09: case 0x0A: case 0x14: case 0x15: case 0x16: case 0x17: case 0x18:
    case 0x19: case 0x1A: case 0x1C: case 0x1D: case 0x1E:
        return true;
    default:
        return false;
    }
}

std::string LastSpeedChange(const Transcript& log, std::size_t i)
{
    std::string s = "no speed change before";
    for (const Event& e : log.Events()) {
        if (e.byteIndex > i) {
            break;
        }
        if (e.kind == EventKind::Speed || (e.kind == EventKind::HostLine && e.text.rfind("host line", 0) == 0)) {
            s = "last change before: " + e.text;
        }
    }
    return s;
}

}  // namespace

::testing::AssertionResult Exchange(const Transcript& log, std::size_t from, std::string_view golden)
{
    const std::vector<GoldenByte> want = ParseGolden(golden);
    std::vector<std::pair<GoldenByte, std::size_t>> got;
    for (std::size_t i = from; i < log.Bytes().size(); ++i) {
        const ByteRecord& r = log.Bytes()[i];
        if (!(r.flags & (kFlow | kLost))) {
            got.push_back({{r.dir, r.dir == Dir::ToHost ? r.wire : r.value}, i});
        }
    }
    for (std::size_t k = 0; k < want.size(); ++k) {
        if (k >= got.size()) {
            return ::testing::AssertionFailure()
                   << "the transcript ends after " << k << " bytes of the exchange; next expected "
                   << Show(want[k].dir, want[k].value) << "\nwhole exchange:\n"
                   << log.Describe(from);
        }
        const GoldenByte& g = got[k].first;
        if (g.dir != want[k].dir || (want[k].value >= 0 && g.value != want[k].value)) {
            return ::testing::AssertionFailure() << "byte " << k << " of the exchange is " << Show(g.dir, g.value)
                                                 << ", expected " << Show(want[k].dir, want[k].value)
                                                 << Where(log, got[k].second);
        }
    }
    if (got.size() > want.size()) {
        return ::testing::AssertionFailure() << (got.size() - want.size()) << " bytes more than the exchange, from "
                                             << Show(got[want.size()].first.dir, got[want.size()].first.value)
                                             << Where(log, got[want.size()].second);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult FlowControlOnlyWhileProgramming(const Transcript& log)
{
    for (std::size_t i = 0; i < log.Bytes().size(); ++i) {
        const ByteRecord& r = log.Bytes()[i];
        if (r.command < 0 || (r.flags & (kGarbage | kLost | kFlow))) {
            continue;
        }
        const bool firmware = r.machine == Machine::Firmware;
        const bool program = firmware && IsProgramCommand(r.command);
        // A host byte read late may have been written before the host's last change.
        const bool written = program == r.line.FlowOn() || (r.dir == Dir::ToSim && program == r.otherLine.FlowOn());
        if (!written) {
            return ::testing::AssertionFailure()
                   << (r.dir == Dir::ToSim ? "host byte " : "answer byte ") << i
                   << (firmware ? " of command " + Hex(std::uint8_t(r.command)) : std::string(" of a monitor frame"))
                   << (program ? " went with the host's XON/XOFF off" : " went with the host's XON/XOFF on")
                   << Where(log, i);
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SpeedFollowsSwitches(const Transcript& log)
{
    for (std::size_t i = 0; i < log.Bytes().size(); ++i) {
        const ByteRecord& r = log.Bytes()[i];
        if (r.flags & (kFlow | kLost)) {
            continue;
        }
        const std::uint32_t host = r.dir == Dir::ToSim ? r.line.outBaud : r.line.inBaud;
        if (host != r.simBaud) {
            return ::testing::AssertionFailure()
                   << (r.dir == Dir::ToSim ? "host byte " : "answer byte ") << i << " went with the host at " << host
                   << " and the programmer at " << r.simBaud << " (" << LastSpeedChange(log, i) << ")" << Where(log, i);
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult BlocksStayInPages(const Transcript& log)
{
    bool alg = false;
    bool page = false;
    for (const Packet& p : log.Packets()) {
        if (p.machine != Machine::Firmware) {
            continue;
        }
        if (p.command == 0x01) {
            alg = true;
        } else if (p.command == 0x0D) {
            page = true;
        }
        if (!IsRangeCommand(p.command)) {
            continue;
        }
        const int a1 = (p.bytes[1] << 8) | p.bytes[2];
        const int a2 = (p.bytes[3] << 8) | p.bytes[4];
        std::string fault;
        if (p.command != 0x17 && a1 > a2) {
            fault = "a range that crosses its 64 KB page";
        } else if (!alg) {
            fault = "no command 01 since the last range command";
        } else if (!page && p.command != 0x06) {
            fault = "no command 0D since the last range command";
        }
        if (!fault.empty()) {
            return ::testing::AssertionFailure() << "command " << Hex(p.command) << " at byte " << p.first << ": "
                                                 << fault << Where(log, p.first);
        }
        alg = page = false;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProbeBeforeEachBegin(const Transcript& log)
{
    const std::vector<Packet>& packets = log.Packets();
    for (std::size_t k = 0; k < packets.size(); ++k) {
        const Packet& p = packets[k];
        if (p.machine != Machine::Firmware || p.command != 0x03) {
            continue;
        }
        const bool probed = k > 0 && packets[k - 1].machine == Machine::Firmware && packets[k - 1].command == 0x00;
        if (!probed) {
            return ::testing::AssertionFailure() << "03 55 at byte " << p.first << " without the probe 00 before it"
                                                 << Where(log, p.first);
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult NoAnomalies(const Transcript& log)
{
    const std::vector<std::string> a = log.Anomalies();
    if (a.empty()) {
        return ::testing::AssertionSuccess();
    }
    auto r = ::testing::AssertionFailure();
    r << a.size() << " anomalies:";
    for (const std::string& s : a) {
        r << "\n  " << s;
    }
    return r;
}

}  // namespace vxsim
