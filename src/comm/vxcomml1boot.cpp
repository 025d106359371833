// The boot-loader check and the firmware download: a programmer that
// answers the probe from its boot monitor gets its firmware through the boot
// library, which is loaded by file name for the download only.

#include <dlfcn.h>

#include <algorithm>
#include <string>

#include "clerrmngr.h"
#include "clexpt.h"
#include "vxbootmon.h"
#include "vxcommer.h"
#include "vxcommex.h"
#include "vxcomml1.h"
#include "vxport.h"

namespace {

constexpr char kBootLibrary[] = "libvxboot32.so";

// The speed the boot monitor answers at, the speed the boot library
// downloads at, and the monitor's request that sets the line to 9600 baud:
// three bytes after the count, then its status reply of count, flags (0x40:
// refused) and error number.
constexpr std::uint32_t kMonitorBaud = 9600;
constexpr std::uint32_t kDownloadBaud = 57600;
constexpr std::uint8_t kMonitorTo9600[4] = {0x03, 0x00, 0x07, 0x00};
constexpr std::uint8_t kMonitorRefused = 0x40;
// How long the monitor has to answer, and to change its speed after it did.
constexpr std::uint32_t kMonitorAnswerMs = 500;
constexpr std::uint32_t kMonitorSettleMs = 500;

// The boot library, open while the object lives.
class BootLibrary {
public:
    explicit BootLibrary(const std::string& path)
    {
        if (!path.empty()) {
            Handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            return;
        }
        // Beside this library first, then wherever the loader looks.
        Handle_ = dlopen(clVXCommLL1::DefaultBootLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!Handle_)
            Handle_ = dlopen(kBootLibrary, RTLD_NOW | RTLD_LOCAL);
    }
    BootLibrary(const BootLibrary&) = delete;
    BootLibrary& operator=(const BootLibrary&) = delete;
    ~BootLibrary()
    {
        if (Handle_)
            dlclose(Handle_);
    }

    // The entry point; null when the library or the name is missing.
    ComInitFn ComInit() const
    {
        return Handle_ ? reinterpret_cast<ComInitFn>(dlsym(Handle_, "com_init")) : nullptr;
    }

private:
    void* Handle_ = nullptr;
};

}  // namespace

std::string clVXCommLL1::DefaultBootLibrary()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&GetCurCommLL1), &info) == 0 || !info.dli_fname)
        return kBootLibrary;
    const std::string file = info.dli_fname;
    const auto slash = file.rfind('/');
    return slash == std::string::npos ? std::string(kBootLibrary) : file.substr(0, slash + 1) + kBootLibrary;
}

void BootProgress(double percent) noexcept
{
    // Called from inside the boot library: nothing may unwind into it, and a
    // stop cannot leave the download half done, so it is not acted on.
    try {
        if (clVXCommLL1* ll = GetCurCommLL1())
            static_cast<void>(ll->ReportProgress(percent, clAdrs(0)));
    } catch (...) {
    }
}

bool clVXCommLL1::BootLoaderCheck(int port)
{
    if (!IsBootMonitor())
        return false;
    RunBootLoader(port);
    return true;
}

bool clVXCommLL1::IsBootMonitor()
{
    // The probe's answer holds both flow characters: the line left by an
    // aborted programming or a fast read is set back first.
    if (SavedLine.Port != -1)
        RestoreLine();
    return ProbeBootMonitor();
}

bool clVXCommLL1::ProbeBootMonitor()
{
    PushSeqID(sidBootCheck);
    PushProgressOff();
    const auto slot = static_cast<std::uint32_t>(PortSlot);
    static_cast<void>(Driver.PortPurgeInput(slot));
    static_cast<void>(Driver.PortPurgeOutput(slot));
    VX_PACKET probe;
    probe.Count = 1;  // a lone 0x00, without terminator
    SendPacket(probe, 100);
    DrainOutput(100);
    VX_PACKET reply;
    reply.Count = kBootMonitorId.size();
    try {
        ReceiveReply(reply, kMonitorAnswerMs, clAdrs(0), 0);
    } catch (const clBscExpt&) {
        // A running firmware does not answer the probe.
    }
    PopProgress();
    PopSeqID();
    return std::equal(kBootMonitorId.begin(), kBootMonitorId.end(), reply.Bytes);
}

void clVXCommLL1::RunBootLoader(int port)
{
    const BootLibrary library(BootLibraryPath);
    const ComInitFn comInit = library.ComInit();
    if (!comInit)
        VX_THROW(clVXCommExpt());
    // The boot library opens the same port itself, and ports are opened
    // exclusively.
    Disconnect();
    PushProgressOn(0);
    const int answer = comInit(port, BootProgress);
    PopProgress();
    if (answer != 1)
        VX_THROW(clVXCommExpt());
}

bool clVXCommLL1::AskMonitorBack()
{
    PushSeqID(sidBootCheck);
    PushProgressOff();
    VX_PACKET request;
    request.Count = sizeof kMonitorTo9600;
    std::copy(std::begin(kMonitorTo9600), std::end(kMonitorTo9600), request.Bytes);
    SendPacket(request, 100);
    DrainOutput(100);
    VX_PACKET reply;
    reply.Count = 3;
    bool agreed = false;
    try {
        ReceiveReply(reply, kMonitorAnswerMs, clAdrs(0), 0);
        agreed = reply.Bytes[0] >= 2 && (reply.Bytes[1] & kMonitorRefused) == 0;
    } catch (const clBscExpt&) {
        // No answer, or a short one: it stays where it is.
    }
    PopProgress();
    PopSeqID();
    return agreed;
}

bool clVXCommLL1::RecoverBootMonitor(int port)
{
    // Brought back, the monitor answers at 9600 only.
    if (SavedLine.BaudRate != kMonitorBaud)
        return false;
    SetLineSpeed(kDownloadBaud);
    if (!ProbeBootMonitor()) {
        RestoreLine();
        return false;
    }
    const bool agreed = AskMonitorBack();
    RestoreLine();
    if (agreed) {
        // The monitor changes its speed once its answer is out.
        Wait(kMonitorSettleMs);
        if (BootLoaderCheck(port))
            return true;
    }
    static_cast<void>(Ask(ceMonitorStuck, errError, optAbort));
    VX_THROW(clVXCommExpt());
}
