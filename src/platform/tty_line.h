#pragma once

#include <memory>
#include <string>

#include "platform/serial_line.h"

namespace pl {

// A serial device (or the slave side of a pseudo-terminal) opened raw and
// non-blocking, for this process alone. Every open builds the whole line
// state, so nothing that an earlier user left behind survives; DTR and RTS
// are held off.
class TtyLine final : public SerialLine {
public:
    // Null when the device cannot be opened or set up, errno saying why:
    // ENOENT no such device, EACCES no permission, EBUSY another user has it,
    // ENOTTY not a serial device, EINVAL settings it cannot take.
    static std::unique_ptr<TtyLine> Open(const std::string& path, const LineSettings& settings);

    TtyLine(const TtyLine&) = delete;
    TtyLine& operator=(const TtyLine&) = delete;
    // Closes a line that is still open, quietly and keeping errno.
    ~TtyLine() override;

    bool GetSettings(LineSettings& out) override;
    bool Apply(const LineSettings& settings) override;
    int InQueue() override;
    int OutQueue() override;
    bool OutputDone() override;
    void Drain() override;
    [[nodiscard]] int Read(std::span<std::uint8_t> into) override;
    [[nodiscard]] int Write(std::span<const std::uint8_t> from) override;
    void WaitInput(std::uint32_t ms) override;
    void WaitOutput(std::uint32_t ms) override;
    bool Purge(Queue which) override;
    int TakeErrors() override;
    bool Close() override;

private:
    explicit TtyLine(int fd) : Fd_(fd) {}
    void Wait(short events, std::uint32_t ms);

    // The error counters of the device as last seen (frame, overrun, parity,
    // break, buffer overrun).
    struct Counts {
        int frame = 0, overrun = 0, parity = 0, brk = 0, bufOverrun = 0;
    };

    int Fd_;
    LineSettings Settings_;
    Counts Seen_;
};

// Opens COM port com through ComPath; the LineOpener of real ports.
std::unique_ptr<SerialLine> OpenComLine(unsigned com, const LineSettings& settings);

}  // namespace pl
