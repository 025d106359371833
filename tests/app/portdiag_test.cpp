/*
 * Checks how a port's fault is found and worded, first from bare errno values and then by probing
 * COM1 against real paths: a missing one, a pseudo-terminal that is free, locked or without
 * permissions, and a plain file. The probing tests make the path's surroundings first and the COM1
 * setting second, so the setting goes away before what it points at.
 */
#include "portdiag.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "pty_pair.h"
#include "testsupport/scratchdir.h"

namespace {

// Points COM1 at a path for one test and takes it away afterwards.
class Com1 {
public:
    explicit Com1(const std::string& path) { setenv("VEXA_COM1", path.c_str(), 1); }
    ~Com1() { unsetenv("VEXA_COM1"); }
};

TEST(PortDiagnosis, ErrnoTellsTheFaultsApart)
{
    EXPECT_EQ(ClassifyOpenErrno(0), PortFault::None);
    EXPECT_EQ(ClassifyOpenErrno(ENOENT), PortFault::NoDevice);
    EXPECT_EQ(ClassifyOpenErrno(EACCES), PortFault::NoPermission);
    EXPECT_EQ(ClassifyOpenErrno(EBUSY), PortFault::Busy);
    EXPECT_EQ(ClassifyOpenErrno(ENOTTY), PortFault::NotSerial);
    EXPECT_EQ(ClassifyOpenErrno(EIO), PortFault::HungUp);
    EXPECT_EQ(ClassifyOpenErrno(EINVAL), PortFault::Other);
    const PortProbe denied{1, "/dev/ttyUSB0", PortFault::NoPermission, EACCES};
    EXPECT_EQ(DescribePort(denied), "COM1 (/dev/ttyUSB0): permission denied. Add your user to the dialout group "
                                    "(sudo usermod -aG dialout $USER) and log in again.");
}

TEST(PortDiagnosis, MissingDevice)
{
    ScratchDir dir;
    Com1 com((dir.Get() / "ttyUSB9").string());
    const PortProbe p = ProbePort(1);
    EXPECT_EQ(p.fault, PortFault::NoDevice);
    EXPECT_EQ(DescribePort(p), "COM1 (" + p.path + "): no such device.");
}

TEST(PortDiagnosis, AFreePortOpensAndABusyOneIsNamed)
{
    PtyPair pty;
    Com1 com(pty.SlavePath());
    EXPECT_EQ(ProbePort(1).fault, PortFault::None);

    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
    const int other = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    // A flock belongs to the open file description, so it conflicts with a lock taken through a
    // second open even within one process. LOCK_NB makes a conflict fail at once instead of
    // hanging the test.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const PortProbe busy = ProbePort(1);
    ::close(other);
    EXPECT_EQ(busy.fault, PortFault::Busy);
    EXPECT_NE(DescribePort(busy).find("busy, another program holds it"), std::string::npos);
}

TEST(PortDiagnosis, NoPermissionSaysHowToJoinDialout)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may open any device";
    PtyPair pty;
    // Mode 0 denies even the owner; the mode is put back before the results are checked.
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0), 0);
    Com1 com(pty.SlavePath());
    const PortProbe p = ProbePort(1);
    ::chmod(pty.SlavePath().c_str(), 0620);
    EXPECT_EQ(p.fault, PortFault::NoPermission);
    EXPECT_NE(DescribePort(p).find("dialout"), std::string::npos);
}

TEST(PortDiagnosis, AFileIsNoSerialPort)
{
    ScratchDir dir;
    const auto file = dir.Get() / "plain";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // probe.
    std::ofstream(file) << "x";
    Com1 com(file.string());
    EXPECT_EQ(ProbePort(1).fault, PortFault::NotSerial);
}

}  // namespace
