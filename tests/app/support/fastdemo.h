#pragma once

// The demonstration protocol on a clock that runs Speed times as fast as the
// real one, for tests that go through whole operations in the demonstration
// mode: each operation keeps its hundred steps, each step still reports its
// progress and lets the events through (so Esc and Cancel stop it as
// before), but a step's 50 ms pass in 50/Speed.

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "vxcommfact.h"
#include "vxcommld.h"
#include "vxcommll.h"

template <std::uint32_t Speed>
class FastDemoProtocol final : public clConnect<clVXCommLLD> {
public:
    using clConnect<clVXCommLLD>::clConnect;

    std::uint32_t GetClock() override
    {
        const auto real = std::chrono::steady_clock::now() - Origin;
        const auto ms = std::chrono::duration_cast<std::chrono::microseconds>(real).count() * Speed / 1000;
        return static_cast<std::uint32_t>(ms & 0x7FFFFFFF);
    }
    void Wait(std::uint32_t ms) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(std::uint64_t{ms} * 1000 / Speed));
    }

private:
    std::chrono::steady_clock::time_point Origin = std::chrono::steady_clock::now();
};

// The library's protocols, with the demonstration protocol Speed times as fast.
template <std::uint32_t Speed>
clProtocolFactory FastDemonstration()
{
    return [](int protocol, clVXComm* owner, clCommSwtch* switches, clDataBase* database) -> std::unique_ptr<clVXCommLL> {
        if (protocol == -1)
            return std::make_unique<FastDemoProtocol<Speed>>(owner, switches, database);
        return CreateProtocol(protocol, owner, switches, database);
    };
}
