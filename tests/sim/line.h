#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "simtypes.h"

namespace vxsim {

// The programmer's end of the serial line: its own speed, the line time of each byte when
// pacing is on, and the queue of bytes it is sending. Knows nothing of commands.
class Line {
public:
    Line(std::uint32_t baud, bool pacing) : Baud_(baud), Pacing_(pacing) {}

    std::uint32_t Baud() const { return Baud_; }

    // The line time at which a host byte that the simulator read at `readAt` is complete.
    Time Arrival(Time readAt, std::uint32_t hostBaud);

    // Who queued a byte: the machine and the packet it answers.
    struct Origin {
        Machine machine = Machine::Firmware;
        int command = -1;
    };
    // Queues a byte to go out no earlier than `notBefore`, after everything queued before.
    void Queue(Time notBefore, std::uint8_t b, std::uint8_t flags, Origin origin);
    // Queues a flow-control byte ahead of everything but earlier flow-control bytes.
    void QueueFlow(Time notBefore, std::uint8_t b, Origin origin);
    // Changes the own speed once everything queued so far has gone out.
    void QueueSpeed(std::uint32_t baud);

    // What went out by `now`: bytes in order, and speed changes where they happened.
    struct Item {
        bool isSpeed = false;
        std::uint32_t baud = 0;   // the new speed, or the speed a byte went out at
        std::uint8_t value = 0;   // a byte
        std::uint8_t flags = 0;
        Origin origin;
        Time at{};                // when it is complete on the line
    };
    std::vector<Item> Release(Time now);

    bool Empty() const { return Queue_.empty(); }
    // True while a speed change waits in the queue.
    bool SpeedPending() const;

    // What a byte sent at one speed turns into at another: a fixed scramble that changes every byte.
    static std::uint8_t Scramble(std::uint8_t b);

private:
    struct Pending {
        Time notBefore{};
        Item item;
    };
    std::uint32_t Baud_;
    bool Pacing_;
    Time InFree_{};   // end of the last host byte on the line
    Time OutFree_{};  // end of the last own byte on the line
    std::deque<Pending> Queue_;
};

}  // namespace vxsim
