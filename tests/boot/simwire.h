#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine.h"
#include "platform/serial_line.h"

// The simulated programmer behind the serial lines of the host, on one manual clock: every
// line call that looks for input lets the programmer run up to now, so the boot library's
// time-outs of seconds pass in no time. One port, COM kPort, is there; a second open of it
// while it is open fails (EBUSY), as on a real port.
class SimWire {
public:
    static constexpr unsigned kPort = 3;

    explicit SimWire(vxsim::Config config);

    pl::LineOpener Opener();
    pl::ManualClock& Clock() { return Clock_; }
    const vxsim::Engine& Engine() const { return Engine_; }
    // Times the port was opened, and whether it is open now.
    int Opens() const { return Opens_; }
    bool PortOpen() const { return Open_ != nullptr; }
    // The monitor requests of the given kind that came in.
    std::size_t Requests(vxsim::MonitorRequest request) const;

private:
    class Line;

    vxsim::Time Now() const;
    void SetHost(const pl::LineSettings* settings);
    void Pump();

    pl::ManualClock Clock_;
    vxsim::Engine Engine_;
    Line* Open_ = nullptr;
    int Opens_ = 0;
};
