#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "platform/clock.h"

namespace pl {

// Line-error flags, with the values of the Win32 comm error bits that the
// callers test.
namespace LineError {
inline constexpr std::uint32_t RxOverflow = 0x01;  // the receive buffer overflowed
inline constexpr std::uint32_t Overrun = 0x02;     // the hardware lost a character
inline constexpr std::uint32_t Parity = 0x04;
inline constexpr std::uint32_t Frame = 0x08;
inline constexpr std::uint32_t Break = 0x10;
}  // namespace LineError

// Parity and stop-bit codes as the Win32 line state numbers them.
enum class Parity : std::uint8_t { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class StopBits : std::uint8_t { One = 0, OneAndHalf = 1, Two = 2 };

// Everything that is set on a line. A line is always raw: bytes pass both
// ways unchanged, whatever their value, except the two flow characters while
// output flow control is on.
struct LineSettings {
    std::uint32_t baud = 9600;
    Parity parity = Parity::None;
    std::uint8_t dataBits = 8;
    StopBits stopBits = StopBits::One;
    // XON/XOFF on output: the far side may stop and restart our sending.
    // There is never flow control on input.
    bool outputFlow = false;
    std::uint8_t xonChar = 0x11;
    std::uint8_t xoffChar = 0x13;

    bool operator==(const LineSettings&) const = default;
};

// True for settings that a line can take: 5 to 8 data bits, a known parity,
// one or two stop bits and a rate above 0.
bool Supported(const LineSettings& settings);

enum class Queue { Input, Output, Both };

// One open serial line. No call waits longer than it is told to; a failed
// call leaves errno as the system (or the fake) set it, so that the caller
// can say why.
class SerialLine {
public:
    virtual ~SerialLine() = default;

    // The line state in force; false when the device no longer answers.
    [[nodiscard]] virtual bool GetSettings(LineSettings& out) = 0;
    // Builds the whole line state from the settings (nothing is inherited);
    // false (EINVAL) for settings the line cannot take.
    [[nodiscard]] virtual bool Apply(const LineSettings& settings) = 0;

    // Bytes received and not yet read; -1 when the query fails.
    virtual int InQueue() = 0;
    // Bytes written and not yet sent; -1 when the query fails.
    virtual int OutQueue() = 0;
    // True when nothing waits to be sent and nothing holds output back.
    virtual bool OutputDone() = 0;
    // Waits for the bytes the system has handed to the hardware; returns at
    // once while output flow control is on (the far side could hold them
    // forever).
    virtual void Drain() = 0;

    // Never wait: the bytes moved, 0 when none could move, -1 on failure.
    [[nodiscard]] virtual int Read(std::span<std::uint8_t> into) = 0;
    [[nodiscard]] virtual int Write(std::span<const std::uint8_t> from) = 0;

    // Wait at most ms for input to arrive or for room to write. A line that
    // has failed or hung up lets at most 1 ms pass, so a caller that loops
    // on these never spins.
    virtual void WaitInput(std::uint32_t ms) = 0;
    virtual void WaitOutput(std::uint32_t ms) = 0;

    // Discards what waits in the queue(s).
    [[nodiscard]] virtual bool Purge(Queue which) = 0;
    // The line-error flags (LineError) that arose since the last call; 0 on
    // a line that keeps no error counts, -1 when the query fails.
    virtual int TakeErrors() = 0;

    // Closes the line; what has not been sent yet is dropped. Closing a
    // closed line answers true.
    [[nodiscard]] virtual bool Close() = 0;
};

// Opens COM port com (from 1) with the settings; null when it cannot, with
// errno saying why (ENOENT when no device is known by that number).
using LineOpener = std::function<std::unique_ptr<SerialLine>(unsigned com, const LineSettings& settings)>;

// Waits, in steps of 1 ms, until every byte written has left the line or the
// deadline (on clock) has passed; true when they have.
bool WaitSent(SerialLine& line, Clock& clock, std::uint64_t deadline);

}  // namespace pl
