// The exports of the boot library and the one board object they share. No
// exception leaves an export: anything unforeseen is an internal error.

#include "vxboot32.h"

#include <string_view>

#include "board.h"
#include "firmware.h"
#include "platform/tty_line.h"

namespace {

constexpr std::string_view kProductVersion = VXBOOT_PRODUCT_VERSION;
static_assert(!kProductVersion.empty(), "the library carries its product version");

// The firmware image is the library's resource BINDATA 105.
std::optional<pl::Module::Resource> FindResource(std::string_view name)
{
    if (name != "BINDATA/105")
        return std::nullopt;
    return pl::Module::Resource(vxbootFirmware, vxbootFirmwareSize);
}

const pl::Module BootModule("vxboot32", &FindResource);
pl::SteadyClock BootClock;
// Built when the library is loaded; unloading it closes the port if open.
CTargetBoard Board(BootClock, pl::OpenComLine, BootModule.FindResource("BINDATA/105").value_or(pl::Module::Resource{}));

template <class Result, class Body>
Result Guarded(Result failure, Body body) noexcept
{
    try {
        return body();
    } catch (...) {
        Board.Protocol().Close();
        Board.SetError(BootError::InternalError);
        return failure;
    }
}

}  // namespace

extern "C" {

int com_init(int port, BootProgressFn progress) noexcept
{
    return Guarded(-1, [&] { return Board.Init(port, progress) ? 1 : -1; });
}

char* dllError() noexcept
{
    return Board.Error().Text();
}

short mem_PageNumber(short* page) noexcept
{
    return Guarded<short>(-1, [&]() -> short { return Board.PageNumber(page) ? 1 : -1; });
}

int mem_Read(int page, unsigned short address, unsigned short count, void* buffer) noexcept
{
    return Guarded(-1, [&] { return Board.ReadPaged(page, address, count, buffer) ? 1 : -1; });
}

int mem_Write(int page, unsigned short address, unsigned short count, const void* data) noexcept
{
    return Guarded(-1, [&] { return Board.WritePaged(page, address, count, data) ? 1 : -1; });
}

short dllVersion(void*) noexcept
{
    return 1;
}

short monitorVersion() noexcept
{
    Board.SetError(BootError::InternalError);
    return -1;
}

}
