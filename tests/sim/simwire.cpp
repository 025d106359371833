#include "simwire.h"

#include <algorithm>
#include <utility>

namespace vxsim {

class SimWire::Line final : public pl::SerialLine {
public:
    explicit Line(SimWire& wire) : W_(wire) {}

    bool GetSettings(pl::LineSettings& out) override
    {
        out = W_.Settings_;
        return W_.Open_;
    }
    bool Apply(const pl::LineSettings& s) override
    {
        if (!pl::Supported(s))
            return false;
        W_.Pump();
        W_.Settings_ = s;
        if (!s.outputFlow)
            W_.Held_ = false;  // clearing the flow control restarts a held output
        W_.Show(true);
        return true;
    }
    int InQueue() override
    {
        W_.Pump();
        return static_cast<int>(W_.In_.size());
    }
    int OutQueue() override { return 0; }
    bool OutputDone() override
    {
        W_.Pump();
        return !W_.Held_;
    }
    void Drain() override {}
    int Read(std::span<std::uint8_t> into) override
    {
        W_.Pump();
        const std::size_t n = std::min(into.size(), W_.In_.size());
        std::copy_n(W_.In_.begin(), n, into.begin());
        W_.In_.erase(W_.In_.begin(), W_.In_.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<int>(n);
    }
    int Write(std::span<const std::uint8_t> from) override
    {
        W_.Pump();
        if (W_.Held_)
            return 0;
        W_.Engine_.Received(from, W_.Now());
        W_.Writes_.push_back({from.size(), W_.Clock_.NowMs()});
        return static_cast<int>(from.size());
    }
    void WaitInput(std::uint32_t) override
    {
        W_.Pump();
        if (W_.In_.empty())
            W_.Clock_.SleepMs(1);
    }
    void WaitOutput(std::uint32_t) override
    {
        W_.Pump();
        if (W_.Held_)
            W_.Clock_.SleepMs(1);
    }
    bool Purge(pl::Queue which) override
    {
        W_.Pump();
        if (which != pl::Queue::Output)
            W_.In_.clear();
        return true;
    }
    int TakeErrors() override { return static_cast<int>(std::exchange(W_.Errors_, 0)); }
    bool Close() override
    {
        if (W_.Open_)
            W_.Show(false);
        return true;
    }

private:
    SimWire& W_;
};

SimWire::SimWire(Config config, pl::ManualClock& clock) : Engine_(std::move(config)), Clock_(clock) {}

pl::LineOpener SimWire::Opener()
{
    return [this](unsigned, const pl::LineSettings& s) -> std::unique_ptr<pl::SerialLine> {
        if (Open_)
            return nullptr;  // ports are opened exclusively
        Settings_ = s;
        Held_ = false;
        In_.clear();
        Show(true);
        return std::make_unique<Line>(*this);
    };
}

std::vector<std::size_t> SimWire::WriteSizes() const
{
    std::vector<std::size_t> sizes;
    for (const Write& w : Writes_)
        sizes.push_back(w.size);
    return sizes;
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

void SimWire::Show(bool open)
{
    Open_ = open;
    HostLine h;
    h.open = open;
    h.outBaud = h.inBaud = Settings_.baud;
    h.ixon = Settings_.outputFlow;
    h.vstop = Settings_.xoffChar;
    h.vstart = Settings_.xonChar;
    Engine_.SetHostLine(h, Now());
}

}  // namespace vxsim
