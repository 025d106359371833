#pragma once

// The serial-port driver: opens, sets up, reads, writes, purges and closes
// COM ports by a key that its caller chooses, with time-outs, and answers
// integer result codes; it never throws. Waiting polls the port or sleeps in
// steps of 1 ms.

#include <cstdint>
#include <span>

#include "platform/clock.h"
#include "platform/serial_line.h"
#include "vxexport.h"
#include "vxporttab.h"

// Result codes beyond the counts that queries answer.
enum : int {
    portOk = 0,
    portFailed = -1,        // key not open, or a purge, close, query or flow-character change failed
    portSysError = 7,       // the device could not be opened or set up, or its line state not read
    portLineRefused = 13,   // the new line settings could not be applied
    portBadLineCode = 31,
    portBadHandshake = 32,
    portKeyInUse = 101,
};

// The four words that describe a port's line; only 0, 0, 9, 0 is known.
using VXLineCode = std::span<const std::uint16_t, 4>;

// One driver: its port table, its time-out, the clock its deadlines run on
// and how it opens a COM port. The library holds one (PortDriver()); tests
// build their own over fake lines and a manual clock.
class VX_EXPORT VXPortDriver {
public:
    VXPortDriver(pl::Clock& clock, pl::LineOpener open) : Clock_(clock), Open_(std::move(open)) {}

    // Opens COM port portIdx + 1 at 9600 baud, 8 data bits, no parity, one
    // stop bit, no flow control, DTR and RTS off, and purges it. When the
    // device cannot be opened (7) errno says why; when only the purge fails
    // (7) the key stays open and the caller closes it.
    [[nodiscard]] int PortOpen(std::uint32_t key, std::uint32_t portIdx, VXLineCode lineCode, std::uint32_t rxQueue,
                 std::uint32_t txQueue);
    // A key that is not open answers 0.
    [[nodiscard]] int PortClose(std::uint32_t key);
    // Up to count bytes within the driver time-out; the count moved, or -1
    // for a key that is not open. Nothing moves while the time-out is 0. A
    // write returns once the bytes have left the line or the time-out is up.
    [[nodiscard]] int PortRead(std::uint32_t key, std::uint32_t count, std::uint8_t* buffer);
    [[nodiscard]] int PortWrite(std::uint32_t key, std::uint32_t count, const std::uint8_t* buffer);
    // The driver time-out, for every port and both directions, becomes
    // ticks of 1/18 s (truncated to whole milliseconds).
    [[nodiscard]] int PortSetTimeout(std::uint32_t key, std::uint32_t ticks);
    // Parity and stop bits are the Win32 codes; handshake 4 switches
    // XON/XOFF on output off, 5 on, 16 and above leave it as it is.
    [[nodiscard]] int PortSetLine(std::uint32_t key, std::uint32_t baud, std::uint8_t parity, std::uint8_t dataBits,
                    std::uint8_t stopBits, std::uint16_t handshake);
    [[nodiscard]] int PortSetFlowChars(std::uint32_t key, std::uint8_t xoff, std::uint8_t xon);
    [[nodiscard]] int PortPurgeInput(std::uint32_t key);
    [[nodiscard]] int PortPurgeOutput(std::uint32_t key);
    [[nodiscard]] int PortInQueue(std::uint32_t key);
    [[nodiscard]] int PortOutQueue(std::uint32_t key);
    [[nodiscard]] int PortInEmpty(std::uint32_t key);
    [[nodiscard]] int PortOutEmpty(std::uint32_t key);
    // 1 when everything written has left and nothing holds output back.
    [[nodiscard]] int PortOutputDone(std::uint32_t key);
    // The line errors (LineError flags) that arose since the last call; the
    // queries above never take them.
    [[nodiscard]] int PortLineErrors(std::uint32_t key);
    [[nodiscard]] int PortIsFree(std::uint32_t key);
    [[nodiscard]] int PortWait(std::uint32_t key, std::uint32_t ms);
    [[nodiscard]] int PortSetBaud(std::uint32_t key, std::uint32_t baud);
    [[nodiscard]] int PortGetBaud(std::uint32_t key);

    const VXPortTable& Table() const { return Table_; }

private:
    pl::Clock& Clock_;
    pl::LineOpener Open_;
    VXPortTable Table_;
    std::uint32_t Timeout_ = 0;  // ms; 0 until the first PortSetTimeout
};

// The communication library's driver: real COM ports, the steady clock.
VX_EXPORT VXPortDriver& PortDriver();

// The driver functions of the communication library, on PortDriver().
[[nodiscard]] VX_EXPORT int PortOpen(std::uint32_t key, std::uint32_t portIdx, VXLineCode lineCode, std::uint32_t rxQueue,
                       std::uint32_t txQueue);
[[nodiscard]] VX_EXPORT int PortClose(std::uint32_t key);
[[nodiscard]] VX_EXPORT int PortRead(std::uint32_t key, std::uint32_t count, std::uint8_t* buffer);
[[nodiscard]] VX_EXPORT int PortWrite(std::uint32_t key, std::uint32_t count, const std::uint8_t* buffer);
[[nodiscard]] VX_EXPORT int PortSetTimeout(std::uint32_t key, std::uint32_t ticks);
[[nodiscard]] VX_EXPORT int PortSetLine(std::uint32_t key, std::uint32_t baud, std::uint8_t parity, std::uint8_t dataBits,
                          std::uint8_t stopBits, std::uint16_t handshake);
[[nodiscard]] VX_EXPORT int PortSetFlowChars(std::uint32_t key, std::uint8_t xoff, std::uint8_t xon);
[[nodiscard]] VX_EXPORT int PortPurgeInput(std::uint32_t key);
[[nodiscard]] VX_EXPORT int PortPurgeOutput(std::uint32_t key);
[[nodiscard]] VX_EXPORT int PortInQueue(std::uint32_t key);
[[nodiscard]] VX_EXPORT int PortOutQueue(std::uint32_t key);
[[nodiscard]] VX_EXPORT int PortInEmpty(std::uint32_t key);
[[nodiscard]] VX_EXPORT int PortOutEmpty(std::uint32_t key);
[[nodiscard]] VX_EXPORT int PortOutputDone(std::uint32_t key);
[[nodiscard]] VX_EXPORT int PortLineErrors(std::uint32_t key);
[[nodiscard]] VX_EXPORT int PortIsFree(std::uint32_t key);
[[nodiscard]] VX_EXPORT int PortWait(std::uint32_t key, std::uint32_t ms);
[[nodiscard]] VX_EXPORT int PortSetBaud(std::uint32_t key, std::uint32_t baud);
[[nodiscard]] VX_EXPORT int PortGetBaud(std::uint32_t key);
