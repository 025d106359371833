#include "simwire.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace vxsim {

// One open of the port. Once closed (or dropped) it reaches the programmer no more: its
// calls fail as on a closed device, and a line opened after it is not disturbed.
class SimWire::Line final : public pl::SerialLine {
public:
    explicit Line(SimWire& wire) : W_(wire) {}
    ~Line() override { W_.Closed(this); }

    bool GetSettings(pl::LineSettings& out) override
    {
        out = W_.Settings_;
        return Open();
    }
    bool Apply(const pl::LineSettings& s) override
    {
        if (!Open() || !pl::Supported(s))
            return false;
        if (W_.RefusedBaud_ != 0 && s.baud == W_.RefusedBaud_ && W_.Settings_.baud != s.baud) {
            W_.RefusedBaud_ = 0;
            errno = EIO;
            return false;
        }
        W_.Pump();
        W_.Settings_ = s;
        if (!s.outputFlow)
            W_.Held_ = false;  // clearing the flow control restarts a held output
        W_.Show();
        return true;
    }
    int InQueue() override
    {
        if (!Open())
            return -1;
        W_.Pump();
        return static_cast<int>(W_.In_.size());
    }
    int OutQueue() override { return Open() ? 0 : -1; }
    bool OutputDone() override
    {
        W_.Pump();
        return !Open() || !W_.Held_;
    }
    void Drain() override {}
    int Read(std::span<std::uint8_t> into) override
    {
        if (!Open())
            return -1;
        W_.Pump();
        const std::size_t n = std::min(into.size(), W_.In_.size());
        std::copy_n(W_.In_.begin(), n, into.begin());
        W_.In_.erase(W_.In_.begin(), W_.In_.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<int>(n);
    }
    int Write(std::span<const std::uint8_t> from) override
    {
        if (!Open())
            return -1;
        W_.Pump();
        if (W_.Held_)
            return 0;
        W_.Engine_.Received(from, W_.Now());
        W_.Writes_.push_back({from.size(), W_.Clock_.NowMs()});
        return static_cast<int>(from.size());
    }
    void WaitInput(std::uint32_t ms) override
    {
        W_.Pump();
        if (ms > 0 && (!Open() || W_.In_.empty())) {
            W_.Clock_.SleepMs(1);
            W_.Pump();
        }
    }
    void WaitOutput(std::uint32_t ms) override
    {
        W_.Pump();
        if (ms > 0 && (!Open() || W_.Held_))
            W_.Clock_.SleepMs(1);
    }
    bool Purge(pl::Queue which) override
    {
        if (!Open())
            return false;
        W_.Pump();
        if (which != pl::Queue::Output)
            W_.In_.clear();
        return true;
    }
    int TakeErrors() override { return Open() ? static_cast<int>(std::exchange(W_.Errors_, 0)) : -1; }
    bool Close() override
    {
        W_.Closed(this);
        return true;
    }

private:
    bool Open() const { return W_.Open_ == this; }

    SimWire& W_;
};

SimWire::SimWire(Config config, pl::ManualClock& clock) : Engine_(std::move(config)), Clock_(clock) {}

pl::LineOpener SimWire::Opener(unsigned only)
{
    return [this, only](unsigned com, const pl::LineSettings& s) -> std::unique_ptr<pl::SerialLine> {
        if (only != 0 && com != only) {
            errno = ENOENT;
            return nullptr;
        }
        if (Open_) {
            errno = EBUSY;  // ports are opened exclusively
            return nullptr;
        }
        Pump();  // what the programmer sent while no line was open is lost
        auto line = std::make_unique<Line>(*this);
        Open_ = line.get();
        ++Opens_;
        Settings_ = s;
        Held_ = false;
        In_.clear();
        Show();
        return line;
    };
}

std::vector<std::size_t> SimWire::WriteSizes() const
{
    std::vector<std::size_t> sizes;
    for (const Write& w : Writes_)
        sizes.push_back(w.size);
    return sizes;
}

std::size_t SimWire::Requests(MonitorRequest request) const
{
    std::size_t n = 0;
    for (const Packet& p : Engine_.Log().Packets())
        n += p.machine == Machine::Monitor && p.command == kMonitorCommand + int(request);
    return n;
}

bool SimWire::RunUntil(const std::function<bool(const Engine&)>& done, std::uint64_t limitMs)
{
    const std::uint64_t end = Clock_.NowMs() + limitMs;
    for (Pump(); !done(Engine_); Pump()) {
        if (Clock_.NowMs() >= end)
            return false;
        Clock_.Advance(1);
    }
    return true;
}

Time SimWire::Now() const { return std::chrono::milliseconds(Clock_.NowMs()); }

void SimWire::Pump()
{
    for (const std::uint8_t b : Engine_.Advance(Now())) {
        if (Settings_.outputFlow && b == Settings_.xoffChar) {
            Holds_ += Held_ ? 0 : 1;
            Held_ = true;
        }
        else if (Settings_.outputFlow && b == Settings_.xonChar)
            Held_ = false;
        else if (Open_)
            In_.push_back(b);
    }
}

void SimWire::Closed(Line* line)
{
    if (Open_ != line)
        return;
    Pump();  // the answers up to the close still reach the line that goes
    Open_ = nullptr;
    In_.clear();
    Show();
}

void SimWire::Show()
{
    HostLine h;
    h.open = Open_ != nullptr;
    h.outBaud = h.inBaud = Settings_.baud;
    h.ixon = Settings_.outputFlow;
    h.vstop = Settings_.xoffChar;
    h.vstart = Settings_.xonChar;
    Engine_.SetHostLine(h, Now());
}

}  // namespace vxsim
