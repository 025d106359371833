#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "context.h"

namespace vxsim {

// The programmer's boot monitor: frames of a count byte and that many bytes, one request and
// then its reply. It identifies itself, changes its speed, takes the firmware image into its
// download space 0xF1, reads and writes its paged memory 0xF0, and starts the firmware.
class Monitor {
public:
    // The identify answer: count, flags, error number and the 12-byte pattern.
    static constexpr std::array<std::uint8_t, 15> kIdentify = {0x0E, 0x02, 0x00, 0xFF, 0xAA, 0x55, 0x80, 0x40,
                                                               0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00};

    explicit Monitor(const Config& config);

    // Takes one byte; answers when the monitor can take the next one.
    Time Feed(std::uint8_t b, Context& cx);
    // Lets time pass: after the start window the firmware runs.
    void Tick(Context& cx);
    // True once the monitor has handed over to the firmware.
    bool Started() const { return Started_; }
    // Back to a monitor that has not been started (its memories stay).
    void Rearm();
    // The firmware's system information as the downloaded image holds it (0x7FF6 to 0x7FFF).
    std::array<std::uint8_t, 10> SysInfo() const;
    // The download space 0xF1 as far as it was written (unwritten cells read 0xFF).
    const std::vector<std::uint8_t>& Flash() const { return Flash_; }

private:
    enum class Kind : std::uint8_t { Status, Data, Identify };

    // What the faults that hit a request do to its answer, decoded once.
    struct Injected {
        std::optional<std::uint8_t> error;  // refused with this error number
        bool silent = false;
        bool shortReply = false;
        bool wrongPattern = false;
        bool wrongLength = false;
        Time delay{};
        std::vector<std::uint8_t> stray;
    };

    // The complete frame in hand and the faults that hit it.
    struct Request {
        const std::vector<std::uint8_t>& frame;
        Injected faults;
        bool Refused() const { return faults.error.has_value(); }
    };

    // One kind of request: its name, how its frame is recognised, and what answers it.
    struct Handler {
        MonitorRequest request;
        const char* name;
        bool (*matches)(const std::vector<std::uint8_t>& frame);
        Time (Monitor::*run)(const Request& r, Context& cx);
    };
    static const Handler kHandlers[];

    Time Handle(Context& cx);
    Time Identify(const Request& r, Context& cx);
    Time SetBaud(const Request& r, Context& cx);
    Time Control(const Request& r, Context& cx);
    Time ReadMem(const Request& r, Context& cx);
    Time WriteMem(const Request& r, Context& cx);
    Time Download(const Request& r, Context& cx);
    // Stores the frame's data: in the paged memory, or in the download space.
    Time Store(const Request& r, bool download, Context& cx);
    static Injected Decode(const std::vector<Fault>& faults, Context& cx);
    // Answers `data` (a data reply), or a status reply that refuses with `error`.
    Time Reply(Kind kind, const std::vector<std::uint8_t>& data, std::optional<std::uint8_t> error,
               const Injected& faults, Context& cx);
    std::uint8_t ReadCell(std::uint8_t space, std::uint8_t page, std::uint32_t addr) const;
    bool WriteCell(std::uint8_t space, std::uint8_t page, std::uint32_t addr, std::uint8_t v);

    const Config& Config_;
    std::vector<std::uint8_t> Frame_;
    std::size_t FirstRecord_ = 0;
    Time LastByte_{};
    bool StartPending_ = false;  // started, waiting for the set baud of the host
    Time StartAt_{};
    bool Started_ = false;
    std::uint8_t CurrentPage_ = 0;
    std::vector<std::uint8_t> Flash_;
    std::map<std::uint64_t, std::uint8_t> Paged_;
};

}  // namespace vxsim
