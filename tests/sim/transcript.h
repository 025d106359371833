#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "simtypes.h"

namespace vxsim {

enum class Dir : std::uint8_t { ToSim, ToHost };

// Command numbers of the monitor requests in the transcript (firmware codes are 0x00 to 0xFF).
inline constexpr int kMonitorCommand = 0x100;

// One byte on the line.
struct ByteRecord {
    Dir dir = Dir::ToSim;
    std::uint8_t value = 0;   // what the sender meant
    std::uint8_t wire = 0;    // what the receiver got
    std::uint8_t flags = 0;
    Machine machine = Machine::Firmware;
    int command = -1;         // the packet the byte belongs to, -1 none
    Time at{};                // line time (the end of the byte on the wire)
    Time real{};              // when the simulator read or wrote it
    HostLine line;            // the host's line at that moment
    HostLine otherLine;       // a host byte read after the host changed its line: the line it
                              // may have been written with instead (else the same as line)
    std::uint32_t simBaud = 0;  // the programmer's own speed at that moment
};

// One packet of the host as the programmer decoded it (a firmware command with its data, the
// probe 0x00 as command 0, or a monitor frame as kMonitorCommand + request).
struct Packet {
    Machine machine = Machine::Firmware;
    int command = 0;
    std::vector<std::uint8_t> bytes;
    std::size_t first = 0;  // index of its first and last byte in the transcript
    std::size_t last = 0;
};

enum class EventKind : std::uint8_t { HostLine, Speed, MachineSwitch, Fault, Anomaly };

struct Event {
    Time at{};
    EventKind kind = EventKind::Anomaly;
    std::string text;
    std::size_t byteIndex = 0;  // bytes recorded before the event
};

// Everything that crossed the line, in the order the simulator saw it.
class Transcript {
public:
    std::size_t AddByte(const ByteRecord& r);
    ByteRecord& ByteAt(std::size_t i) { return Bytes_.at(i); }
    void AddPacket(Packet p) { Packets_.push_back(std::move(p)); }
    void AddEvent(Time at, EventKind kind, std::string text);

    const std::vector<ByteRecord>& Bytes() const { return Bytes_; }
    const std::vector<Packet>& Packets() const { return Packets_; }
    const std::vector<Event>& Events() const { return Events_; }
    std::vector<std::string> Anomalies() const;

    // The bytes from..to as direction runs ("> 03 55", "< 55"), for messages.
    std::string Describe(std::size_t from = 0, std::size_t to = SIZE_MAX) const;

private:
    std::vector<ByteRecord> Bytes_;
    std::vector<Packet> Packets_;
    std::vector<Event> Events_;
};

// Two hexadecimal digits.
std::string Hex(std::uint8_t b);

}  // namespace vxsim
