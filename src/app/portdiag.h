#pragma once

// Why a COM port could not be used, told to the user in words that say what
// to do about it: the device is missing, the user may not open it, or
// another program holds it.

#include <string>

enum class PortFault {
    None,          // the port opened: no programmer answered on it
    NoDevice,      // no device by that number or path
    NoPermission,  // the user may not open it
    Busy,          // another program holds it
    NotSerial,     // the path names something that is not a serial line
    Other,
};

// The fault that an open's errno names.
[[nodiscard]] PortFault ClassifyOpenErrno(int err);

struct PortProbe {
    unsigned com = 0;
    std::string path;  // empty when COMn names no device
    PortFault fault = PortFault::NoDevice;
    int err = 0;
};

// Opens COM port com (from 1) as the programmer's driver would, closes it
// again and says how it went.
[[nodiscard]] PortProbe ProbePort(unsigned com);

// One line for the user, e.g. "COM1 (/dev/ttyUSB0): permission denied; ...".
[[nodiscard]] std::string DescribePort(const PortProbe& probe);
