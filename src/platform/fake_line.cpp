#include "platform/fake_line.h"

#include <algorithm>
#include <cerrno>

namespace pl {

void FakeLine::Fail(Op op, bool failing)
{
    const unsigned bit = 1u << static_cast<unsigned>(op);
    Failing_ = failing ? Failing_ | bit : Failing_ & ~bit;
}

void FakeLine::HangUp()
{
    HungUp_ = true;
    In_.clear();
}

bool FakeLine::Fails(Op op) const
{
    // A closed line has no descriptor left.
    if (!Open_ && op != Op::Close) {
        errno = EBADF;
        return true;
    }
    // After a hang-up reads still find an end, with nothing in it.
    const bool hungUp = HungUp_ && op != Op::Read && op != Op::Close;
    if (!hungUp && (Failing_ & (1u << static_cast<unsigned>(op))) == 0)
        return false;
    errno = EIO;
    return true;
}

void FakeLine::Pass(std::uint32_t ms)
{
    Clock_.SleepMs(std::min<std::uint32_t>(ms, 1));
}

bool FakeLine::GetSettings(LineSettings& out)
{
    if (Fails(Op::GetSettings))
        return false;
    out = Settings_;
    return true;
}

bool FakeLine::Apply(const LineSettings& settings)
{
    if (Fails(Op::Apply))
        return false;
    if (!Supported(settings)) {
        errno = EINVAL;
        return false;
    }
    Settings_ = settings;
    return true;
}

int FakeLine::InQueue()
{
    return Fails(Op::Query) ? -1 : static_cast<int>(In_.size());
}

int FakeLine::OutQueue()
{
    return Fails(Op::Query) ? -1 : OutQueue_;
}

int FakeLine::TakeErrors()
{
    return Fails(Op::Query) ? -1 : static_cast<int>(std::exchange(Errors_, 0));
}

bool FakeLine::OutputDone()
{
    return OutQueue() == 0 && !Held_;
}

int FakeLine::Read(std::span<std::uint8_t> into)
{
    if (Fails(Op::Read))
        return -1;
    const std::size_t n = std::min(into.size(), In_.size());
    std::copy_n(In_.begin(), n, into.begin());
    In_.erase(In_.begin(), In_.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<int>(n);
}

int FakeLine::Write(std::span<const std::uint8_t> from)
{
    if (Fails(Op::Write))
        return -1;
    if (Held_)
        return 0;
    Sent_.insert(Sent_.end(), from.begin(), from.end());
    return static_cast<int>(from.size());
}

void FakeLine::WaitInput(std::uint32_t ms)
{
    if (onWait)
        onWait();
    if (In_.empty())
        Pass(ms);
}

void FakeLine::WaitOutput(std::uint32_t ms)
{
    if (onWait)
        onWait();
    if (Held_ || HungUp_ || !Open_)
        Pass(ms);
}

bool FakeLine::Purge(Queue which)
{
    if (Fails(Op::Purge))
        return false;
    if (which != Queue::Output)
        In_.clear();
    if (which != Queue::Input)
        OutQueue_ = 0;
    return true;
}

bool FakeLine::Close()
{
    if (Fails(Op::Close))
        return false;
    Open_ = false;
    HungUp_ = false;
    return true;
}

}  // namespace pl
