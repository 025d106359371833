#pragma once

// The exports of libvxboot32.so, with C linkage so that a host binds them by
// name (dlsym). Each answers 1 for success and -1 for failure; none throws.

#include "cpplib/vxexport.h"

extern "C" {

// Called after each firmware frame with the percentage of the image sent so
// far (0 to 100), on the caller's thread.
typedef void (*BootProgressFn)(double percent);

// Opens COM port `port`, finds the boot monitor at 9600 baud, switches it to
// 57600, downloads the firmware image this library holds, starts it, asks for
// 9600 again and closes the port. The port is closed whatever the outcome.
// progress may be null.
VX_EXPORT int com_init(int port, BootProgressFn progress) noexcept;
// The message of the last failure, empty while there is none; it lives as
// long as the library is loaded.
VX_EXPORT char* dllError() noexcept;
// The monitor's current page of its paged memory, stored in *page unless page
// is null. Like the other memory exports it needs a connection that is open,
// and com_init leaves none.
VX_EXPORT short mem_PageNumber(short* page) noexcept;
VX_EXPORT int mem_Read(int page, unsigned short address, unsigned short count, void* buffer) noexcept;
VX_EXPORT int mem_Write(int page, unsigned short address, unsigned short count, const void* data) noexcept;
// 1 when the library carries its product version; the argument is not used.
VX_EXPORT short dllVersion(void* unused) noexcept;
// Not supported: always -1.
VX_EXPORT short monitorVersion() noexcept;

}
