#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "clock.h"
#include "engine.h"

namespace vxsim {

// The simulated programmer on the far side of a pseudo-terminal, run by a thread of its own.
// The host opens Path() (VEXA_COMn=<path>) like a serial port. The pair is created raw; the
// simulator never sets the host's line but reads its speed and flow control on every turn,
// and it keeps working while the host closes and reopens the port. With VEXA_SIM_LATE=<seed> in
// the environment it is late as on a busy machine (Config::lateSeed), unless the test gives it
// a clock of its own.
//
//   vxsim::Config c;                       // knobs: identity, device, timing, faults ...
//   c.faults = {vxsim::Fault::OnCommand(0x0A).Nth(2).DeviceFailure()};
//   vxsim::Programmer sim(c);
//   setenv("VEXA_COM1", sim.Path().c_str(), 1);
//   ... run the host ...
//   EXPECT_TRUE(vxsim::FlowControlOnlyWhileProgramming(sim.Log()));
class Programmer {
public:
    static constexpr std::chrono::milliseconds kWait{10000};

    // Creates the pseudo-terminal and starts the thread; `clock` (borrowed) drives all timing.
    explicit Programmer(Config config = {}, const Clock* clock = nullptr);
    ~Programmer();
    Programmer(const Programmer&) = delete;
    Programmer& operator=(const Programmer&) = delete;

    // The path the host opens: a name of this programmer's own for the slave side, gone once
    // the cable is pulled, as the node of an unplugged adapter goes. The pseudo-terminal's
    // number is handed to the next one made anywhere on the machine, so a host that opened
    // the number again would reach another test's programmer.
    const std::string& Path() const { return Path_; }
    // The pseudo-terminal's own device, for people.
    const std::string& DevicePath() const { return Device_; }

    // Runs `f` on the engine while the thread is held.
    template <class F>
    auto Inspect(F&& f) const
    {
        std::lock_guard lock(Mutex_);
        return f(static_cast<const Engine&>(*Engine_));
    }
    template <class F>
    auto Change(F&& f)
    {
        std::lock_guard lock(Mutex_);
        return f(*Engine_);
    }
    Transcript Log() const;
    void AddFault(const Fault& f);

    // Waits until `done` holds (checked under the lock); false after `limit`.
    bool WaitUntil(const std::function<bool(const Engine&)>& done, std::chrono::milliseconds limit = kWait) const;
    // Waits until the host's first `hostBytes` bytes have arrived and been taken. (A pseudo-
    // terminal hands bytes over with a delay that no query shows, so the count must be given.)
    bool WaitInputTaken(std::size_t hostBytes, std::chrono::milliseconds limit = kWait) const;
    // ... and, besides, every answer has gone out.
    bool WaitIdle(std::size_t hostBytes, std::chrono::milliseconds limit = kWait) const;
    // Waits until the simulator has taken in everything the host wrote before the call and has
    // sent every answer: the transcript and the memory are then complete. For a host whose
    // byte count the test does not know.
    bool Settle(std::chrono::milliseconds limit = kWait) const;

    // Ends the thread (also done by the destructor).
    void Stop();
    // Pulls the cable: removes Path(), ends the thread and closes the programmer's side, so
    // that the host's port fails from now on and cannot be opened again. The transcript and
    // the memory stay for inspection.
    void Unplug();

private:
    void Run(std::stop_token stop);
    void Flush(const std::vector<std::uint8_t>& bytes);
    void RemovePath();

    std::unique_ptr<SteadyClock> OwnClock_;
    const Clock* Clock_;
    int Master_ = -1;
    std::string Device_;
    std::string Folder_;  // holds the link Path()
    std::string Path_;
    mutable std::mutex Mutex_;
    std::unique_ptr<Engine> Engine_;
    std::vector<std::uint8_t> Pending_;  // answers the pseudo-terminal has not taken yet
    std::uint64_t Turns_ = 0;            // turns of the thread that read, under the lock
    std::jthread Thread_;
};

}  // namespace vxsim
