// The kernel's termios2 is read back from the master (which shows the
// slave's line state), so rates without a B constant can be checked too.
#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <numeric>

#include <gtest/gtest.h>

#include "platform/tty_line.h"
#include "pty_pair.h"
#include "testsupport/scratchdir.h"

namespace {

using pl::LineSettings;
using pl::TtyLine;

std::vector<std::uint8_t> AllByteValues()
{
    std::vector<std::uint8_t> all(256);
    std::iota(all.begin(), all.end(), 0);
    return all;
}

// Reads from the line until count bytes have come or ms have passed.
std::vector<std::uint8_t> ReadLine(TtyLine& line, std::size_t count, std::uint64_t ms = 3000)
{
    pl::SteadyClock clock;
    const std::uint64_t end = clock.NowMs() + ms;
    std::vector<std::uint8_t> got;
    while (got.size() < count && clock.NowMs() < end) {
        std::uint8_t buf[512];
        const int n = line.Read(std::span(buf, std::min(sizeof buf, count - got.size())));
        if (n > 0)
            got.insert(got.end(), buf, buf + n);
        else
            line.WaitInput(static_cast<std::uint32_t>(end - clock.NowMs()));
    }
    return got;
}

termios2 MasterState(const PtyPair& pty)
{
    termios2 t{};
    EXPECT_EQ(ioctl(pty.Master(), TCGETS2, &t), 0);
    return t;
}

TEST(TtyLine, EveryByteValuePassesBothWaysWhateverAnEarlierUserLeft)
{
    PtyPair pty;
    pty.Dirty();
    auto line = TtyLine::Open(pty.SlavePath(), LineSettings{});
    ASSERT_TRUE(line) << std::strerror(errno);
    const auto all = AllByteValues();

    // A byte added (a CR before an LF, an echo) or taken (a flow or signal
    // character) would shift or shorten what comes.
    pty.Send(all);
    EXPECT_EQ(ReadLine(*line, 256), all);

    ASSERT_EQ(line->Write(all), 256);
    EXPECT_EQ(pty.Receive(256), all);
}

TEST(TtyLine, BuildsTheWholeLineStateFromTheSettings)
{
    struct Case {
        LineSettings settings;
        unsigned cflag;  // parity kind and stop bits (a pty forces CS8 and clears PARENB)
        unsigned speedCode;
    };
    const Case cases[] = {
        {{9600, pl::Parity::None, 8, pl::StopBits::One, false, 0x11, 0x13}, CS8, B9600},
        {{57600, pl::Parity::Even, 7, pl::StopBits::Two, true, 0x10, 0x20}, CS7 | PARENB | CSTOPB, B57600},
        {{14400, pl::Parity::Odd, 8, pl::StopBits::One, false, 0x11, 0x13}, CS8 | PARENB | PARODD, BOTHER},
        {{300, pl::Parity::Mark, 6, pl::StopBits::One, false, 0x11, 0x13}, CS6 | PARENB | PARODD | CMSPAR, B300},
        {{1200, pl::Parity::Space, 5, pl::StopBits::Two, false, 0x11, 0x13}, CS5 | PARENB | CMSPAR | CSTOPB, B1200},
    };
    PtyPair pty;
    pty.Dirty();
    auto line = TtyLine::Open(pty.SlavePath(), LineSettings{});
    ASSERT_TRUE(line);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.baud);
        ASSERT_TRUE(line->Apply(c.settings));
        const termios2 t = MasterState(pty);
        EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR | CSTOPB), c.cflag & (PARODD | CMSPAR | CSTOPB));
        EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL | CRTSCTS | HUPCL), unsigned(CREAD | CLOCAL));
        EXPECT_EQ(t.c_cflag & CBAUD, c.speedCode);
        EXPECT_EQ(t.c_ospeed, c.settings.baud);
        EXPECT_EQ(t.c_iflag, c.settings.outputFlow ? unsigned(IXON) : 0u);
        EXPECT_EQ(t.c_oflag, 0u);
        EXPECT_EQ(t.c_lflag, 0u);
        EXPECT_EQ(t.c_cc[VSTART], c.settings.xonChar);
        EXPECT_EQ(t.c_cc[VSTOP], c.settings.xoffChar);
        EXPECT_EQ(t.c_cc[VINTR], 0);
        LineSettings now;
        ASSERT_TRUE(line->GetSettings(now));
        EXPECT_EQ(now, c.settings);
    }
}

