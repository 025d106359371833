#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "config.h"
#include "fault.h"
#include "firmware.h"
#include "line.h"
#include "memory.h"
#include "monitor.h"
#include "transcript.h"

namespace vxsim {

// The whole programmer without its pseudo-terminal: the line model, the firmware and the boot
// monitor, its memory and the transcript. Single-threaded and driven by the caller's clock,
// so that it can be tested byte by byte.
class Engine {
public:
    explicit Engine(Config config);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The host's line settings as last seen; changes are recorded.
    void SetHostLine(const HostLine& line, Time now);
    // Bytes the host sent, read at `now`.
    void Received(std::span<const std::uint8_t> bytes, Time now);
    // ... written while the host had either its present line or `earlier`: a reader that looks
    // at the host's line only now and then cannot tell whether a change came before or after
    // the bytes, so each byte is taken at whichever of the two speeds the programmer listens at.
    void Received(std::span<const std::uint8_t> bytes, Time now, const HostLine& earlier);
    // Runs the programmer up to `now`; answers the bytes that reach the line by then.
    std::vector<std::uint8_t> Advance(Time now);

    // How late the next taking-in of the host's bytes, or the next answer, comes: 0 unless
    // lateness is on (Config::lateSeed).
    Time Lateness();

    // Host bytes received so far.
    std::size_t ReceivedCount() const { return ReceivedCount_; }
    // True when every host byte received has been taken.
    bool InputTaken() const { return Input_.empty(); }
    // True when, besides, nothing is waiting to be sent.
    bool Idle() const { return Input_.empty() && Line_.Empty(); }

    void AddFault(const Fault& f) { Faults_.Add(f); }
    const Transcript& Log() const { return Log_; }
    DeviceMemory& Memory() { return Memory_; }
    const DeviceMemory& Memory() const { return Memory_; }
    const Firmware& FirmwareState() const { return Firmware_; }
    const Monitor& MonitorState() const { return Monitor_; }
    Machine Active() const { return Active_; }
    std::uint32_t Baud() const { return Line_.Baud(); }
    const HostLine& Host() const { return Host_; }

private:
    struct Incoming {
        std::uint8_t value = 0;
        Time at{};
        std::size_t record = 0;
    };

    Context MakeContext(Time now, std::size_t record);
    // Whether the programmer, at its present speed, understands the byte; marks it in the log.
    bool Understood(const Incoming& in, Time t);

    void StartFirmware(Time now);
    void CheckFlow(Time now);
    std::size_t Backlog(Time now) const;
    std::vector<std::uint8_t> Release(Time now);

    Config Config_;
    Transcript Log_;
    FaultBook Faults_;
    DeviceMemory Memory_;
    Line Line_;
    Firmware Firmware_;
    Monitor Monitor_;
    Machine Active_;
    HostLine Host_;
    bool HostSeen_ = false;
    std::deque<Incoming> Input_;
    Time ReadyAt_{};
    std::optional<std::mt19937> Late_;
    std::size_t ReceivedCount_ = 0;
    bool XoffSent_ = false;
    bool InGarbage_ = false;
    bool InScramble_ = false;
    bool InLost_ = false;
};

}  // namespace vxsim
