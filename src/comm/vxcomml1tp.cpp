// The packet transport of the programmer's protocol: command packets, fixed
// replies, result bytes after busy marks, bulk data both ways, and the line
// checks. Every wait polls the port on the protocol's clock.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "clexpt.h"
#include "platform/clock.h"
#include "platform/serial_line.h"
#include "vexabuff.h"
#include "vxassert.h"
#include "vxcommex.h"
#include "vxcomml1.h"
#include "vxport.h"

namespace {

constexpr std::uint32_t kClockTop = 0x7FFFFFFF;
// Driver time-outs in ticks of 1/18 s: 555 ms for replies, 1055 ms for bulk data.
constexpr std::uint32_t kReplyTicks = 10;
constexpr std::uint32_t kDataTicks = 19;
constexpr std::uint32_t kFirstWrite = 14;
constexpr std::uint32_t kBlock = 256;

// The steps whose data waits take longer with the device's programming time
// and whose result waits report no progress: the block programming steps
// (15 is named with them but no step has it; the lock bits are not among them).
bool IsProgramming(int id) { return id == sidPgmData || id == sidPgmConfig || id == 15 || id == sidPgmSpace6; }
// The steps whose data waits take 2 ms more a byte: the reads (7 is named
// with them but no step has it).
bool IsReading(int id)
{
    return id == 7 || id == sidReadData || id == sidReadConfig || id == sidReadSpace4 || id == sidReadSpace6;
}

}  // namespace

void clVXCommLL1::SendPacket(const VX_PACKET& packet, std::uint32_t timeout)
{
    VX_ASSERT(timeout < 32767);
    const auto slot = static_cast<std::uint32_t>(PortSlot);
    static_cast<void>(Driver.PortSetTimeout(slot, timeout / 55 + 1));
    const int put = Driver.PortWrite(slot, packet.Count, packet.Bytes);
    if (put != packet.Count)
        VX_THROW(clVXCommExpt());
    WriteLogRec(logPacket, packet.Count, packet.Bytes);
}

void clVXCommLL1::DrainOutput(std::uint32_t ms)
{
    // The driver's write has already waited for its bytes to leave; this is
    // the programmer's time to take the packet in.
    const std::uint32_t t0 = GetClock();
    Wait(ms / 2);
    const auto slot = static_cast<std::uint32_t>(PortSlot);
    for (;;) {
        if (Driver.PortOutputDone(slot) != 0)
            return;
        const std::uint32_t now = GetClock();
        const std::uint32_t elapsed = t0 <= now ? now - t0 : now + (kClockTop - t0);
        if (elapsed >= ms)
            return;
        TimeBase.SleepMs(1);
    }
}

std::uint32_t clVXCommLL1::CheckTimeout(std::uint32_t timeout, std::uint32_t t0)
{
    const std::uint32_t now = GetClock();
    const std::uint32_t elapsed = t0 <= now ? now - t0 + 1 : now + kClockTop - t0;
    if (elapsed >= timeout)
        VX_THROW(clVXCommExpt());
    return elapsed;
}

void clVXCommLL1::ReceiveReply(VX_PACKET& reply, std::uint32_t timeout, const clAdrs& address, std::uint32_t count)
{
    const int id = CurSeqID.GetValue();
    if (id == sidChkSum || (id == sidVerify && AlgId == 0x58))
        PushProgressOn();
    else
        PushProgressOff();
    Progress(0, address);
    const auto slot = static_cast<std::uint32_t>(PortSlot);
    static_cast<void>(Driver.PortSetTimeout(slot, kReplyTicks));
    MultiTaskEn = 0;
    const std::uint32_t t0 = GetClock();
    // The reply is read only once all of it has come; a failed count keeps
    // the wait going.
    for (;;) {
        const int queued = Driver.PortInQueue(slot);
        const std::uint32_t el = CheckTimeout(timeout, t0);
        Progress(100.0 * el / timeout, address + static_cast<std::uint16_t>(std::uint64_t{count} * el / timeout));
        if (queued >= static_cast<int>(reply.Count))
            break;
        TimeBase.SleepMs(1);
    }
    MultiTaskEn = 1;
    std::array<std::uint8_t, 257> got{};
    const int read = Driver.PortRead(slot, reply.Count, got.data());
    CheckLineErrors();
    if (read == -1)
        VX_THROW(clXIntrErr(""));
    if (read != reply.Count)
        VX_THROW(clVXCommExpt());
    std::memcpy(reply.Bytes, got.data(), std::min<std::size_t>(reply.Count, sizeof reply.Bytes));
    WriteLogRec(logReply, reply.Count, reply.Bytes);
    Progress(100, count ? address + (count - 1) : address);
    PopProgress();
}

