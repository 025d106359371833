#include "portdiag.h"

#include <cerrno>
#include <cstring>

#include "platform/com_path.h"
#include "platform/tty_line.h"

PortFault ClassifyOpenErrno(int err)
{
    switch (err) {
    case 0:
        return PortFault::None;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return PortFault::NoDevice;
    case EACCES:
    case EPERM:
        return PortFault::NoPermission;
    case EBUSY:
        return PortFault::Busy;
    case ENOTTY:
        return PortFault::NotSerial;
    default:
        return PortFault::Other;
    }
}

PortProbe ProbePort(unsigned com)
{
    PortProbe probe;
    probe.com = com;
    probe.path = pl::ComPath(com);
    if (probe.path.empty()) {
        probe.err = ENOENT;
        probe.fault = PortFault::NoDevice;
        return probe;
    }
    errno = 0;
    auto line = pl::TtyLine::Open(probe.path, pl::LineSettings{});
    probe.err = line ? 0 : errno;
    probe.fault = line ? PortFault::None : ClassifyOpenErrno(probe.err);
    if (line && !line->Close())
        probe.err = errno;
    return probe;
}

std::string DescribePort(const PortProbe& probe)
{
    std::string out = "COM" + std::to_string(probe.com);
    if (!probe.path.empty())
        out += " (" + probe.path + ")";
    out += ": ";
    switch (probe.fault) {
    case PortFault::None:
        return out + "no programmer answered.";
    case PortFault::NoDevice:
        return out + "no such device.";
    case PortFault::NoPermission:
        return out + "permission denied. Add your user to the dialout group "
                     "(sudo usermod -aG dialout $USER) and log in again.";
    case PortFault::Busy:
        return out + "busy, another program holds it.";
    case PortFault::NotSerial:
        return out + "not a serial port.";
    case PortFault::Other:
        break;
    }
    return out + "cannot be opened (" + std::strerror(probe.err) + ").";
}
