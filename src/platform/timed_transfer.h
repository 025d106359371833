#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/serial_line.h"

namespace pl {

// What one pass of a timed transfer did.
enum class Pass {
    Moved,   // some bytes moved; more are to come
    Idle,    // nothing could move: wait for the line
    Retry,   // the pass failed; try again a moment later
    Done,    // the transfer is complete
    Failed,  // the transfer cannot go on
};

// What an idle pass waits for.
enum class Await { Input, Room };

// The deadline loop of every timed read and write: runs passes until one
// answers Done or Failed or until a pass has started at or after the
// deadline (milliseconds on clock); at least one pass runs. After an idle
// pass it waits on the line until input (or room to write) comes, at most
// until the deadline; after a failed pass it lets 1 ms pass. Answers what the
// last pass did.
Pass RunPasses(SerialLine& line, Clock& clock, std::uint64_t deadline, Await await,
               const std::function<Pass()>& pass);

}  // namespace pl