void clVXCommLL1::WaitResult(VX_PACKET& reply, std::uint32_t timeout, const clAdrs& address, std::uint32_t count,
                             bool restartAtFull)
{
    const bool pushed = IsProgramming(CurSeqID.GetValue());
    if (pushed)
        PushProgressOff();
    const auto slot = static_cast<std::uint32_t>(PortSlot);
    static_cast<void>(Driver.PortSetTimeout(slot, kReplyTicks));
    Progress(0, address);
    std::uint32_t t0 = GetClock();
    std::uint16_t marks = 0;
    double base = 0;
    for (;;) {
        std::array<std::uint8_t, 257> got{};
        const int read = Driver.PortRead(slot, 1, got.data());
        CheckLineErrors();
        if (read == -1)
            VX_THROW(clVXCommExpt());
        if (read == 1) {
            reply.Bytes[0] = got[0];
            if (got[0] != resBusy)
                break;
            // A busy mark stands for 1024 bytes done. It is never the result,
            // also once the progress stands at 100 %.
            ++marks;
            WriteLogRec(logBusy, 0, nullptr);
            if (restartAtFull && GetOverall() >= 100.0) {
                restartAtFull = false;
                t0 = GetClock();
            }
            const std::uint32_t el = CheckTimeout(timeout, t0);
            base = count ? std::max(0.0, std::trunc(double(timeout) / count * 1024 * marks) - el) : 0.0;
        }
        const std::uint32_t el = CheckTimeout(timeout, t0);
        const double fraction = std::min(1.0, (el + base) / timeout);
        Progress(fraction * 100, address + static_cast<std::uint16_t>(count * fraction));
    }
    Progress(100, count ? address + (count - 1) : address);
    WriteLogRec(logResult, 1, reply.Bytes);
    if (pushed)
        PopProgress();
}

int clVXCommLL1::SendData(const VX_PACKET& packet, std::uint32_t packetTimeout, const clAdrs& start,
                          const clAdrs& stop, const clHugeBuffer<unsigned char>& buf, std::uint32_t timeout)
{
    // GetCode only reads the image; it is not const because it locks it.
    auto& source = const_cast<clHugeBuffer<unsigned char>&>(buf);
    const bool small = IsDelaySmallBuf() && PgmModeEn == 0;
    const std::uint32_t chunk = small ? kFirstWrite : kBlock;
    const std::uint32_t total = stop - start + 1;
    if (IsProgramming(CurSeqID.GetValue()))
        timeout += static_cast<std::uint32_t>((PgmTime >> 1) * total) / 500;
    int result = ReportProgress(0, start) ? 1 : 0;

    std::array<std::uint8_t, kBlock> block{};
    const auto blockAt = [&](const clAdrs& at) {
        const std::uint32_t len = std::min<std::uint32_t>(kBlock, stop - at + 1);
        source.GetCode(at, at + (len - 1), block.data());
        return len;
    };
    std::uint32_t blockLen = start <= stop ? blockAt(start) : 0;
    SendPacket(packet, packetTimeout);
    const std::uint32_t t0 = GetClock();
    const auto slot = static_cast<std::uint32_t>(PortSlot);
    static_cast<void>(Driver.PortSetTimeout(slot, kDataTicks));

    clAdrs at = start;
    bool firstWrite = true;
    std::uint16_t sent = 0;
    double lastReported = 0;
    while (at <= stop) {
        std::uint32_t written = 0;
        while (written < blockLen) {
            const std::uint32_t ask =
                written == 0 ? std::min(blockLen, kFirstWrite) : std::min(blockLen - written, chunk);
            const int put = Driver.PortWrite(slot, ask, block.data() + written);
            if (put == -1)
                VX_THROW(clVXCommExpt());
            written += static_cast<std::uint32_t>(put);
            if (firstWrite && ask == kFirstWrite)
                static_cast<void>(Driver.PortWait(slot, 20));
            else if (!firstWrite && small && written < blockLen)
                static_cast<void>(Driver.PortWait(slot, (PgmTime >> 1) * static_cast<std::uint32_t>(put) / 625));
            firstWrite = false;
            static_cast<void>(CheckTimeout(timeout, t0));
        }
        at += blockLen;
        WriteLogRec(logDataOut, blockLen, block.data());
        sent = static_cast<std::uint16_t>(sent + blockLen);
        const int queued = Driver.PortOutQueue(slot);
        if (queued == -1)
            VX_THROW(clVXCommExpt());
        if (!small) {
            const double f = double(sent - queued) / total;
            if (std::ceil(f) != lastReported) {
                lastReported = f;
                if (ReportProgress(f * 100, at) == 0)
                    result = 0;
            }
        }
        // The loop ends on the block that holds the last address, also when
        // it is the last of the address space.
        if (at.GetLinear() == 0 || at > stop)
            break;
        blockLen = blockAt(at);
    }
    const std::uint8_t terminator = 0x55;
    if (Driver.PortWrite(slot, 1, &terminator) != 1)
        VX_THROW(clVXCommExpt());
    WriteLogRec(logDataOut, 1, &terminator);
    if (Driver.PortOutputDone(slot) == -1)
        VX_THROW(clVXCommExpt());
    if (ReportProgress(100, at - 1) == 0)
        result = 0;
    return result;
}

