#pragma once

// The simulated programmer as the end-to-end tests see it, whichever way it
// is joined to the host: over a pseudo-terminal on the real clock, or
// straight on the host's serial layer on the test's manual clock.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "config.h"
#include "engine.h"
#include "fault.h"
#include "platform/clock.h"
#include "platform/serial_line.h"
#include "transcript.h"

namespace vxsim {
class Programmer;
class SimWire;
}  // namespace vxsim

class SimSide {
    // Calls `f` on the engine that `run` hands over and gives back its result.
    template <class E, class F, class Run>
    static auto Collect(F& f, const Run& run)
    {
        using R = std::invoke_result_t<F&, E>;
        if constexpr (std::is_void_v<R>) {
            run([&](E e) { f(e); });
        } else {
            std::optional<R> result;
            run([&](E e) { result.emplace(f(e)); });
            return std::move(*result);
        }
    }

public:
    static constexpr std::chrono::milliseconds kWait{10000};

    virtual ~SimSide() = default;

    virtual vxsim::Transcript Log() const = 0;
    // Runs `f` on the engine while nothing else runs it.
    template <class F>
    auto Inspect(F&& f) const
    {
        return Collect<const vxsim::Engine&>(f, [this](const auto& g) { Visit(g); });
    }
    template <class F>
    auto Change(F&& f)
    {
        return Collect<vxsim::Engine&>(f, [this](const auto& g) { Alter(g); });
    }
    void AddFault(const vxsim::Fault& f)
    {
        Change([&](vxsim::Engine& e) { e.AddFault(f); });
    }

    // Waits until `done` holds for the engine; false after `limit`.
    virtual bool WaitUntil(const std::function<bool(const vxsim::Engine&)>& done,
                           std::chrono::milliseconds limit = kWait) const = 0;
    // Waits until the programmer has taken in all the host wrote and sent every answer.
    virtual bool Settle() const = 0;
    // Pulls the cable: the host's port fails from now on.
    virtual void Unplug() = 0;

protected:
    virtual void Visit(const std::function<void(const vxsim::Engine&)>& f) const = 0;
    virtual void Alter(const std::function<void(vxsim::Engine&)>& f) = 0;
};

// The programmer on a pseudo-terminal of its own, run by its thread on the real clock; the
// host opens it by the path in VEXA_COMn.
std::unique_ptr<SimSide> PtySide(vxsim::Config config, unsigned com);

// The programmer joined straight to the host's serial layer on `clock`, which it shares with
// the host's protocol: time passes only while one of them waits.
class WireSide final : public SimSide {
public:
    WireSide(vxsim::Config config, pl::ManualClock& clock);
    ~WireSide() override;

    // Opens a line to this programmer on COM `com` only.
    pl::LineOpener Opener(unsigned com);

    vxsim::Transcript Log() const override;
    bool WaitUntil(const std::function<bool(const vxsim::Engine&)>& done,
                   std::chrono::milliseconds limit = kWait) const override;
    bool Settle() const override;
    void Unplug() override;

protected:
    void Visit(const std::function<void(const vxsim::Engine&)>& f) const override;
    void Alter(const std::function<void(vxsim::Engine&)>& f) override;

private:
    std::unique_ptr<vxsim::SimWire> Wire_;
};
