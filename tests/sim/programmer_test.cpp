// The simulated programmer's port as the host finds it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "programmer.h"
#include "simtest.h"
#include "testhost.h"

namespace vxsim::test {
namespace {

using ProgrammerPort = PtyTest;

// After the cable is pulled and the host has closed its port, the
// pseudo-terminal's number goes to the next one made on the machine, here
// another programmer. Reopening the pulled programmer's port must find
// nothing rather than that one.
TEST_F(ProgrammerPort, APulledProgrammersPortDoesNotOpenAgain)
{
    Programmer pulled;
    const std::string path = pulled.Path();
    {
        TestHost host(path);
        EXPECT_TRUE(Replay(host, "> 00 03 55 < 55"));
        pulled.Unplug();
    }
    Programmer next;
    EXPECT_NE(next.Path(), path);
    errno = 0;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_LT(fd, 0) << "opened " << next.DevicePath() << " through the pulled programmer's port";
    EXPECT_EQ(errno, ENOENT);
    if (fd >= 0)
        ::close(fd);
    TestHost host(next.Path());
    EXPECT_TRUE(Replay(host, "> 00 03 55 < 55"));
}

}  // namespace
}  // namespace vxsim::test
