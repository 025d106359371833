/*
 * Gives tests one SimSide interface to the simulated programmer over two transports. Pty publishes
 * the path of a vxsim::Programmer in an environment variable, while WireSide hands out a line
 * opener on a SimWire that runs on the caller's ManualClock. Visit lends the engine read-only and
 * Alter lends it for changes, on either transport.
 */
#include "e2e/simside.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "programmer.h"
#include "simwire.h"

namespace {

class Pty final : public SimSide {
public:
    Pty(vxsim::Config config, unsigned com) : P_(std::move(config))
    {
        // For com 3 the variable is VEXA_COM3. The last argument overwrites a path left by an
        // earlier programmer on the same number.
        setenv(("VEXA_COM" + std::to_string(com)).c_str(), P_.Path().c_str(), 1);
    }

    vxsim::Transcript Log() const override { return P_.Log(); }
    bool WaitUntil(const std::function<bool(const vxsim::Engine&)>& done,
                   std::chrono::milliseconds limit) const override
    {
        return P_.WaitUntil(done, limit);
    }
    bool Settle() const override { return P_.Settle(); }
    void Unplug() override { P_.Unplug(); }

protected:
    void Visit(const std::function<void(const vxsim::Engine&)>& f) const override { P_.Inspect(f); }
    void Alter(const std::function<void(vxsim::Engine&)>& f) override { P_.Change(f); }

private:
    vxsim::Programmer P_;
};

}  // namespace

std::unique_ptr<SimSide> PtySide(vxsim::Config config, unsigned com)
{
    return std::make_unique<Pty>(std::move(config), com);
}

WireSide::WireSide(vxsim::Config config, pl::ManualClock& clock)
    : Wire_(std::make_unique<vxsim::SimWire>(std::move(config), clock))
{
}

// Defined here because unique_ptr needs the complete SimWire type to delete it.
WireSide::~WireSide() = default;

pl::LineOpener WireSide::Opener(unsigned com) { return Wire_->Opener(com); }

vxsim::Transcript WireSide::Log() const { return Wire_->Log(); }

bool WireSide::WaitUntil(const std::function<bool(const vxsim::Engine&)>& done, std::chrono::milliseconds limit) const
{
    // The cast is unsigned, so a negative limit would turn into a huge one.
    return Wire_->RunUntil(done, static_cast<std::uint64_t>(limit.count()));
}

bool WireSide::Settle() const
{
    return WaitUntil([](const vxsim::Engine& e) { return e.Idle(); });
}

void WireSide::Unplug()
{
    // Records a failure but does not throw, so the calling test runs on.
    ADD_FAILURE() << "a programmer on the wire has no cable to pull: the test belongs on the pseudo-terminal";
}

void WireSide::Visit(const std::function<void(const vxsim::Engine&)>& f) const { f(Wire_->Programmer()); }

void WireSide::Alter(const std::function<void(vxsim::Engine&)>& f) { f(Wire_->Programmer()); }
