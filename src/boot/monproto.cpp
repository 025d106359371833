// The host's side of the boot monitor protocol. Requests and replies are
// frames whose first byte counts the bytes after it; addresses go high byte
// first. The monitor answers every request with a status reply of three bytes
// (count, flags, error number) or a data reply that adds the data; flag 0x40
// marks a failure.

#include "monproto.h"

#include <algorithm>

namespace {

// The identification pattern after count, flags and error number.
constexpr std::array<std::uint8_t, 12> kPattern = {0xFF, 0xAA, 0x55, 0x80, 0x40, 0x20,
                                                   0x10, 0x08, 0x04, 0x02, 0x01, 0x00};
constexpr std::uint8_t kFailed = 0x40;
constexpr std::uint8_t kStart = 0xFF;
constexpr unsigned kTries = 3;
constexpr std::uint32_t kRetryWaitMs = 10;
constexpr std::uint32_t kSettleMs = 500;        // after a speed change
constexpr std::uint32_t kReidentifyWaitMs = 50;
constexpr std::uint32_t kReplyWaitMs = 20;      // between a request and its reply
constexpr std::uint32_t kReadFrame = 157;
constexpr std::uint32_t kWriteFrame = 128;

// The monitor's code for a line speed; 4 for one it does not know.
std::uint8_t BaudCode(std::uint32_t rate)
{
    switch (rate) {
    case 9600: return 0;
    case 38400: return 1;
    case 57600: return 2;
    case 115200: return 3;
    default: return 4;
    }
}

void PutBE32(std::uint8_t* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

CMonitorFrame::CMonitorFrame(std::span<const std::uint8_t> request, std::span<const std::uint8_t> data)
{
    Used_ = static_cast<std::uint32_t>(1 + request.size() + data.size());
    Bytes_[0] = static_cast<std::uint8_t>(Used_ - 1);
    std::copy(request.begin(), request.end(), Bytes_.begin() + 1);
    std::copy(data.begin(), data.end(), Bytes_.begin() + 1 + static_cast<std::ptrdiff_t>(request.size()));
}

CMonitorProtocol::CMonitorProtocol(pl::Clock& clock, pl::LineOpener open, CBoardError& error)
    : Clock_(clock), Driver_(clock, std::move(open)), Error_(error)
{
}

bool CMonitorProtocol::Open(unsigned port, unsigned baud)
{
    for (unsigned i = 0; i < kTries; ++i) {
        if (i > 0)
            WaitMs(kRetryWaitMs);
        if (Driver_.PlugPortDrv(port, baud, 'n', 8, 1))
            return true;
    }
    return false;
}

bool CMonitorProtocol::Connect(unsigned port)
{
    Port_ = port;
    AtDownloadSpeed_ = false;
    if (!Open(port, 9600))
        return false;
    bool found = false;
    for (unsigned i = 0; i < kTries && !found; ++i) {
        if (i > 0)
            WaitMs(kRetryWaitMs);
        found = Identify();
    }
    if (!found || !SetBaud(57600))
        return false;
    AtDownloadSpeed_ = true;
    if (!Open(port, 57600))
        return false;
    if (Identify())
        return true;
    for (unsigned i = 1; i < kTries; ++i) {
        if (!Driver_.PlugPortDrv(port, 57600, 'n', 8, 1))
            return false;
        WaitMs(kReidentifyWaitMs);
        if (Identify())
            return true;
    }
    return false;
}

bool CMonitorProtocol::Identify()
{
    std::array<std::uint8_t, kPattern.size()> got{};
    CMonitorReply reply(got.data(), got.size());
    // Read whole: the answer is 15 bytes, whatever its first byte says.
    if (!Exchange(CMonitorFrame({}), reply, false))
        return false;
    if (got != kPattern) {
        Error_.Set(BootError::ResetError);
        return false;
    }
    return true;
}

bool CMonitorProtocol::SetBaud(std::uint32_t rate)
{
    const std::uint8_t request[] = {0x00, 0x07, BaudCode(rate)};
    if (!Driver_.Connected())
        return false;
    CMonitorReply reply;
    if (!Exchange(CMonitorFrame(request), reply, true))
        return false;
    WaitMs(kSettleMs);
    return true;
}

bool CMonitorProtocol::Control(std::uint8_t subCode, std::uint32_t timeoutMs)
{
    if (!Driver_.Connected()) {
        Error_.Set(BootError::NotConnected);
        return false;
    }
    const std::uint8_t request[] = {0x00, subCode};
    CMonitorReply reply;
    reply.timeoutMs = timeoutMs;
    return Exchange(CMonitorFrame(request), reply, true);
}

template <class SendFrame>
bool CMonitorProtocol::InFrames(std::uint32_t count, std::uint32_t most, SendFrame send)
{
    for (std::uint32_t done = 0; done < count;) {
        if (!Driver_.Connected()) {
            Error_.Set(BootError::NotConnected);
            return false;
        }
        const std::uint32_t n = std::min(count - done, most);
        if (!send(done, n))
            return false;
        done += n;
    }
    return true;
}

bool CMonitorProtocol::ReadMem(std::uint8_t space, std::uint8_t page, std::uint32_t address, std::uint32_t count,
                               std::uint8_t* into, std::uint32_t timeoutMs)
{
    return InFrames(count, kReadFrame, [&](std::uint32_t done, std::uint32_t n) {
        std::uint8_t request[8] = {0x01, space, page};
        PutBE32(request + 3, address + done);
        request[7] = static_cast<std::uint8_t>(n);
        CMonitorReply reply(into + done, n);
        reply.timeoutMs = timeoutMs;
        return Exchange(CMonitorFrame(request), reply, true);
    });
}

bool CMonitorProtocol::WriteMem(std::uint8_t space, std::uint8_t page, std::uint32_t address, std::uint32_t count,
                                const std::uint8_t* from, std::uint32_t timeoutMs)
{
    return InFrames(count, kWriteFrame, [&](std::uint32_t done, std::uint32_t n) {
        std::uint8_t request[8] = {0x02, space, page};
        PutBE32(request + 3, address + done);
        request[7] = static_cast<std::uint8_t>(n);
        CMonitorReply reply;
        reply.timeoutMs = timeoutMs;
        return Exchange(CMonitorFrame(request, {from + done, n}), reply, true);
    });
}

bool CMonitorProtocol::Download(std::uint8_t space, std::uint32_t address, std::uint32_t count,
                                const std::uint8_t* from, std::uint32_t timeoutMs, const Progress& progress)
{
    return InFrames(count, kWriteFrame, [&](std::uint32_t done, std::uint32_t n) {
        // The download request has no page byte: the space tells it from a write.
        std::uint8_t request[7] = {0x02, space};
        PutBE32(request + 2, address + done);
        request[6] = static_cast<std::uint8_t>(n);
        CMonitorReply reply;
        reply.timeoutMs = timeoutMs;
        if (!Exchange(CMonitorFrame(request, {from + done, n}), reply, true))
            return false;
        if (progress)
            progress((done + n) * 100.0 / count);
        return true;
    });
}

bool CMonitorProtocol::Start()
{
    if (!Control(kStart, kReplyTimeoutMs))
        return false;
    // Whether anyone still answers once the firmware runs is the programmer's
    // affair: the request is made, its answer does not count.
    AtDownloadSpeed_ = false;
    static_cast<void>(SetBaud(9600));
    Driver_.UnPlugPortDrv();
    return true;
}

void CMonitorProtocol::Release()
{
    if (AtDownloadSpeed_) {
        AtDownloadSpeed_ = false;
        const int code = Error_.Code();
        if (Driver_.Connected() || Open(Port_, 57600))
            static_cast<void>(SetBaud(9600));
        if (code == 0)
            Error_.Reset();
        else
            Error_.Set(code);
    }
    Driver_.UnPlugPortDrv();
}

bool CMonitorProtocol::Exchange(const CMonitorFrame& frame, CMonitorReply& reply, bool lengthMode)
{
    if (!Driver_.Write(frame.Bytes(), frame.Used())) {
        Error_.Set(BootError::BoardError);
        return false;
    }
    WaitMs(kReplyWaitMs);
    // The check of the reply decides, not whether the read got every byte.
    static_cast<void>(
        Driver_.Read(reply.raw.data(), reply.expected, reply.timeoutMs, &reply.received, lengthMode));
    if (!ParseReply(reply)) {
        Error_.Set(reply.error);
        return false;
    }
    return true;
}

bool CMonitorProtocol::ParseReply(CMonitorReply& reply) const
{
    if (reply.received < 3) {
        reply.error = BootError::BoardError;
        return false;
    }
    if (reply.raw[1] & kFailed) {
        reply.error = MonitorErrorCode(reply.raw[2]);
        return false;
    }
    if (reply.kind == CMonitorReply::Kind::Status)
        return true;
    if (reply.received != reply.expected) {
        reply.error = BootError::BoardError;
        return false;
    }
    std::copy_n(reply.raw.begin() + 3, reply.dataLength, reply.data);
    return true;
}
