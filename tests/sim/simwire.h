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
// programmer's XOFF 0x20 holds the host's writes until its XON 0x10. One line is open at a
// time, as on a real port: a second open fails (EBUSY) until the first is closed or dropped.
class SimWire {
public:
    SimWire(Config config, pl::ManualClock& clock);
    SimWire(const SimWire&) = delete;
    SimWire& operator=(const SimWire&) = delete;

    // Opens a line to the programmer on any COM number, or only on COM `only` when it is
    // given (ENOENT for the others).
    pl::LineOpener Opener(unsigned only = 0);

    Engine& Programmer() { return Engine_; }
    const Transcript& Log() const { return Engine_.Log(); }
    // Line errors (pl::LineError) that the host's next error query reports.
    void AddErrors(std::uint32_t flags) { Errors_ |= flags; }
    // The host's next change of its line to this speed fails (EIO), as on an adapter that
    // stops answering for a moment; the one after it works.
    void RefuseSpeed(std::uint32_t baud) { RefusedBaud_ = baud; }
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
    // Whether the host holds a line open now, and how often it opened one.
    bool HostOpen() const { return Open_ != nullptr; }
    int Opens() const { return Opens_; }
    // The boot monitor requests of the given kind that came in.
    std::size_t Requests(MonitorRequest request) const;
    // Lets the clock run, a millisecond at a time, until `done` holds for the programmer (its
    // answers meanwhile reach the open line); false once `limitMs` have passed without it.
    bool RunUntil(const std::function<bool(const Engine&)>& done, std::uint64_t limitMs);

private:
    class Line;
    friend class Line;

    Time Now() const;
    // Runs the programmer up to now and moves its answers to the open line's input.
    void Pump();
    void Show();
    void Closed(Line* line);

    Engine Engine_;
    pl::ManualClock& Clock_;
    pl::LineSettings Settings_;
    std::deque<std::uint8_t> In_;
    Line* Open_ = nullptr;
    int Opens_ = 0;
    bool Held_ = false;
    std::uint32_t Errors_ = 0;
    std::uint32_t RefusedBaud_ = 0;
    std::vector<Write> Writes_;
    std::size_t Holds_ = 0;
};

}  // namespace vxsim
