#pragma once

#include <cstddef>
#include <string>

#include "config.h"
#include "fault.h"
#include "line.h"
#include "transcript.h"

namespace vxsim {

// What a state machine works with while it takes one host byte.
struct Context {
    Time now{};             // when the byte is taken
    std::size_t record = 0; // the byte's transcript index
    int command = -1;       // set by the machine: the packet the byte belongs to
    Time late{};            // how much later than it would any answer to this byte comes
    Line& line;
    Transcript& log;
    FaultBook& faults;
    const Config& config;

    void Anomaly(const std::string& text) const { log.AddEvent(now, EventKind::Anomaly, text); }
    void Note(EventKind kind, const std::string& text) const { log.AddEvent(now, kind, text); }
};

}  // namespace vxsim
