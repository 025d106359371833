#include "programmer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "hostline.h"

namespace vxsim {

namespace {

speed_t SpeedConstant(std::uint32_t baud)
{
    switch (baud) {
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
    }
}

// VEXA_SIM_LATE=<seed> makes every simulator on real time late, as on a busy machine;
// each gets a seed of its own, the same ones in every run with the same value.
void LateFromEnvironment(Config& config)
{
    static std::atomic<std::uint32_t> made{0};
    const char* seed = std::getenv("VEXA_SIM_LATE");
    if (config.lateSeed || config.onTime || !seed || !*seed) {
        return;
    }
    config.lateSeed = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 0)) * 7919u + made++;
}

// Whether a host has the slave side open now. Asked after a read: the bytes it took were
// written by a host that had the side open, also when the turn's first look, before the host
// opened, saw none.
bool HostOpen(int master)
{
    pollfd p{master, POLLIN, 0};
    ::poll(&p, 1, 0);
    return (p.revents & (POLLHUP | POLLERR)) == 0;
}

[[noreturn]] void Fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

Programmer::Programmer(Config config, const Clock* clock)
    : OwnClock_(clock ? nullptr : std::make_unique<SteadyClock>()), Clock_(clock ? clock : OwnClock_.get())
{
    // Raw from the start: a cooked slave would echo and translate the host's bytes.
    termios raw{};
    cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&raw, SpeedConstant(config.baseBaud));
    cfsetospeed(&raw, SpeedConstant(config.baseBaud));
    int slave = -1;
    if (openpty(&Master_, &slave, nullptr, &raw, nullptr) != 0) {
        Fail("openpty");
    }
    std::array<char, 128> name{};
    const bool named = ptsname_r(Master_, name.data(), name.size()) == 0;
    // The host opens the slave by its path; holding it here would hide the host's close.
    ::close(slave);
    if (!named || fcntl(Master_, F_SETFL, O_NONBLOCK) != 0 || fcntl(Master_, F_SETFD, FD_CLOEXEC) != 0) {
        const int e = errno;
        ::close(Master_);
        errno = e;
        Fail("pseudo-terminal set-up");
    }
    Device_ = name.data();
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexa-sim-XXXXXX";
    if (!mkdtemp(folder.data())) {
        const int e = errno;
        ::close(Master_);
        errno = e;
        Fail("the pseudo-terminal's folder");
    }
    Folder_ = folder;
    Path_ = Folder_ + "/tty";
    if (::symlink(Device_.c_str(), Path_.c_str()) != 0) {
        const int e = errno;
        ::rmdir(Folder_.c_str());
        ::close(Master_);
        errno = e;
        Fail("the pseudo-terminal's name");
    }
    if (!clock) {
        // On a test's own clock the test decides every delay.
        LateFromEnvironment(config);
    }
    Engine_ = std::make_unique<Engine>(std::move(config));
    Thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

Programmer::~Programmer()
{
    Unplug();
}

void Programmer::Unplug()
{
    // The name goes first: a host that reopens the port finds nothing, not the pseudo-terminal
    // that gets this one's number next.
    RemovePath();
    Stop();
    if (Master_ >= 0) {
        ::close(Master_);
        Master_ = -1;
    }
}

void Programmer::RemovePath()
{
    if (Folder_.empty()) {
        return;
    }
    ::unlink(Path_.c_str());
    ::rmdir(Folder_.c_str());
    Folder_.clear();
}

void Programmer::Stop()
{
    if (Thread_.joinable()) {
        Thread_.request_stop();
        Thread_.join();
    }
}

Transcript Programmer::Log() const
{
    return Inspect([](const Engine& e) { return e.Log(); });
}

void Programmer::AddFault(const Fault& f)
{
    Change([&](Engine& e) { e.AddFault(f); });
}

bool Programmer::WaitUntil(const std::function<bool(const Engine&)>& done, std::chrono::milliseconds limit) const
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (Inspect([&](const Engine& e) { return done(e); })) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool Programmer::WaitInputTaken(std::size_t hostBytes, std::chrono::milliseconds limit) const
{
    return WaitUntil([&](const Engine& e) { return e.ReceivedCount() >= hostBytes && e.InputTaken(); }, limit);
}

bool Programmer::WaitIdle(std::size_t hostBytes, std::chrono::milliseconds limit) const
{
    return WaitUntil([&](const Engine& e) { return e.ReceivedCount() >= hostBytes && e.Idle() && Pending_.empty(); },
                     limit);
}

bool Programmer::Settle(std::chrono::milliseconds limit) const
{
    if (!Thread_.joinable()) {
        return true;  // stopped or unplugged: the transcript is final
    }
    const std::uint64_t from = Inspect([&](const Engine&) { return Turns_; });
    // The turn under way may have read before the host's last write; the one after it has not.
    return WaitUntil([&](const Engine& e) { return Turns_ >= from + 2 && e.Idle() && Pending_.empty(); }, limit);
}

void Programmer::Flush(const std::vector<std::uint8_t>& bytes)
{
    Pending_.insert(Pending_.end(), bytes.begin(), bytes.end());
    while (!Pending_.empty()) {
        const ssize_t n = ::write(Master_, Pending_.data(), Pending_.size());
        if (n <= 0) {
            return;  // the pseudo-terminal is full: the rest goes next turn
        }
        Pending_.erase(Pending_.begin(), Pending_.begin() + n);
    }
}

void Programmer::Run(std::stop_token stop)
{
    using Steady = std::chrono::steady_clock;
    std::array<std::uint8_t, 4096> buf{};
    HostLine earlier;
    // A late programmer takes the host's bytes in late, while its answers go on: not before
    // this time (the clock's least: at once).
    constexpr Steady::time_point kAtOnce = Steady::time_point::min();
    Steady::time_point takeInAt = kAtOnce;
    while (!stop.stop_requested()) {
        const bool holding = takeInAt != kAtOnce;
        pollfd p{Master_, POLLIN, 0};
        ::poll(&p, 1, holding ? 0 : 1);
        if (holding) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Without a host on the slave the master reports a hang-up at once and reads fail.
        const bool hangup = (p.revents & (POLLHUP | POLLERR)) != 0;
        if (!holding && (p.revents & POLLIN)) {
            const Time late = Change([](Engine& e) { return e.Lateness(); });
            if (late > Time(0)) {
                takeInAt = Steady::now() + late;
            }
        }
        const bool reading = Steady::now() >= takeInAt;
        {
            std::lock_guard lock(Mutex_);
            // Read on every such turn, not only when poll says so: a read first waits for the
            // bytes that the pseudo-terminal is still handing over, so that a reading turn begun
            // after the host wrote sees everything it wrote (Settle relies on this).
            ssize_t n = 0;
            if (reading) {
                n = ::read(Master_, buf.data(), buf.size());
                takeInAt = kAtOnce;
            }
            // The line is looked at after the bytes: they were written with it or with the line
            // of the reading turn before.
            HostLine line = ReadHostLine(Master_);
            line.open = HostOpen(Master_);
            const Time now = Clock_->Now();
            Engine_->SetHostLine(line, now);
            if (n > 0) {
                Engine_->Received(std::span(buf.data(), std::size_t(n)), now, earlier);
            }
            Flush(Engine_->Advance(now));
            if (reading) {
                earlier = line;
                ++Turns_;
            }
        }
        if (hangup) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

}  // namespace vxsim
