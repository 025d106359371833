#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fault.h"

namespace vxsim {

// Memory space numbers of a device.
enum Space : int { spData = 1, spEncTable = 2, spConfig = 3, spSecond = 4, spLockBits = 5, spBoot = 6 };
inline constexpr int kSpaces = 7;  // indexes 1 to 6 are used

// One device memory space: its first address, its size (0: the device has none) and the value
// its cells read after an erase.
struct SpaceConfig {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    std::uint8_t eraseValue = 0xFF;
};

// Which 'P' busy marks the programmer sends before a result byte (at most one per 1024 bytes
// of the range unless excessive; never before an acknowledge).
enum class BusyMarks : std::uint8_t {
    None,       // never
    Ranges,     // on blank checks and erases only
    Every,      // on every result command, programming included
    Excessive,  // on every result command, one per 256 bytes and one more
};

// What command 0x08 answers under algorithm 88, where the protocol leaves it open: the 32-bit
// signature of the sector check (5 bytes, as the verify reads it) or the 16-bit byte sum
// (3 bytes, as every other algorithm answers it).
enum class Sum88 : std::uint8_t { Signature, ByteSum };

// Which program answers when the simulator starts.
enum class StartIn : std::uint8_t { Firmware, Monitor };

// What the boot monitor does after it answered the start command.
enum class AfterStart : std::uint8_t {
    AnswerBaud,     // it answers a following set baud (within the start window), then runs the firmware
    JumpAtOnce,     // it runs the firmware at once; a following set baud goes unanswered
    StayInMonitor,  // it stays in the monitor (a firmware that falls back into it)
};

// Below the shortest time-out in which the host waits for an answer (500 ms for the fixed
// replies and for the boot monitor's answer to the probe), with room for the host's own
// 100 ms wait for its packet to leave.
inline constexpr std::chrono::milliseconds kLateBudget{300};

// Every knob of the simulated programmer.
struct Config {
    // Firmware identity: the 10 bytes at 0x7FF6 to 0x7FFF of its system information.
    std::string identity = "VEXAF";
    std::string version = "V4.80";
    std::uint8_t imageUnits = 2;   // image memory in 32 KB units; the answer of command 0x1B
    std::uint8_t adapterId = 0;    // the answer of command 0x05
    std::array<std::uint8_t, 3> signature = {0x1E, 0x51, 0xFF};  // the bytes at 0x30 to 0x32
    std::array<SpaceConfig, kSpaces> spaces = {{{}, {0, 0x10000, 0xFF}}};
    std::array<std::uint8_t, 3> reply0F = {0, 0, 0};     // the data of command 0x0F's reply
    std::array<std::uint8_t, 4> reply12 = {0, 0, 0, 0};  // the data of command 0x12's reply

    // Timing of the device.
    std::chrono::microseconds latency{0};      // before every answer
    std::chrono::microseconds workPerByte{0};  // device time per byte of a range or of bulk data
    BusyMarks busyMarks = BusyMarks::Ranges;
    Sum88 sum88 = Sum88::Signature;
    // A programmer on a busy machine: with a seed, every answer comes late by a random time
    // drawn from it, mostly a little and now and then by a long stall, and on a pseudo-terminal
    // the thread takes the host's bytes in as late; the two together always stay below
    // kLateBudget.
    std::optional<std::uint32_t> lateSeed;
    // For a test that places an answer in time to the millisecond (a fault's delay): the
    // environment's lateness (VEXA_SIM_LATE) leaves this programmer on time.
    bool onTime = false;

    // The line.
    std::uint32_t baseBaud = 9600;   // the speed the firmware and the monitor start at, and the
                                     // firmware returns to after a read at 57600 (13 06)
    bool pacing = false;             // every byte takes 10 bits of line time in each direction
    std::size_t xoffAbove = 256;     // input backlog during bulk data that sends XOFF
    std::size_t xonAtOrBelow = 64;   // backlog that sends XON again

    // The boot monitor.
    StartIn startIn = StartIn::Firmware;
    AfterStart afterStart = AfterStart::AnswerBaud;
    std::chrono::milliseconds startWindow{1000};  // how long after the start a set baud is answered
    std::chrono::milliseconds frameGap{1000};     // a frame left incomplete this long is dropped
    std::uint8_t currentPage = 0;                 // the byte at page 0xFF, address 0 of space 0xF0

    std::vector<Fault> faults;
};

}  // namespace vxsim
