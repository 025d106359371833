#include "pty_pair.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

PtyPair::PtyPair()
{
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    if (openpty(&Master_, &Slave_, name, &raw, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    SlavePath_ = name;
}

PtyPair::~PtyPair()
{
    ::close(Slave_);
    HangUp();
}

void PtyPair::HangUp()
{
    if (Master_ >= 0)
        ::close(Master_);
    Master_ = -1;
}

void PtyPair::Dirty()
{
    termios t{};
    tcgetattr(Slave_, &t);
    t.c_iflag = ICRNL | INLCR | IXON | IXANY | ISTRIP | BRKINT;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ICANON | ECHO | ECHOE | ISIG | IEXTEN;
    t.c_cflag = CS7 | PARENB | CREAD | HUPCL;
    t.c_cc[VSTOP] = 0x20;
    t.c_cc[VSTART] = 0x10;
    t.c_cc[VINTR] = 0x03;
    t.c_cc[VSUSP] = 0x1A;
    cfsetspeed(&t, B1200);
    tcsetattr(Slave_, TCSANOW, &t);
}

void PtyPair::Send(std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(Master_, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            throw std::runtime_error("write to the pty master failed");
        done += static_cast<std::size_t>(n);
    }
}

bool PtyPair::WaitQueued(int count, int ms)
{
    using namespace std::chrono;
    const auto end = steady_clock::now() + milliseconds(ms);
    for (;;) {
        int queued = 0;
        if (::ioctl(Slave_, FIONREAD, &queued) == 0 && queued >= count)
            return true;
        if (steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
}

std::vector<std::uint8_t> PtyPair::Receive(std::size_t count, int ms)
{
    using namespace std::chrono;
    std::vector<std::uint8_t> got;
    const auto end = steady_clock::now() + milliseconds(ms);
    while (got.size() < count) {
        const auto left = duration_cast<milliseconds>(end - steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{Master_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        std::uint8_t buf[4096];
        const ssize_t n = ::read(Master_, buf, std::min(sizeof buf, count - got.size()));
        if (n > 0)
            got.insert(got.end(), buf, buf + n);
    }
    return got;
}
