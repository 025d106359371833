#pragma once

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/serial_line.h"

namespace pl {

// An in-memory line for tests, for what a pseudo-terminal cannot show: line
// errors, bytes still waiting to go out, output held back by the far side's
// XOFF, and failures of single calls. Time is a ManualClock: every wait that
// finds nothing to do lets 1 ms pass on it. Otherwise it answers as a
// terminal line does, also once the far side has hung up or the line is
// closed.
class FakeLine final : public SerialLine {
public:
    enum class Op { GetSettings, Apply, Query, Read, Write, Purge, Close };

    explicit FakeLine(ManualClock& clock, const LineSettings& settings = {}) : Clock_(clock), Settings_(settings) {}

    // The far side.
    void Arrive(std::span<const std::uint8_t> bytes) { In_.insert(In_.end(), bytes.begin(), bytes.end()); }
    std::vector<std::uint8_t> TakeSent() { return std::exchange(Sent_, {}); }
    void AddErrors(std::uint32_t flags) { Errors_ |= flags; }
    // The number of bytes the line reports as not yet sent.
    void SetOutQueue(int bytes) { OutQueue_ = bytes; }
    // While held, writes take nothing and output is not done.
    void Hold(bool held) { Held_ = held; }
    // Makes every call of kind op fail, with errno EIO (Query: the queue
    // counts and the error flags).
    void Fail(Op op, bool failing = true);
    // The far side goes: what was received is gone, reads find nothing,
    // every other call but Close fails with EIO.
    void HangUp();
    // Runs at every wait before time passes: where a test lets bytes arrive
    // or errors arise while the line is being waited on.
    std::function<void()> onWait;

    const LineSettings& Current() const { return Settings_; }
    bool IsOpen() const { return Open_; }

    bool GetSettings(LineSettings& out) override;
    bool Apply(const LineSettings& settings) override;
    int InQueue() override;
    int OutQueue() override;
    bool OutputDone() override;
    void Drain() override {}
    [[nodiscard]] int Read(std::span<std::uint8_t> into) override;
    [[nodiscard]] int Write(std::span<const std::uint8_t> from) override;
    void WaitInput(std::uint32_t ms) override;
    void WaitOutput(std::uint32_t ms) override;
    bool Purge(Queue which) override;
    int TakeErrors() override;
    bool Close() override;

private:
    bool Fails(Op op) const;
    void Pass(std::uint32_t ms);

    ManualClock& Clock_;
    LineSettings Settings_;
    std::deque<std::uint8_t> In_;
    std::vector<std::uint8_t> Sent_;
    std::uint32_t Errors_ = 0;
    int OutQueue_ = 0;
    bool Held_ = false;
    bool Open_ = true;
    bool HungUp_ = false;
    unsigned Failing_ = 0;
};

}  // namespace pl
