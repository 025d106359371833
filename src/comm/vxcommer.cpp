#include "vxcommer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cladrs.h"

namespace {

// The texts as the user sees them, spelling included.
constexpr const char* commErrTexts[commErrCount] = {
    "No error happened",
    "Cannot connect with Vexa programmer.\nEntering off line mode.",
    "General communication error with the programmer.",
    "Device is not blank.",
    "Device signature mismatch.",
    "Erase operation has failed.",
    "Check sum operation has failed.",
    "Communication has failed.",
    "Programming data error at %04lXh.",
    "Data verify has failed at address %04lXh\nDevice value: %02Xh\nBuffer value: %02Xh\nContinue ?",
    "Security operation has failed.",
    "Error on log stream.",
    "Internal error.",
    "Cannot connect to Demo protocol.",
    "A wrong adapter is conected to the Vexa programmer.",
    "Vexa programmer firmware version does not support this device.",
    "Vexa programmer firmware version is not supported by Vexa for Windows software.\n"
    "Please contact Kestrin for a firmware update.",
    "Final verify operation has failed.",
    "Verify operation has failed.",
    "Verify operation has failed at sector %i\nDevice CRC32: %08lXh\nBuffer  CRC32: %08lXh\nContinue ?",
    "Erasing the chip will also erase the boot loader.\nContinue?",
    "Erasing this block will also erase the boot loader.\nContinue?",
    "Do you want a whole chip erase?",
    "Erasing above address 1DFFh will disable the boot loader.\nContinue?",
    "Programming above address 1DFFh will disable the boot loader.\nContinue?",
    "Invalid order.",
    "Programming Vpp has drop below permited voltage.",
    "The device is in stand-alone mode (Power-Up)\nReconnect to the device.",
    "Out of space error.",
    "Hardware read error.",
    "Hardware write error.",
    "Hardware fill error.",
    "The programmer's boot loader stays at another line speed.\n"
    "Switch the programmer off and on, then connect again.",
};

std::string& SigErrText()
{
    static std::string text;
    return text;
}

// Numbers from here to the last hardware error have a table text that no
// report shows.
constexpr unsigned firstUnshownText = 28;

// A heap copy of the table format filled with the arguments, made as strdup
// makes it; null when no memory is left.
template <class... Args>
char* FormatText(COMM_ERR_NO no, Args... args)
{
    const char* format = commErrTexts[no];
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length < 0)
        return nullptr;
    const auto size = static_cast<std::size_t>(length) + 1;
    char* text = static_cast<char*>(std::malloc(size));
    if (text)
        std::snprintf(text, size, format, args...);
    return text;
}

}  // namespace

const char* GetCommErrText(unsigned no) noexcept { return no < commErrCount ? commErrTexts[no] : nullptr; }

const char* GetSigErrText() noexcept { return SigErrText().c_str(); }

void SetSigErrText(const char* text) { SigErrText().assign(text ? text : ""); }

clVXCommEr::clVXCommEr(std::uint32_t prcssId, std::uint16_t errNo, ERR_TYPE errType, std::uint8_t errOpt)
    : clBasicErr(prcssId, errNo, errType, errOpt)
{
    if (errNo == ceSignature)
        ErrStr = strdup(GetSigErrText());
    else if (errNo < firstUnshownText || (errNo > ceHwFill && errNo < commErrCount))
        ErrStr = strdup(commErrTexts[errNo]);
}

clVXCommEr::~clVXCommEr() = default;

clVXCommVrfErr::clVXCommVrfErr(std::uint32_t prcssId, const clAdrs& address, unsigned char deviceValue,
                               unsigned char bufferValue)
    : clBasicErr(prcssId, ceVerifyAt, errNote, optAbort | optOk)
{
    ErrStr = FormatText(ceVerifyAt, static_cast<unsigned long>(address.GetLinear()), unsigned{deviceValue},
                        unsigned{bufferValue});
}

clVXCommVrfErr::~clVXCommVrfErr() = default;

clVXCommBlnkErr::clVXCommBlnkErr(std::uint32_t prcssId, const clAdrs&, unsigned char)
    : clBasicErr(prcssId, ceNotBlank, errNote, optOk)
{
    ErrStr = strdup(commErrTexts[ceNotBlank]);
}

clVXCommBlnkErr::~clVXCommBlnkErr() = default;

clVXCommPgmErr::clVXCommPgmErr(std::uint32_t prcssId, std::uint16_t loWord, std::uint16_t hiWord)
    : clBasicErr(prcssId, cePgmData, errError, optAbort)
{
    const std::uint32_t address = (std::uint32_t{hiWord} << 16) | loWord;
    ErrStr = FormatText(cePgmData, static_cast<unsigned long>(address));
}

clVXCommPgmErr::~clVXCommPgmErr() = default;

clVXCommSectVfyErr::clVXCommSectVfyErr(std::uint32_t prcssId, unsigned char sector, std::uint32_t deviceCrc,
                                       std::uint32_t bufferCrc)
    : clBasicErr(prcssId, ceSectVerify, errNote, optAbort | optOk)
{
    ErrStr = FormatText(ceSectVerify, int{sector}, static_cast<unsigned long>(deviceCrc),
                        static_cast<unsigned long>(bufferCrc));
}

clVXCommSectVfyErr::~clVXCommSectVfyErr() = default;
