#pragma once

// Why a COM port could not be used, told to the user in words that say what
// to do about it: the device is missing, the user may not open it, another
// program holds it, it hung up, or the programmer on it waits in its boot
// monitor for a firmware that this build does not carry.

#include <string>

enum class PortFault {
    None,          // the port opened: no programmer answered on it
    NoDevice,      // no device by that number or path
    NoPermission,  // the user may not open it
    Busy,          // another program holds it
    NotSerial,     // the path names something that is not a serial line
    HungUp,        // the device is there but no longer answers the system
    BootMonitor,   // the port opened and the programmer's boot monitor answered
    Other,
};

// The fault that an open's errno names.
[[nodiscard]] PortFault ClassifyOpenErrno(int err);

struct PortProbe {
    unsigned com = 0;
    std::string path;  // empty when COMn names no device
    PortFault fault = PortFault::NoDevice;
    int err = 0;
    // The programmer was connected on this port earlier in this run.
    bool wasConnected = false;
};

// Opens COM port com (from 1) as the programmer's driver would, asks once
// whether the boot monitor answers, closes it again and says how it went. A
// device that is gone by the time it fails to open is missing, whatever the
// system said.
[[nodiscard]] PortProbe ProbePort(unsigned com);

// Whether this build carries the programmer's firmware image.
[[nodiscard]] bool HasFirmwareImage();

// One line for the user, e.g. "COM1 (/dev/ttyUSB0): permission denied; ...".
[[nodiscard]] std::string DescribePort(const PortProbe& probe);

// What the user can do when no programmer connected: the closing line of
// the connection report.
[[nodiscard]] std::string PortAdvice();
