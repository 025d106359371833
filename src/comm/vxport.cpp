#include "vxport.h"

#include <algorithm>

#include "platform/timed_transfer.h"
#include "platform/tty_line.h"
#include "vxcommll.h"

namespace {

constexpr std::uint16_t kLineCode[4] = {0, 0, 9, 0};

// The settings of a port just opened.
constexpr pl::LineSettings kOpenSettings{9600, pl::Parity::None, 8, pl::StopBits::One, false, 0x11, 0x13};

}  // namespace

int VXPortDriver::PortOpen(std::uint32_t key, std::uint32_t portIdx, VXLineCode lineCode,
                           std::uint32_t rxQueue, std::uint32_t txQueue)
{
    if (!std::equal(lineCode.begin(), lineCode.end(), kLineCode))
        return portBadLineCode;
    if (Table_.Contains(key))
        return portKeyInUse;
    // Index 0xFFFFFFFF names COM 0, which no device has.
    auto line = Open_(portIdx + 1, kOpenSettings);
    if (!line)
        return portSysError;
    pl::SerialLine* handle = line.get();
    Table_.Add(VXPortTableElement(key, VXPortTableValue(std::move(line)), kOpenSettings));
    Table_.SetRxQueue(key, rxQueue);
    Table_.SetTxQueue(key, txQueue);
    return handle->Purge(pl::Queue::Both) ? portOk : portSysError;
}

int VXPortDriver::PortClose(std::uint32_t key)
{
    pl::SerialLine* line = Table_.HandleOf(key);
    if (!line)
        return portOk;
    if (!line->Close())
        return portFailed;
    Table_.Remove(key);
    return portOk;
}

int VXPortDriver::PortRead(std::uint32_t key, std::uint32_t count, std::uint8_t* buffer)
{
    pl::SerialLine* line = Table_.HandleOf(key);
    if (!line)
        return portFailed;
    if (Timeout_ == 0 || count == 0)
        return 0;
    const std::uint64_t deadline = Clock_.NowMs() + Timeout_;
    std::uint32_t missing = count;
    // Only bytes already queued are read, never more than are missing; a
    // failed count or read takes nothing in its pass.
    static_cast<void>(pl::RunPasses(*line, Clock_, deadline, pl::Await::Input, [&] {
        const int queued = line->InQueue();
        if (queued == 0)
            return pl::Pass::Idle;
        if (queued < 0)
            return pl::Pass::Retry;
        const int got = line->Read({buffer + (count - missing), std::min<std::uint32_t>(queued, missing)});
        if (got <= 0)
            return pl::Pass::Retry;
        missing -= static_cast<std::uint32_t>(got);
        return missing == 0 ? pl::Pass::Done : pl::Pass::Moved;
    }));
    return static_cast<int>(count - missing);
}

int VXPortDriver::PortWrite(std::uint32_t key, std::uint32_t count, const std::uint8_t* buffer)
{
    pl::SerialLine* line = Table_.HandleOf(key);
    if (!line)
        return portFailed;
    if (Timeout_ == 0 || count == 0)
        return 0;
    const std::uint32_t txQueue = Table_.TxQueueOf(key);
    const std::uint64_t deadline = Clock_.NowMs() + Timeout_;
    std::uint32_t remaining = count;
    // Each pass writes at most the room left in the transmit queue (a failed
    // count is taken as an empty queue).
    static_cast<void>(pl::RunPasses(*line, Clock_, deadline, pl::Await::Room, [&] {
        const int queued = line->OutQueue();
        const std::uint32_t waiting = queued < 0 ? 0 : static_cast<std::uint32_t>(queued);
        if (waiting >= txQueue)
            return pl::Pass::Retry;
        const int put = line->Write({buffer + (count - remaining), std::min(txQueue - waiting, remaining)});
        if (put <= 0)
            return put == 0 ? pl::Pass::Idle : pl::Pass::Retry;
        remaining -= static_cast<std::uint32_t>(put);
        return remaining == 0 ? pl::Pass::Done : pl::Pass::Moved;
    }));
    // Return only once the bytes have left, as a synchronous write does: the
    // protocol's pauses after a write (the 20 ms after the first bytes of a
    // block, the drain after a packet) are measured from there.
    if (remaining != count)
        static_cast<void>(pl::WaitSent(*line, Clock_, deadline));
    return static_cast<int>(count - remaining);
}

int VXPortDriver::PortSetTimeout(std::uint32_t, std::uint32_t ticks)
{
    // ticks × 1000 / 18, as the product with the double 1000 / 18 truncates.
    const std::uint64_t ms = std::uint64_t{ticks} * 1000 / 18;
    Timeout_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, UINT32_MAX));
    return portOk;
}

int VXPortDriver::PortSetLine(std::uint32_t key, std::uint32_t baud, std::uint8_t parity, std::uint8_t dataBits,
                              std::uint8_t stopBits, std::uint16_t handshake)
{
    pl::SerialLine* line = Table_.HandleOf(key);
    if (!line)
        return portFailed;
    pl::LineSettings s;
    if (!line->GetSettings(s))
        return portSysError;
    s.baud = baud;
    s.parity = static_cast<pl::Parity>(parity);
    s.dataBits = dataBits;
    s.stopBits = static_cast<pl::StopBits>(stopBits);
    if (handshake == 4)
        s.outputFlow = false;
    else if (handshake == 5)
        s.outputFlow = true;
    else if (handshake < 16)
        return portBadHandshake;
    return line->Apply(s) ? portOk : portLineRefused;
}

