// The driver's own functions on a real line: the slave of a pseudo-terminal,
// named as COM4 through VEXA_COM4, with the test on the master side.
#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "pty_pair.h"
#include "testsupport/scratchdir.h"
#include "vxport.h"

namespace {

constexpr std::uint16_t kCode[4] = {0, 0, 9, 0};
constexpr std::uint32_t kCom4 = 3;  // port index of COM4

class PortDriverPtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Pty.Dirty();
        setenv("VEXA_COM4", Pty.SlavePath().c_str(), 1);
        ASSERT_EQ(PortOpen(0, kCom4, kCode, 2048, 2304), portOk) << std::strerror(errno);
        // Long enough for any loaded machine; reads return as soon as all came.
        ASSERT_EQ(PortSetTimeout(0, 99), portOk);
    }
    void TearDown() override { EXPECT_EQ(PortClose(0), portOk); }

    std::vector<std::uint8_t> Read(std::uint32_t count)
    {
        std::vector<std::uint8_t> got(count);
        got.resize(static_cast<std::size_t>(std::max(0, PortRead(0, count, got.data()))));
        return got;
    }

    termios2 MasterState()
    {
        termios2 t{};
        EXPECT_EQ(ioctl(Pty.Master(), TCGETS2, &t), 0);
        return t;
    }

    PtyPair Pty;
};

// The command codes of the programmer collide with terminal control
// characters; a line left cooked by another program must not touch them.
const std::vector<std::uint8_t> kControlBytes = {0x00, 0x03, 0x04, 0x0A, 0x0D, 0x0F, 0x10, 0x11,
                                                 0x13, 0x16, 0x1A, 0x1C, 0x20, 0x7F, 0x80, 0xFF};

TEST_F(PortDriverPtyTest, ControlBytesPassUnchangedBothWays)
{
    Pty.Send(kControlBytes);
    EXPECT_EQ(Read(static_cast<std::uint32_t>(kControlBytes.size())), kControlBytes);
    ASSERT_EQ(PortWrite(0, static_cast<std::uint32_t>(kControlBytes.size()), kControlBytes.data()),
              static_cast<int>(kControlBytes.size()));
    EXPECT_EQ(Pty.Receive(kControlBytes.size()), kControlBytes);
}

TEST_F(PortDriverPtyTest, XoffStallsWritesAndXonResumesThem)
{
    ASSERT_EQ(PortSetFlowChars(0, 0x20, 0x10), portOk);
    ASSERT_EQ(PortSetLine(0, 9600, 0, 8, 0, 5), portOk);
    EXPECT_EQ(MasterState().c_iflag, unsigned(IXON));

    // The flow character is taken by the line; the byte after it shows that
    // it has been seen.
    Pty.Send(std::vector<std::uint8_t>{0x20, 'A'});
    EXPECT_EQ(Read(1), std::vector<std::uint8_t>{'A'});
    const std::uint8_t data[] = {'x', 0x55, 'z'};
    ASSERT_EQ(PortSetTimeout(0, 2), portOk);
    EXPECT_EQ(PortWrite(0, 3, data), 0);
    EXPECT_TRUE(Pty.Receive(1, 20).empty());

    Pty.Send(std::vector<std::uint8_t>{0x10, 'B'});
    ASSERT_EQ(PortSetTimeout(0, 99), portOk);
    EXPECT_EQ(Read(1), std::vector<std::uint8_t>{'B'});
    EXPECT_EQ(PortWrite(0, 3, data), 3);
    EXPECT_EQ(Pty.Receive(3), std::vector<std::uint8_t>(data, data + 3));

    // Without flow control the same characters are data.
    ASSERT_EQ(PortSetLine(0, 9600, 0, 8, 0, 4), portOk);
    EXPECT_EQ(MasterState().c_iflag, 0u);
    Pty.Send(std::vector<std::uint8_t>{0x20, 0x10});
    EXPECT_EQ(Read(2), (std::vector<std::uint8_t>{0x20, 0x10}));
}

