/*
 * Finds out what is wrong with a port by opening it, and words the answer for the user. ProbePort
 * fills a PortProbe from the open's errno or, when the port opens, from an exchange with the boot
 * monitor. The caller may then set wasConnected before DescribePort turns the probe into one line.
 * Probing blocks the calling thread while it waits for a reply.
 */
#include "portdiag.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/com_path.h"
#include "platform/tty_line.h"
#include "vxbootmon.h"

namespace {

// How long the monitor takes at most to answer.
constexpr std::chrono::milliseconds kMonitorWait{500};

// The speeds the monitor may listen at: the host's, and the one a boot
// download that went wrong leaves it at.
constexpr std::uint32_t kMonitorRates[] = {9600, 57600};

// Sends one zero byte and collects exactly as many bytes as the monitor's identification has. One
// deadline covers the whole reply, so bytes that trickle in do not extend it.
bool MonitorAnswersAt(pl::SerialLine& line)
{
    const std::uint8_t probe[1] = {0x00};
    if (line.Write(probe) != 1)
        return false;
    std::array<std::uint8_t, kBootMonitorId.size()> reply{};
    std::size_t got = 0;
    const auto deadline = std::chrono::steady_clock::now() + kMonitorWait;
    while (got < reply.size() && std::chrono::steady_clock::now() < deadline) {
        line.WaitInput(10);
        // A reply may come in pieces, so each read continues behind the bytes already held and
        // asks for no more than the rest.
        const int n = line.Read(std::span<std::uint8_t>(reply.data() + got, reply.size() - got));
        // This test must come before the addition, where a negative count would become a huge
        // unsigned one.
        if (n < 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    // A reply cut short by the deadline fails on its length, even if the bytes that came match.
    return got == reply.size() && std::equal(reply.begin(), reply.end(), kBootMonitorId.begin());
}

bool MonitorAnswers(pl::SerialLine& line)
{
    pl::LineSettings settings;
    for (const std::uint32_t rate : kMonitorRates) {
        settings.baud = rate;
        // A speed the line refuses is skipped. A silent port uses up the wait at both speeds,
        // about one second in all.
        if (line.Apply(settings) && MonitorAnswersAt(line))
            return true;
    }
    return false;
}

}  // namespace

bool HasFirmwareImage() { return VEXA_FIRMWARE_IMAGE_GIVEN != 0; }

PortFault ClassifyOpenErrno(int err)
{
    switch (err) {
    case 0:
        return PortFault::None;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return PortFault::NoDevice;
    case EACCES:
    case EPERM:
        return PortFault::NoPermission;
    case EBUSY:
        return PortFault::Busy;
    case ENOTTY:
        return PortFault::NotSerial;
    case EIO:
        return PortFault::HungUp;
    default:
        return PortFault::Other;
    }
}

PortProbe ProbePort(unsigned com)
{
    PortProbe probe;
    probe.com = com;
    probe.path = pl::ComPath(com);
    if (probe.path.empty()) {
        probe.err = ENOENT;
        probe.fault = PortFault::NoDevice;
        return probe;
    }
    // Cleared so that a value left by an earlier call is not taken for this open's error.
    errno = 0;
    auto line = pl::TtyLine::Open(probe.path, pl::LineSettings{});
    // Saved at once, because the access() call below may set errno itself.
    probe.err = line ? 0 : errno;
    if (!line) {
        // A device pulled out is gone, whatever the system said about it.
        probe.fault = ::access(probe.path.c_str(), F_OK) != 0 ? PortFault::NoDevice : ClassifyOpenErrno(probe.err);
        return probe;
    }
    probe.fault = MonitorAnswers(*line) ? PortFault::BootMonitor : PortFault::None;
    // A failed close is recorded in err but leaves the fault as found; DescribePort reads err for
    // PortFault::Other alone.
    if (!line->Close())
        probe.err = errno;
    return probe;
}

// For example, port 1 at /dev/ttyUSB0 with PortFault::Busy gives "COM1 (/dev/ttyUSB0): busy,
// another program holds it."
std::string DescribePort(const PortProbe& probe)
{
    std::string out = "COM" + std::to_string(probe.com);
    if (!probe.path.empty())
        out += " (" + probe.path + ")";
    out += ": ";
    switch (probe.fault) {
    case PortFault::None:
        return out + (probe.wasConnected ? "the programmer stopped answering. Is it switched on and its cable in?"
                                         : "no programmer answered.");
    case PortFault::NoDevice:
        return out + "no such device.";
    case PortFault::NoPermission:
        return out + "permission denied. Add your user to the dialout group "
                     "(sudo usermod -aG dialout $USER) and log in again.";
    case PortFault::Busy:
        return out + "busy, another program holds it.";
    case PortFault::NotSerial:
        return out + "not a serial port.";
    case PortFault::HungUp:
        return out + "the device is there but does not answer (was its cable pulled?).";
    case PortFault::BootMonitor:
        if (HasFirmwareImage())
            return out + "the programmer waits in its boot monitor; giving it its firmware failed.";
        return out + "the programmer waits in its boot monitor for its firmware, and this build of Vexa carries "
                     "none (build it with the firmware image that came with the programmer: "
                     "cmake -DVEXA_FIRMWARE_IMAGE=<image>).";
    // Leaves the switch for the closing return, which adds the system's own text for err.
    case PortFault::Other:
        break;
    }
    return out + "cannot be opened (" + std::strerror(probe.err) + ").";
}

// TellPortFaults adds this once, after the lines of the ports tried, and keeps it out of
// PortReport.
std::string PortAdvice()
{
    return "Choose the programmer's port in Settings (Software Options, Communication port), or start Vexa with "
           "-Demo to try every operation without a programmer.";
}
