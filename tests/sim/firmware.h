#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "context.h"
#include "memory.h"

namespace vxsim {

// The programmer's firmware: it takes command packets byte by byte (code, parameters, data,
// 0x55, no length byte), keeps its registers and answers with fixed replies, 'U', or busy
// marks and one result byte.
class Firmware {
public:
    // What command 0x13 selects for the read command 0x09.
    enum class MemSel : std::uint8_t { Device, Image, SysInfo };

    struct Registers {
        std::uint8_t algId = 0;
        std::uint8_t page = 0;           // the last 0x0D parameter: page of the range commands
        std::uint8_t pulse = 0;          // latched by 0x13 11
        std::uint8_t fastFirstPage = 0;  // latched by 0x13 14
        MemSel memSel = MemSel::Device;
        std::uint8_t eraseMode = 0;      // 17, 18 or 19 while in force, else 0
        std::uint32_t modes = 0;         // bit v for every 0x13 value v seen since the last 0x13 0
        bool blockProgramming = false;   // after 0x13 8: block programs also fill the image memory
        bool feedback = true;            // 0x13 15 on, 16 off: keep the image memory
        std::uint32_t imageLength = 0;   // valid bytes of the image memory
        bool imageOverflow = false;
        std::uint8_t failStatus = 0;     // answer of 0x04: 1 after a failed command
        std::uint16_t failAddress = 0;   // its address, low 16 bits
        std::array<std::uint8_t, 5> cmd0E = {};
        std::uint16_t cmd11 = 0;
    };

    Firmware(const Config& config, DeviceMemory& memory);

    // Runs from the start with the given system information (identity and version, 10 bytes).
    void Restart(const std::array<std::uint8_t, 10>& sysInfo);
    // Takes one byte; answers when the firmware can take the next one.
    Time Feed(std::uint8_t b, Context& cx);
    // True while the bytes of a bulk command are coming in.
    bool InBulk() const { return State_ == State::Data; }
    // The code of the packet being taken or last taken.
    std::uint8_t Code() const { return Code_; }
    const Registers& Regs() const { return Regs_; }
    const std::array<std::uint8_t, 10>& SysInfo() const { return SysInfo_; }

private:
    enum class State : std::uint8_t { Idle, Params, EncLength, Data, Terminator };

    struct Answer {
        enum class Kind : std::uint8_t { None, Fixed, Ack, Result, Data } kind = Kind::None;
        std::vector<std::uint8_t> bytes;
        Time work{};
        int marks = 0;
    };

    // What the faults that hit a packet do to its answer, decoded once.
    struct Injected {
        bool deviceFailure = false;           // a result command fails on the device
        bool silent = false;
        bool shortReply = false;
        std::optional<std::uint8_t> echo;     // the first byte of a fixed reply or data read
        std::optional<std::uint8_t> result;   // the result or acknowledge byte
        Time delay{};
        std::vector<std::uint8_t> stray;
    };

    // How a packet is laid out after its code: the parameter count, then either the
    // terminator, or n data bytes of the range and the terminator (bulk), or the 0x0B layout.
    enum class Shape : std::uint8_t { Plain, Bulk, Table };

    // The complete packet in hand: its code, the range of a range command (the page, then its
    // two addresses) and the faults that hit it.
    struct Request {
        std::uint8_t code = 0;
        int space = 0;            // the memory space the code works on, 0 none
        std::uint32_t first = 0;
        std::uint32_t n = 0;
        const Injected& faults;
    };

    // One command code: its name, its layout, the space it works on and what answers it.
    struct Handler {
        std::uint8_t code;
        const char* name;
        std::size_t params;
        Shape shape;
        int space;
        Answer (Firmware::*run)(const Request& r, Context& cx);
    };
    static const Handler kHandlers[];
    static const Handler* Find(std::uint8_t code);

    Time Begin(std::uint8_t b, Context& cx);
    Time AfterParams(Context& cx);
    Time Complete(Context& cx);
    Injected Decode(const std::vector<Fault>& faults, Context& cx) const;
    Answer Result(bool ok, std::uint32_t n, bool ranged, std::uint32_t failAt);
    Time Deliver(Answer a, const Injected& in, Context& cx);
    void SetMode(std::uint8_t v, Context& cx);
    std::uint8_t ReadByte(int space, std::uint32_t addr) const;
    int BusyMarksFor(std::uint32_t n, bool ranged) const;
    std::uint32_t RangeFirst() const;
    std::uint32_t RangeLength() const;
    // Notes a range that reaches outside the space; true when it does.
    bool Outside(const Request& r, int space, std::uint32_t addr, std::uint32_t count, Context& cx) const;

    // The command handlers.
    Answer NoAction(const Request& r, Context& cx);
    Answer SetAlgorithm(const Request& r, Context& cx);
    Answer Acknowledge(const Request& r, Context& cx);
    Answer Status(const Request& r, Context& cx);
    Answer Adapter(const Request& r, Context& cx);
    Answer Signature(const Request& r, Context& cx);
    Answer BlankCheck(const Request& r, Context& cx);
    Answer Checksum(const Request& r, Context& cx);
    Answer ReadRange(const Request& r, Context& cx);
    Answer ProgramRange(const Request& r, Context& cx);
    Answer LockBitsOrTable(const Request& r, Context& cx);
    Answer SetPage(const Request& r, Context& cx);
    Answer Store0E(const Request& r, Context& cx);
    Answer Reply0F(const Request& r, Context& cx);
    Answer Store11(const Request& r, Context& cx);
    Answer Reply12(const Request& r, Context& cx);
    Answer Mode(const Request& r, Context& cx);
    Answer EraseRange(const Request& r, Context& cx);
    Answer FastProgram(const Request& r, Context& cx);
    Answer Feature(const Request& r, Context& cx);

    const Config& Config_;
    DeviceMemory& Memory_;
    Registers Regs_;
    std::array<std::uint8_t, 10> SysInfo_{};
    std::vector<std::uint8_t> Image_;

    State State_ = State::Idle;
    std::uint8_t Code_ = 0;
    std::size_t ParamCount_ = 0;
    std::uint32_t DataLeft_ = 0;
    std::vector<std::uint8_t> Packet_;   // the whole packet as received
    std::vector<std::uint8_t> Data_;     // its bulk data
    std::size_t FirstRecord_ = 0;
};

}  // namespace vxsim