void clVXCommLL1::ReceiveData(const clAdrs& start, const clAdrs& stop, clHugeBuffer<unsigned char>& buf,
                              std::uint32_t timeout)
{
    const std::uint32_t n = stop - start + 1;
    std::vector<std::uint8_t> data(std::size_t{n} + 1);
    if (IsReading(CurSeqID.GetValue()))
        timeout += 2 * n;
    Progress(0, start);
    const auto slot = static_cast<std::uint32_t>(PortSlot);
    MultiTaskEn = 0;
    const std::uint32_t t0 = GetClock();
    // A failed count ends the wait; the read then waits on the driver.
    for (;;) {
        const int queued = Driver.PortInQueue(slot);
        const std::uint32_t have = queued < 0 ? 0 : static_cast<std::uint32_t>(queued);
        Progress(100.0 * have / n, start + have);
        static_cast<void>(CheckTimeout(timeout, t0));
        if (static_cast<std::uint32_t>(queued) >= n)
            break;
        TimeBase.SleepMs(1);
    }
    MultiTaskEn = 1;
    const int read = Driver.PortRead(slot, n, data.data());
    CheckLineErrors();
    if (read == -1)
        VX_THROW(clXIntrErr(""));
    if (static_cast<std::uint32_t>(read) != n)
        VX_THROW(clVXCommExpt());
    // Bytes that came from the programmer are not sent back to it.
    if (auto* own = dynamic_cast<clVXHugeBuffer*>(&buf))
        own->SetCodeFComm(start, start + (n - 1), data.data());
    else
        buf.SetCode(start, start + (n - 1), data.data());
    WriteLogRec(logDataIn, n, data.data());
    Progress(100, stop);
}

void clVXCommLL1::CheckLineErrors()
{
    const int errors = Driver.PortLineErrors(static_cast<std::uint32_t>(PortSlot));
    if (errors == -1 || (errors & pl::LineError::Overrun) || (errors & pl::LineError::RxOverflow) ||
        (errors & pl::LineError::Frame))
        VX_THROW(clVXCommExpt());
}

namespace {

int SetLine(VXPortDriver& driver, std::int32_t slot, const VX_SAVED_LINE& line, std::uint32_t baud,
            std::uint16_t handshake)
{
    return driver.PortSetLine(static_cast<std::uint32_t>(slot), baud, static_cast<std::uint8_t>(line.Parity),
                              static_cast<std::uint8_t>(line.DataBits), static_cast<std::uint8_t>(line.StopBits),
                              handshake);
}

}  // namespace

void clVXCommLL1::RestoreLine()
{
    if (SetLine(Driver, PortSlot, SavedLine, SavedLine.BaudRate, SavedLine.Handshake) != 0)
        VX_THROW(clVXCommExpt());
}

void clVXCommLL1::SetFlowLine()
{
    if (SetLine(Driver, PortSlot, SavedLine, SavedLine.BaudRate, 5) != 0)
        VX_THROW(clVXCommExpt());
}

void clVXCommLL1::SetLineSpeed(std::uint32_t baud)
{
    if (SetLine(Driver, PortSlot, SavedLine, baud, SavedLine.Handshake) != 0)
        VX_THROW(clVXCommExpt());
}

void clVXCommLL1::SettleInput()
{
    const auto slot = static_cast<std::uint32_t>(PortSlot);
    const std::uint32_t t0 = GetClock();
    // A stray byte is thrown away like any other: only a programmer that
    // keeps sending for the whole wait fails the line.
    for (;;) {
        if (Driver.PortPurgeInput(slot) == -1)
            VX_THROW(clVXCommExpt());
        static_cast<void>(Driver.PortWait(slot, 1));
        if (Driver.PortInEmpty(slot) != 0)
            return;
        if (GetElapsed(t0) > 10000)
            VX_THROW(clVXCommExpt());
    }
}
