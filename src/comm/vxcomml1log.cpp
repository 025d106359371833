// The communication log of the programmer's protocol: one typed record per
// exchange, little-endian and packed.

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

#include "clerrmngr.h"
#include "platform/little_endian.h"
#include "vxassert.h"
#include "vxcommdll.h"
#include "vxcommer.h"
#include "vxcomml1.h"
#include "vxcommlog.h"

namespace {

// Data records are written in pieces of at most this many bytes.
constexpr std::uint32_t kPiece = 32767;

}  // namespace

// Each record is a type byte, a four-byte length and a body, built in a zeroed array. Data records
// put only the five-byte head there, and their bytes go out straight from the caller's memory.
// With the log off, the call returns before any argument is checked.
void clVXCommLL1::WriteLogRec(int type, std::uint32_t count, const std::uint8_t* data)
{
    if (!CommLogEn)
        return;
    VX_ASSERT(type >= logNone && type <= logBusy);
    std::array<std::uint8_t, 73> rec{};
    rec[0] = static_cast<std::uint8_t>(type);
    std::uint32_t length = 0;
    std::uint8_t* body = &rec[5];
    switch (type) {
    case logHeader: {
        const auto header = CommLogHeader(static_cast<std::uint32_t>(std::time(nullptr)),
                                          static_cast<std::uint8_t>(SavedLine.PortKind),
                                          static_cast<std::uint16_t>(SavedLine.Port), CommLogMarkHardware);
        std::copy(header.begin(), header.end(), rec.begin());
        // The header was copied over the head too. Taking 5 off its size and adding 5 again at the
        // write gives exactly CommLogHeaderSize bytes.
        length = CommLogHeaderSize - 5;
        LogBusyCnt = 0;
        break;
    }
    case logPacket:
    case logReply:
        VX_ASSERT(data != nullptr);
        VX_ASSERT(count <= 16);
        pl::PutLE(body, GetClock(), 4);
        std::memcpy(body + 4, data, count);
        // The length covers the four clock bytes, so a 16-byte packet has length 20 and takes 25
        // bytes in the log.
        length = count + 4;
        LogBusyCnt = 0;
        break;
    case logDataOut:
    case logDataIn:
        VX_ASSERT(data != nullptr);
        length = count;
        break;
    case logResult:
        VX_ASSERT(data != nullptr);
        pl::PutLE(body, GetClock(), 4);
        body[4] = data[0];
        length = 5;
        break;
    case logMark:
        pl::PutLE(body, GetClock(), 4);
        length = 4;
        break;
    case logBusy:
        // Counts busy records since the last header, packet or reply, which reset it; data, result
        // and mark records leave it alone.
        ++LogBusyCnt;
        pl::PutLE(body, GetClock(), 4);
        pl::PutLE(body + 4, LogBusyCnt, 2);
        length = 6;
        break;
    default:
        break;
    }
    pl::PutLE(&rec[1], length, 4);
    const bool bulk = type == logDataOut || type == logDataIn;
    CommLog.write(reinterpret_cast<const char*>(rec.data()), bulk ? 5 : length + 5);
    // The head already holds the full length, so the pieces follow without heads of their own:
    // 40000 bytes go out as 32767 and 7233. A failed stream ends the loop.
    for (std::uint32_t done = 0; bulk && CommLog && done < count;) {
        const std::uint32_t piece = std::min(kPiece, count - done);
        CommLog.write(reinterpret_cast<const char*>(data + done), piece);
        done += piece;
    }
    // Flushing here makes a write error show in the test below, within the record that met it.
    CommLog.flush();
    if (CommLog)
        return;
    // The log serves diagnosis only: losing it must not cut an exchange with
    // the programmer short. It stays off for the rest of the connection.
    static_cast<void>(CommLog.Close());
    CommLogEn = 0;
    LogFailed = true;
}

// Told from the epilog, not during an exchange. The flag is cleared before the report, so one lost
// log is told once.
void clVXCommLL1::ReportLogFailure()
{
    if (!LogFailed)
        return;
    LogFailed = false;
    static_cast<void>(GetCommErrMngr() << clVXCommEr(GetPrcssId(), ceLogStream, errNote, optOk));
}
