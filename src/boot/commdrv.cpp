#include "commdrv.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/timed_transfer.h"
#include "platform/tty_line.h"

namespace {

pl::Clock& BootClock()
{
    static pl::SteadyClock clock;
    return clock;
}

// The parity of a settings letter; false for a letter that names none.
bool ParityOf(char letter, pl::Parity& out)
{
    switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'n': out = pl::Parity::None; return true;
    case 'o': out = pl::Parity::Odd; return true;
    case 'e': out = pl::Parity::Even; return true;
    case 'm': out = pl::Parity::Mark; return true;
    case 's': out = pl::Parity::Space; return true;
    default: return false;
    }
}

}  // namespace

CCommDriver::CCommDriver() : CCommDriver(BootClock(), pl::OpenComLine) {}

CCommDriver::CCommDriver(pl::Clock& clock, pl::LineOpener open) : Clock_(&clock), Open_(std::move(open)) {}

CCommDriver::CCommDriver(const CCommDriver& other)
    : Clock_(other.Clock_), Open_(other.Open_), Settings_(other.Settings_), Port_(other.Port_)
{
}

CCommDriver& CCommDriver::operator=(const CCommDriver& other)
{
    if (this != &other) {
        UnPlugPortDrv();
        Clock_ = other.Clock_;
        Open_ = other.Open_;
        Settings_ = other.Settings_;
        Port_ = other.Port_;
    }
    return *this;
}

CCommDriver::~CCommDriver()
{
    UnPlugPortDrv();
}

char CCommDriver::Parity() const
{
    switch (Settings_.parity) {
    case pl::Parity::Odd: return 'O';
    case pl::Parity::Even: return 'E';
    case pl::Parity::Mark: return 'M';
    case pl::Parity::Space: return 'S';
    default: return 'N';
    }
}

void CCommDriver::UnPlugPortDrv()
{
    if (Line_) {
        static_cast<void>(Line_->Close());
        Line_.reset();
    }
}

bool CCommDriver::PlugPortDrv(unsigned port, unsigned baud, char parity, unsigned dataBits, unsigned stopBits)
{
    UnPlugPortDrv();
    Port_ = port;
    pl::LineSettings s;  // no flow control, the usual flow characters
    if (!ParityOf(parity, s.parity) || dataBits > 0xFF || (stopBits != 1 && stopBits != 2)) {
        errno = EINVAL;
        return false;
    }
    s.baud = baud;
    s.dataBits = static_cast<std::uint8_t>(dataBits);
    s.stopBits = stopBits == 1 ? pl::StopBits::One : pl::StopBits::Two;
    auto line = Open_(port, s);
    if (!line)
        return false;
    Settings_ = s;
    if (!line->Purge(pl::Queue::Both))
        return false;  // the line closes as it goes
    Line_ = std::move(line);
    return true;
}

bool CCommDriver::FlushCommBuffrers()
{
    return !Line_ || Line_->Purge(pl::Queue::Both);
}

bool CCommDriver::Write(const unsigned char* data, std::uint32_t count)
{
    if (!Connected() || !FlushCommBuffrers())
        return false;
    static_cast<void>(Line_->TakeErrors());  // a pending error state does not carry over
    const std::uint64_t deadline = Clock_->NowMs() + 1000 + std::uint64_t{1000} * count;
    std::uint32_t done = 0;
    const pl::Pass last = pl::RunPasses(*Line_, *Clock_, deadline, pl::Await::Room, [&] {
        if (done == count)
            return pl::Pass::Done;
        const int put = Line_->Write({data + done, count - done});
        if (put < 0)
            return pl::Pass::Failed;
        done += static_cast<std::uint32_t>(put);
        return done == count ? pl::Pass::Done : put == 0 ? pl::Pass::Idle : pl::Pass::Moved;
    });
    return last == pl::Pass::Done && pl::WaitSent(*Line_, *Clock_, deadline);
}

bool CCommDriver::Read(unsigned char* buffer, std::uint32_t count, std::uint32_t timeoutMs, std::uint32_t* received,
                       bool lengthMode)
{
    std::uint32_t stored = 0;
    const bool ok = Receive(buffer, count, timeoutMs, lengthMode, stored);
    if (received)
        *received = stored;
    return ok;
}

bool CCommDriver::Receive(unsigned char* buffer, std::uint32_t count, std::uint32_t timeoutMs, bool lengthMode,
                          std::uint32_t& stored)
{
    if (count == 0)
        return true;
    if (!Connected())
        return false;
    static_cast<void>(Line_->TakeErrors());  // an error state left from before does not count
    const std::uint64_t deadline = Clock_->NowMs() + timeoutMs;
    if (Line_->TakeErrors() != 0)
        return false;
    // In length mode the reply's first byte comes off the line alone: it says how many bytes
    // follow it, and nothing beyond the reply is taken.
    std::uint32_t total = count;
    const pl::Pass last = pl::RunPasses(*Line_, *Clock_, deadline, pl::Await::Input, [&] {
        const int queued = Line_->InQueue();
        int got = 0;
        if (queued > 0) {
            const std::uint32_t limit = lengthMode && stored == 0 ? 1 : total - stored;
            got = Line_->Read({buffer + stored, std::min(limit, static_cast<std::uint32_t>(queued))});
            if (got < 0)
                return pl::Pass::Failed;
        }
        if (got > 0) {
            if (lengthMode && stored == 0)
                total = std::min<std::uint32_t>(total, buffer[0] + 1u);
            stored += static_cast<std::uint32_t>(got);
        }
        if (stored == total)
            return pl::Pass::Done;
        if (Line_->TakeErrors() != 0)
            return pl::Pass::Failed;
        return got > 0 ? pl::Pass::Moved : queued == 0 ? pl::Pass::Idle : pl::Pass::Retry;
    });
    return last == pl::Pass::Done;
}

void CCommDriver::GenerateError(const char*) {}

void CCommDriver::GenerateSysError(const char*) {}
