#include "boarderror.h"

#include <cstdio>

namespace {

// What each code means, for the message that dllError hands out.
const char* Meaning(int code)
{
    switch (code) {
    case 1: return "internal error of the boot library";
    case 9: return "the boot library holds no firmware image";
    case 10: return "communication or time-out error: the port is not open";
    case 11: return "board error: no reply, or a reply of the wrong length";
    case 12: return "wrong device connected";
    case 13: return "error during reset: the boot monitor did not identify itself";
    case 14: return "write error";
    case 15: return "read error";
    case 16: return "fill error";
    case 17: return "run command failed";
    case 18: return "halt error";
    case 19: return "bad order";
    case 20: return "read, write or fill outside the space";
    case 21: return "power-up condition";
    case 23: return "access denied";
    case 24: return "the boot monitor reports error 9";
    default: return "unknown error";
    }
}

}  // namespace

void CBoardError::Reset()
{
    Code_ = 0;
    Text_[0] = '\0';
}

void CBoardError::Set(int code)
{
    Code_ = code;
    std::snprintf(Text_.data(), Text_.size(), "%s (code %d)", Meaning(code), code);
}

int MonitorErrorCode(unsigned char number)
{
    if (number >= 1 && number <= 8)
        return number + 13;
    if (number == 9)
        return BootError::MonitorError9;
    if (number == 0xFF)
        return BootError::AccessDenied;
    return BootError::WrongDevice;
}