TEST(TtyLine, RefusesSettingsItCannotTakeAndKeepsTheOldOnes)
{
    PtyPair pty;
    auto line = TtyLine::Open(pty.SlavePath(), LineSettings{});
    ASSERT_TRUE(line);
    const termios2 before = MasterState(pty);
    LineSettings bad[4];
    bad[0].stopBits = pl::StopBits::OneAndHalf;
    bad[1].dataBits = 9;
    bad[2].parity = static_cast<pl::Parity>(5);
    bad[3].baud = 0;
    for (const LineSettings& s : bad) {
        errno = 0;
        EXPECT_FALSE(line->Apply(s));
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_EQ(MasterState(pty).c_cflag, before.c_cflag);
    LineSettings now;
    ASSERT_TRUE(line->GetSettings(now));
    EXPECT_EQ(now, LineSettings{});
}

TEST(TtyLine, OneUserAtATimeAndAClosedLineCanBeOpenedAgain)
{
    PtyPair pty;
    auto first = TtyLine::Open(pty.SlavePath(), LineSettings{});
    ASSERT_TRUE(first);
    errno = 0;
    EXPECT_FALSE(TtyLine::Open(pty.SlavePath(), LineSettings{}));
    EXPECT_EQ(errno, EBUSY);

    ASSERT_TRUE(first->Close());
    EXPECT_TRUE(first->Close());
    auto again = TtyLine::Open(pty.SlavePath(), LineSettings{});
    ASSERT_TRUE(again) << std::strerror(errno);
    const std::uint8_t ping[] = {0x03, 0x0D};
    pty.Send(ping);
    EXPECT_EQ(ReadLine(*again, 2), std::vector<std::uint8_t>(ping, ping + 2));
}

TEST(TtyLine, AnOpenRefusedAsBusyLeavesTheHolderAlone)
{
    PtyPair pty;
    // A plain descriptor of the slave, opened before anyone holds it, to
    // watch the line's exclusive mark.
    const int watch = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(watch, 0);
    auto holder = TtyLine::Open(pty.SlavePath(), LineSettings{});
    ASSERT_TRUE(holder);
    // Sent by the holder, not yet taken by the far side.
    const std::vector<std::uint8_t> pending = {0x55, 0xAA, 0x03};
    ASSERT_EQ(holder->Write(pending), 3);

    errno = 0;
    EXPECT_FALSE(TtyLine::Open(pty.SlavePath(), LineSettings{}));
    EXPECT_EQ(errno, EBUSY);
    int exclusive = 0;
    const int asked = ioctl(watch, TIOCGEXCL, &exclusive);
    ::close(watch);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(exclusive, 1);
    EXPECT_EQ(pty.Receive(3), pending);
}

TEST(TtyLine, AFailedOpenSaysWhyAndLeavesTheDeviceFree)
{
    PtyPair pty;
    LineSettings bad;
    bad.stopBits = pl::StopBits::OneAndHalf;
    errno = 0;
    EXPECT_FALSE(TtyLine::Open(pty.SlavePath(), bad));
    EXPECT_EQ(errno, EINVAL);
    // Had the failed open kept its descriptor, the device would stay locked.
    EXPECT_TRUE(TtyLine::Open(pty.SlavePath(), LineSettings{})) << std::strerror(errno);

    errno = 0;
    EXPECT_FALSE(TtyLine::Open("/nonexistent/ttyUSB0", LineSettings{}));
    EXPECT_EQ(errno, ENOENT);

    const ScratchDir scratch;
    const std::string file = (scratch.Get() / "not-a-tty").string();
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    errno = 0;
    EXPECT_FALSE(TtyLine::Open(file, LineSettings{}));
    EXPECT_EQ(errno, ENOTTY);
    close(fd);
}

}  // namespace
