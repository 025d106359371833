#include "simwire.h"

#include <cerrno>

namespace {

// XON/XOFF as the host set them.
vxsim::HostLine HostOf(const pl::LineSettings& s)
{
    return {true, s.baud, s.baud, s.outputFlow, s.xoffChar, s.xonChar};
}

}  // namespace

// One open of the port: what the host reads comes from the programmer's answers.
class SimWire::Line final : public pl::SerialLine {
public:
    Line(SimWire& wire, const pl::LineSettings& settings) : Wire_(wire), Settings_(settings) {}
    ~Line() override { static_cast<void>(Close()); }

    void Take(const std::vector<std::uint8_t>& bytes) { In_.insert(In_.end(), bytes.begin(), bytes.end()); }
    const pl::LineSettings& Settings() const { return Settings_; }

    bool GetSettings(pl::LineSettings& out) override
    {
        out = Settings_;
        return true;
    }
    bool Apply(const pl::LineSettings& settings) override
    {
        Settings_ = settings;
        Wire_.SetHost(&Settings_);
        return true;
    }
    int InQueue() override
    {
        Wire_.Pump();
        return static_cast<int>(In_.size());
    }
    int OutQueue() override { return 0; }
    bool OutputDone() override { return true; }
    void Drain() override {}
    int Read(std::span<std::uint8_t> into) override
    {
        Wire_.Pump();
        std::size_t n = 0;
        for (; n < into.size() && !In_.empty(); ++n) {
            into[n] = In_.front();
            In_.pop_front();
        }
        return static_cast<int>(n);
    }
    int Write(std::span<const std::uint8_t> from) override
    {
        Wire_.Engine_.Received(from, Wire_.Now());
        return static_cast<int>(from.size());
    }
    void WaitInput(std::uint32_t ms) override
    {
        Wire_.Pump();
        if (In_.empty() && ms > 0) {
            Wire_.Clock_.Advance(1);
            Wire_.Pump();
        }
    }
    void WaitOutput(std::uint32_t) override {}
    bool Purge(pl::Queue which) override
    {
        Wire_.Pump();
        if (which != pl::Queue::Output)
            In_.clear();
        return true;
    }
    int TakeErrors() override { return 0; }
    bool Close() override
    {
        if (Wire_.Open_ == this) {
            Wire_.Pump();
            Wire_.Open_ = nullptr;
            Wire_.SetHost(nullptr);
        }
        return true;
    }

private:
    SimWire& Wire_;
    pl::LineSettings Settings_;
    std::deque<std::uint8_t> In_;
};

SimWire::SimWire(vxsim::Config config) : Engine_(std::move(config))
{
    SetHost(nullptr);
}

vxsim::Time SimWire::Now() const
{
    return std::chrono::milliseconds(Clock_.NowMs());
}

void SimWire::SetHost(const pl::LineSettings* settings)
{
    Engine_.SetHostLine(settings ? HostOf(*settings) : vxsim::HostLine{}, Now());
}

void SimWire::Pump()
{
    const std::vector<std::uint8_t> out = Engine_.Advance(Now());
    if (Open_)
        Open_->Take(out);
}

pl::LineOpener SimWire::Opener()
{
    return [this](unsigned com, const pl::LineSettings& settings) -> std::unique_ptr<pl::SerialLine> {
        if (com != kPort) {
            errno = ENOENT;
            return nullptr;
        }
        if (Open_) {
            errno = EBUSY;
            return nullptr;
        }
        Pump();
        auto line = std::make_unique<Line>(*this, settings);
        Open_ = line.get();
        ++Opens_;
        SetHost(&line->Settings());
        return line;
    };
}

std::size_t SimWire::Requests(vxsim::MonitorRequest request) const
{
    std::size_t n = 0;
    for (const vxsim::Packet& p : Engine_.Log().Packets())
        n += p.machine == vxsim::Machine::Monitor && p.command == vxsim::kMonitorCommand + int(request);
    return n;
}