TEST_F(PortDriverPtyTest, CountsWaitingInputAndPurgesIt)
{
    Pty.Send(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(Pty.WaitQueued(6));
    EXPECT_EQ(PortInQueue(0), 6);
    EXPECT_EQ(PortInEmpty(0), 0);
    EXPECT_EQ(PortOutQueue(0), 0);
    EXPECT_EQ(PortOutputDone(0), 1);
    EXPECT_EQ(PortLineErrors(0), 0);  // a pty keeps no error counts: none, not a failure
    EXPECT_EQ(PortPurgeInput(0), portOk);
    EXPECT_EQ(PortPurgeOutput(0), portOk);
    EXPECT_EQ(PortInQueue(0), 0);
    EXPECT_EQ(PortInEmpty(0), 1);
    Pty.Send(std::vector<std::uint8_t>{9});
    EXPECT_EQ(Read(1), std::vector<std::uint8_t>{9});
}

TEST_F(PortDriverPtyTest, AReopenedPortStartsFromAFreshLineState)
{
    ASSERT_EQ(PortSetLine(0, 57600, 0, 8, 0, 5), portOk);
    ASSERT_EQ(PortClose(0), portOk);
    EXPECT_EQ(PortIsFree(0), 1);
    EXPECT_EQ(PortRead(0, 1, nullptr), portFailed);

    Pty.Send(std::vector<std::uint8_t>{0xEE, 0xEE});  // stale bytes, arrived while closed
    ASSERT_TRUE(Pty.WaitQueued(2));
    ASSERT_EQ(PortOpen(0, kCom4, kCode, 2048, 2304), portOk);
    EXPECT_EQ(PortInQueue(0), 0);
    const termios2 t = MasterState();
    EXPECT_EQ(t.c_ospeed, 9600u);
    EXPECT_EQ(t.c_iflag, 0u);
    Pty.Send(std::vector<std::uint8_t>{0x13});
    EXPECT_EQ(Read(1), std::vector<std::uint8_t>{0x13});
}

TEST_F(PortDriverPtyTest, SwitchesSpeed)
{
    const std::uint32_t rates[] = {57600, 14400, 115200, 9600};
    for (std::uint32_t rate : rates) {
        ASSERT_EQ(PortSetLine(0, rate, 0, 8, 0, 4), portOk);
        EXPECT_EQ(MasterState().c_ospeed, rate);
        EXPECT_EQ(PortGetBaud(0), static_cast<int>(rate));
    }
    ASSERT_EQ(PortSetBaud(0, 38400), portOk);
    EXPECT_EQ(MasterState().c_ospeed, 38400u);
    Pty.Send(std::vector<std::uint8_t>{0x0D});
    EXPECT_EQ(Read(1), std::vector<std::uint8_t>{0x0D});
}

TEST_F(PortDriverPtyTest, APortIsOpenForOneUserAtATime)
{
    errno = 0;
    EXPECT_EQ(PortOpen(1, kCom4, kCode, 2048, 2304), portSysError);
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(PortIsFree(1), 1);
    Pty.Send(std::vector<std::uint8_t>{0x03});
    EXPECT_EQ(Read(1), std::vector<std::uint8_t>{0x03});
}

TEST_F(PortDriverPtyTest, APortThatCannotBeOpenedSaysWhy)
{
    setenv("VEXA_COM9", "/nonexistent/ttyUSB7", 1);
    errno = 0;
    EXPECT_EQ(PortOpen(2, 8, kCode, 2048, 2304), portSysError);
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_EQ(PortOpen(2, 0xFFFFFFFF, kCode, 2048, 2304), portSysError);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(PortIsFree(2), 1);
}

TEST_F(PortDriverPtyTest, ADeviceThatOpensButCannotBeSetUpIsClosedAgain)
{
    const ScratchDir scratch;
    const std::string file = (scratch.Get() / "not-a-port").string();
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    setenv("VEXA_COM5", file.c_str(), 1);
    errno = 0;
    EXPECT_EQ(PortOpen(2, 4, kCode, 2048, 2304), portSysError);
    EXPECT_EQ(errno, ENOTTY);
    // The failed open had taken the device's lock; it is free again.
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
}

}  // namespace
