#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine.h"
#include "platform/clock.h"
#include "platform/serial_line.h"

namespace vxsim {

// The simulated programmer joined straight to the host's serial layer, with no pseudo-terminal
// between: the host opens lines on the wire (Opener) and the programmer runs on the host's own
// manual clock. Time moves only while the host waits (1 ms per wait), so every time-out can be
// measured to the millisecond. The line keeps the host's flow control: with XON/XOFF on, the
// programmer's XOFF 0x20 holds the host's writes until its XON 0x10.
class SimWire {
public:
    SimWire(Config config, pl::ManualClock& clock);
    SimWire(const SimWire&) = delete;
    SimWire& operator=(const SimWire&) = delete;

    // Opens a line to the programmer, whatever the COM number.
    pl::LineOpener Opener();

    Engine& Programmer() { return Engine_; }
    const Transcript& Log() const { return Engine_.Log(); }
    // Line errors (pl::LineError) that the host's next error query reports.
    void AddErrors(std::uint32_t flags) { Errors_ |= flags; }
    // The host's writes, in order: how many bytes, and the clock when they went.
    struct Write {
        std::size_t size;
        std::uint64_t at;
        bool operator==(const Write&) const = default;
    };
    const std::vector<Write>& Writes() const { return Writes_; }
    std::vector<std::size_t> WriteSizes() const;
    std::uint64_t LastWriteAt() const { return Writes_.empty() ? 0 : Writes_.back().at; }
    // How often the programmer's XOFF held the host's output.
    std::size_t Holds() const { return Holds_; }
    bool HostOpen() const { return Open_; }

private:
    class Line;
    friend class Line;

    Time Now() const;
    // Runs the programmer up to now and moves its answers to the host's input.
    void Pump();
    void Show(bool open);

    Engine Engine_;
    pl::ManualClock& Clock_;
    pl::LineSettings Settings_;
    std::deque<std::uint8_t> In_;
    bool Held_ = false;
    bool Open_ = false;
    std::uint32_t Errors_ = 0;
    std::vector<Write> Writes_;
    std::size_t Holds_ = 0;
};

}  // namespace vxsim
