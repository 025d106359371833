#pragma once

#include "boarderror.h"
#include "monproto.h"
#include "platform/module.h"
#include "vxboot32.h"

// The programmer as the boot library sees it: the monitor protocol on one
// port, the error of the last failure, and the firmware image to download.
// The library holds one, built when it is loaded; tests build their own over
// another clock and another way of opening ports.
class CTargetBoard {
public:
    // firmware: the image resource, a 32-bit little-endian length, then the image.
    CTargetBoard(pl::Clock& clock, pl::LineOpener open, pl::Module::Resource firmware);
    virtual ~CTargetBoard() = default;

    // Connects, downloads and starts the firmware. The port is closed
    // afterwards, whatever the outcome. A null progress function is skipped,
    // and one that throws does not stop the download.
    bool Init(int port, BootProgressFn progress);
    // Sends the image and starts it; the port must be connected.
    bool DownloadFirmware();

    // The paged memory of the monitor, over the connection that is open.
    bool PageNumber(short* page);
    bool ReadPaged(int page, std::uint16_t address, std::uint16_t count, void* into);
    bool WritePaged(int page, std::uint16_t address, std::uint16_t count, const void* from);

    void SetError(int code) { Error_.Set(code); }
    CBoardError& Error() { return Error_; }
    CMonitorProtocol& Protocol() { return Protocol_; }

private:
    void Report(double percent) noexcept;

    CBoardError Error_;
    CMonitorProtocol Protocol_;
    pl::Module::Resource Firmware_;
    BootProgressFn Progress_ = nullptr;
};