int VXPortDriver::PortSetFlowChars(std::uint32_t key, std::uint8_t xoff, std::uint8_t xon)
{
    pl::SerialLine* line = Table_.HandleOf(key);
    pl::LineSettings s;
    if (!line || !line->GetSettings(s))
        return portFailed;
    s.xoffChar = xoff;
    s.xonChar = xon;
    return line->Apply(s) ? portOk : portFailed;
}

int VXPortDriver::PortPurgeInput(std::uint32_t key)
{
    pl::SerialLine* line = Table_.HandleOf(key);
    return line && line->Purge(pl::Queue::Input) ? portOk : portFailed;
}

int VXPortDriver::PortPurgeOutput(std::uint32_t key)
{
    pl::SerialLine* line = Table_.HandleOf(key);
    return line && line->Purge(pl::Queue::Output) ? portOk : portFailed;
}

int VXPortDriver::PortInQueue(std::uint32_t key)
{
    pl::SerialLine* line = Table_.HandleOf(key);
    return line ? line->InQueue() : portFailed;
}

int VXPortDriver::PortOutQueue(std::uint32_t key)
{
    pl::SerialLine* line = Table_.HandleOf(key);
    return line ? line->OutQueue() : portFailed;
}

int VXPortDriver::PortInEmpty(std::uint32_t key)
{
    return PortInQueue(key) == 0 ? 1 : 0;
}

int VXPortDriver::PortOutEmpty(std::uint32_t key)
{
    return PortOutQueue(key) == 0 ? 1 : 0;
}

int VXPortDriver::PortOutputDone(std::uint32_t key)
{
    pl::SerialLine* line = Table_.HandleOf(key);
    if (!line)
        return portFailed;
    return line->OutputDone() ? 1 : 0;
}

int VXPortDriver::PortLineErrors(std::uint32_t key)
{
    pl::SerialLine* line = Table_.HandleOf(key);
    return line ? line->TakeErrors() : portFailed;
}

int VXPortDriver::PortIsFree(std::uint32_t key)
{
    return Table_.Contains(key) ? 0 : 1;
}

int VXPortDriver::PortWait(std::uint32_t, std::uint32_t ms)
{
    const std::uint64_t end = Clock_.NowMs() + ms;
    for (std::uint64_t now = Clock_.NowMs(); now < end; now = Clock_.NowMs())
        Clock_.SleepMs(1);
    return portOk;
}

int VXPortDriver::PortSetBaud(std::uint32_t key, std::uint32_t baud)
{
    pl::SerialLine* line = Table_.HandleOf(key);
    if (!line)
        return portFailed;
    pl::LineSettings s;
    if (!line->GetSettings(s))
        return portSysError;
    s.baud = baud;
    return line->Apply(s) ? portOk : portSysError;
}

int VXPortDriver::PortGetBaud(std::uint32_t key)
{
    pl::SerialLine* line = Table_.HandleOf(key);
    pl::LineSettings s;
    if (!line || !line->GetSettings(s))
        return portFailed;
    return static_cast<int>(std::min<std::uint32_t>(s.baud, INT32_MAX));
}

VXPortDriver& PortDriver()
{
    static VXPortDriver driver(CommClock(), pl::OpenComLine);
    return driver;
}

int PortOpen(std::uint32_t key, std::uint32_t portIdx, VXLineCode lineCode, std::uint32_t rxQueue,
             std::uint32_t txQueue)
{
    return PortDriver().PortOpen(key, portIdx, lineCode, rxQueue, txQueue);
}
int PortClose(std::uint32_t key) { return PortDriver().PortClose(key); }
int PortRead(std::uint32_t key, std::uint32_t count, std::uint8_t* buffer)
{
    return PortDriver().PortRead(key, count, buffer);
}
int PortWrite(std::uint32_t key, std::uint32_t count, const std::uint8_t* buffer)
{
    return PortDriver().PortWrite(key, count, buffer);
}
int PortSetTimeout(std::uint32_t key, std::uint32_t ticks) { return PortDriver().PortSetTimeout(key, ticks); }
int PortSetLine(std::uint32_t key, std::uint32_t baud, std::uint8_t parity, std::uint8_t dataBits,
                std::uint8_t stopBits, std::uint16_t handshake)
{
    return PortDriver().PortSetLine(key, baud, parity, dataBits, stopBits, handshake);
}
int PortSetFlowChars(std::uint32_t key, std::uint8_t xoff, std::uint8_t xon)
{
    return PortDriver().PortSetFlowChars(key, xoff, xon);
}
int PortPurgeInput(std::uint32_t key) { return PortDriver().PortPurgeInput(key); }
int PortPurgeOutput(std::uint32_t key) { return PortDriver().PortPurgeOutput(key); }
int PortInQueue(std::uint32_t key) { return PortDriver().PortInQueue(key); }
int PortOutQueue(std::uint32_t key) { return PortDriver().PortOutQueue(key); }
int PortInEmpty(std::uint32_t key) { return PortDriver().PortInEmpty(key); }
int PortOutEmpty(std::uint32_t key) { return PortDriver().PortOutEmpty(key); }
int PortOutputDone(std::uint32_t key) { return PortDriver().PortOutputDone(key); }
int PortLineErrors(std::uint32_t key) { return PortDriver().PortLineErrors(key); }
int PortIsFree(std::uint32_t key) { return PortDriver().PortIsFree(key); }
int PortWait(std::uint32_t key, std::uint32_t ms) { return PortDriver().PortWait(key, ms); }
int PortSetBaud(std::uint32_t key, std::uint32_t baud) { return PortDriver().PortSetBaud(key, baud); }
int PortGetBaud(std::uint32_t key) { return PortDriver().PortGetBaud(key); }
