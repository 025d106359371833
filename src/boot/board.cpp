#include "board.h"

#include "platform/little_endian.h"

CTargetBoard::CTargetBoard(pl::Clock& clock, pl::LineOpener open, pl::Module::Resource firmware)
    : Protocol_(clock, std::move(open), Error_), Firmware_(firmware)
{
}

bool CTargetBoard::Init(int port, BootProgressFn progress)
{
    Progress_ = progress;
    // A port number below 1 names no port: it fails as one that cannot be opened.
    bool ok = port > 0 && Protocol_.Connect(static_cast<unsigned>(port));
    if (ok) {
        Error_.Reset();
        ok = DownloadFirmware();
    }
    // The host opens the port again as soon as this returns; a port left open
    // here would keep it out.
    Protocol_.Release();
    return ok;
}

bool CTargetBoard::DownloadFirmware()
{
    if (!Protocol_.Connected())
        return false;
    if (Firmware_.size() < 4) {
        Error_.Set(BootError::InternalError);
        return false;
    }
    const std::uint64_t length = pl::GetLE(Firmware_.data(), 4);
    if (length == 0) {
        Error_.Set(BootError::NoImage);
        return false;
    }
    if (length > Firmware_.size() - 4) {
        Error_.Set(BootError::InternalError);
        return false;
    }
    const auto progress = [this](double percent) { Report(percent); };
    if (!Protocol_.Download(CMonitorProtocol::kDownloadSpace, 0, static_cast<std::uint32_t>(length),
                            Firmware_.data() + 4, CMonitorProtocol::kReplyTimeoutMs, progress))
        return false;
    return Protocol_.Start();
}

void CTargetBoard::Report(double percent) noexcept
{
    if (!Progress_)
        return;
    try {
        Progress_(percent);
    } catch (...) {
        // The download must not be left half done for the caller's trouble.
    }
}

bool CTargetBoard::PageNumber(short* page)
{
    // The current page is the byte at page 0xFF, address 0.
    std::uint8_t current = 0;
    if (!Protocol_.ReadMem(CMonitorProtocol::kPagedSpace, 0xFF, 0, 1, &current, CMonitorProtocol::kReplyTimeoutMs))
        return false;
    if (page)
        *page = current;
    return true;
}

bool CTargetBoard::ReadPaged(int page, std::uint16_t address, std::uint16_t count, void* into)
{
    if (!into && count > 0) {
        Error_.Set(BootError::InternalError);
        return false;
    }
    return Protocol_.ReadMem(CMonitorProtocol::kPagedSpace, static_cast<std::uint8_t>(page), address, count,
                             static_cast<std::uint8_t*>(into), CMonitorProtocol::kReplyTimeoutMs);
}

bool CTargetBoard::WritePaged(int page, std::uint16_t address, std::uint16_t count, const void* from)
{
    if (!from && count > 0) {
        Error_.Set(BootError::InternalError);
        return false;
    }
    return Protocol_.WriteMem(CMonitorProtocol::kPagedSpace, static_cast<std::uint8_t>(page), address, count,
                              static_cast<const std::uint8_t*>(from), CMonitorProtocol::kReplyTimeoutMs);
}
