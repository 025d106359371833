#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "boarderror.h"
#include "commdrv.h"

// One request on its way to the boot monitor: byte 0 counts the bytes that
// follow it.
class CMonitorFrame {
public:
    static constexpr std::size_t kSize = 160;

    // The frame of the request bytes and the data after them.
    CMonitorFrame(std::span<const std::uint8_t> request, std::span<const std::uint8_t> data = {});

    const std::uint8_t* Bytes() const { return Bytes_.data(); }
    std::uint32_t Used() const { return Used_; }

private:
    std::array<std::uint8_t, kSize> Bytes_{};
    std::uint32_t Used_ = 0;
};

// What an exchange expects back and what came: a status reply (count, flags,
// error number) or a data reply (the same three bytes, then the data).
struct CMonitorReply {
    enum class Kind : std::uint8_t { Status, Data };

    // A status reply.
    CMonitorReply() = default;
    // A data reply of dataLength bytes, copied to `into` once it checks out.
    CMonitorReply(std::uint8_t* into, std::uint32_t dataLength)
        : kind(Kind::Data), data(into), dataLength(dataLength), expected(dataLength + 3)
    {
    }

    Kind kind = Kind::Status;
    std::array<std::uint8_t, CMonitorFrame::kSize> raw{};
    std::uint8_t* data = nullptr;
    std::uint32_t dataLength = 0;
    std::uint32_t expected = 3;
    std::uint32_t timeoutMs = 8192;
    std::uint32_t received = 0;
    int error = 0;  // the code the check found, 0 while none
};

// The boot monitor's protocol on the boot serial port: one request, then its
// reply. Every failure answers false; the failures that the caller can tell
// apart leave their code in the board's error object.
class CMonitorProtocol {
public:
    static constexpr std::uint32_t kReplyTimeoutMs = 8192;
    static constexpr std::uint8_t kPagedSpace = 0xF0;
    static constexpr std::uint8_t kDownloadSpace = 0xF1;
    using Progress = std::function<void(double percent)>;

    CMonitorProtocol(pl::Clock& clock, pl::LineOpener open, CBoardError& error);
    virtual ~CMonitorProtocol() = default;

    // Opens the port at 9600 baud, finds the monitor, switches it and the
    // port to 57600 and finds it again there. Tries each step a few times.
    [[nodiscard]] bool Connect(unsigned port);
    // The empty request; the monitor answers with its identification.
    [[nodiscard]] bool Identify();
    // Asks the monitor for another line speed and gives it time to change.
    [[nodiscard]] bool SetBaud(std::uint32_t rate);
    // A control request; sub-code 0xFF starts the loaded firmware.
    [[nodiscard]] bool Control(std::uint8_t subCode, std::uint32_t timeoutMs);
    [[nodiscard]] bool ReadMem(std::uint8_t space, std::uint8_t page, std::uint32_t address, std::uint32_t count,
                 std::uint8_t* into, std::uint32_t timeoutMs);
    [[nodiscard]] bool WriteMem(std::uint8_t space, std::uint8_t page, std::uint32_t address, std::uint32_t count,
                  const std::uint8_t* from, std::uint32_t timeoutMs);
    // Sends count bytes to the download space, reporting the percentage sent
    // after each frame. A failed frame is not sent again.
    [[nodiscard]] bool Download(std::uint8_t space, std::uint32_t address, std::uint32_t count, const std::uint8_t* from,
                  std::uint32_t timeoutMs, const Progress& progress);
    // Starts the firmware, asks for 9600 baud (the answer does not count) and
    // closes the port.
    [[nodiscard]] bool Start();

    bool Connected() const { return Driver_.Connected(); }
    void Close() { Driver_.UnPlugPortDrv(); }
    // Closes the port. A monitor that Connect switched to the download speed
    // and that was not started is asked for 9600 baud first, so that the
    // host, which looks for it at 9600, finds it again (the answer does not
    // count, and the error code of the failure stays).
    void Release();

private:
    [[nodiscard]] bool Open(unsigned port, unsigned baud);
    // Calls send(done, n) for each frame of at most `most` of the count bytes, once the port
    // is found open (code 10 when not); stops at the first frame that fails.
    template <class SendFrame>
    [[nodiscard]] bool InFrames(std::uint32_t count, std::uint32_t most, SendFrame send);
    // Sends the frame, then reads and checks its reply; in length mode the
    // reply's first byte tells how long it is.
    [[nodiscard]] bool Exchange(const CMonitorFrame& frame, CMonitorReply& reply, bool lengthMode);
    [[nodiscard]] bool ParseReply(CMonitorReply& reply) const;
    void WaitMs(std::uint32_t ms) { Clock_.SleepMs(ms); }

    pl::Clock& Clock_;
    CCommDriver Driver_;
    CBoardError& Error_;
    unsigned Port_ = 0;
    bool AtDownloadSpeed_ = false;  // the monitor took the request for the download speed
};
