#include "engine.h"

#include <algorithm>
#include <string>

namespace vxsim {

namespace {

std::string Describe(const HostLine& h)
{
    if (!h.open) {
        return "host has the port closed";
    }
    std::string s = "host line " + std::to_string(h.outBaud);
    if (h.inBaud != h.outBaud) {
        s += "/" + std::to_string(h.inBaud);
    }
    s += h.ixon ? ", XON/XOFF on (XOFF " + Hex(h.vstop) + ", XON " + Hex(h.vstart) + ")" : ", XON/XOFF off";
    return s;
}

std::string Text(const std::array<std::uint8_t, 10>& bytes)
{
    std::string s;
    for (const std::uint8_t b : bytes) {
        s += b >= 0x20 && b < 0x7F ? char(b) : '?';
    }
    return s;
}

}  // namespace

Engine::Engine(Config config)
    : Config_(std::move(config)),
      Memory_(Config_.spaces),
      Line_(Config_.baseBaud, Config_.pacing),
      Firmware_(Config_, Memory_),
      Monitor_(Config_),
      Active_(Config_.startIn == StartIn::Monitor ? Machine::Monitor : Machine::Firmware)
{
    for (const Fault& f : Config_.faults) {
        Faults_.Add(f);
    }
    if (Config_.lateSeed) {
        Late_.emplace(*Config_.lateSeed);
    }
}

Context Engine::MakeContext(Time now, std::size_t record)
{
    return Context{now, record, -1, Lateness(), Line_, Log_, Faults_, Config_};
}

Time Engine::Lateness()
{
    if (!Late_) {
        return Time(0);
    }
    // One in sixteen is a stall of up to half the budget; the rest are the jitter of a loaded
    // scheduler. A taking-in and the answer to it thus stay below the whole budget.
    const bool stall = std::uniform_int_distribution<int>(0, 15)(*Late_) == 0;
    const Time most = stall ? Time(kLateBudget) / 2 : Time(std::chrono::milliseconds(2));
    return Time(std::uniform_int_distribution<Time::rep>(0, most.count())(*Late_));
}

void Engine::SetHostLine(const HostLine& line, Time now)
{
    if (HostSeen_ && line == Host_) {
        return;
    }
    HostSeen_ = true;
    Host_ = line;
    Log_.AddEvent(now, EventKind::HostLine, Describe(line));
}

void Engine::Received(std::span<const std::uint8_t> bytes, Time now)
{
    Received(bytes, now, Host_);
}

void Engine::Received(std::span<const std::uint8_t> bytes, Time now, const HostLine& earlier)
{
    ReceivedCount_ += bytes.size();
    for (const std::uint8_t b : bytes) {
        ByteRecord r;
        r.dir = Dir::ToSim;
        r.value = r.wire = b;
        r.machine = Active_;
        r.real = now;
        r.line = Host_;
        r.otherLine = earlier;
        r.simBaud = Line_.Baud();
        r.at = Line_.Arrival(now, Host_.outBaud);
        const std::size_t at = Log_.AddByte(r);
        Input_.push_back({b, r.at, at});
    }
}

bool Engine::Understood(const Incoming& in, Time t)
{
    ByteRecord& r = Log_.ByteAt(in.record);
    r.simBaud = Line_.Baud();
    if (r.line.outBaud != Line_.Baud() && r.otherLine.outBaud == Line_.Baud()) {
        std::swap(r.line, r.otherLine);
    }
    if (r.line.outBaud == Line_.Baud()) {
        InGarbage_ = false;
        return true;
    }
    // A byte at another speed arrives as a framing error and is lost.
    r.flags |= kGarbage;
    if (!InGarbage_) {
        Log_.AddEvent(t, EventKind::Anomaly,
                      "host sends at " + std::to_string(r.line.outBaud) + " while the programmer listens at " +
                          std::to_string(Line_.Baud()) + ": bytes lost");
    }
    InGarbage_ = true;
    return false;
}

std::vector<std::uint8_t> Engine::Advance(Time now)
{
    if (Active_ == Machine::Monitor) {
        Context cx = MakeContext(now, Log_.Bytes().size());
        Monitor_.Tick(cx);
        if (Monitor_.Started()) {
            StartFirmware(now);
        }
    }
    std::vector<std::uint8_t> out;
    while (!Input_.empty()) {
        if (Line_.SpeedPending()) {
            // The speed an earlier packet asked for is the one the next byte meets, once what
            // was queued before it has gone out.
            const std::vector<std::uint8_t> sent = Release(now);
            out.insert(out.end(), sent.begin(), sent.end());
            if (Line_.SpeedPending()) {
                break;
            }
        }
        const Incoming in = Input_.front();
        const Time t = std::max(in.at, ReadyAt_);
        if (t > now) {
            break;
        }
        Input_.pop_front();
        if (!Understood(in, t)) {
            continue;
        }
        Context cx = MakeContext(t, in.record);
        Log_.ByteAt(in.record).machine = Active_;
        ReadyAt_ = Active_ == Machine::Firmware ? Firmware_.Feed(in.value, cx) : Monitor_.Feed(in.value, cx);
        Log_.ByteAt(in.record).command = cx.command;
        if (Active_ == Machine::Monitor && Monitor_.Started()) {
            StartFirmware(t);
        }
    }
    // The backlog that counts is what still waits now; bytes taken in the same instant never waited.
    CheckFlow(now);
    const std::vector<std::uint8_t> sent = Release(now);
    out.insert(out.end(), sent.begin(), sent.end());
    return out;
}

void Engine::StartFirmware(Time now)
{
    Firmware_.Restart(Monitor_.SysInfo());
    Monitor_.Rearm();
    Active_ = Machine::Firmware;
    Log_.AddEvent(now, EventKind::MachineSwitch, "firmware started as \"" + Text(Firmware_.SysInfo()) + "\"");
}

std::size_t Engine::Backlog(Time now) const
{
    const auto end = std::partition_point(Input_.begin(), Input_.end(), [now](const Incoming& in) { return in.at <= now; });
    return static_cast<std::size_t>(end - Input_.begin());
}

void Engine::CheckFlow(Time now)
{
    if (Active_ != Machine::Firmware) {
        return;
    }
    const bool bulk = Firmware_.InBulk();
    const std::size_t backlog = Backlog(now);
    std::uint8_t send = 0;
    if (!XoffSent_ && bulk && backlog > Config_.xoffAbove) {
        send = kXoff;
        XoffSent_ = true;
    } else if (XoffSent_ && (!bulk || backlog <= Config_.xonAtOrBelow)) {
        send = kXon;
        XoffSent_ = false;
    }
    if (!send) {
        return;
    }
    Line_.QueueFlow(now, send, {Machine::Firmware, Firmware_.Code()});
    if (!Host_.FlowOn()) {
        Log_.AddEvent(now, EventKind::Anomaly,
                      std::string(send == kXoff ? "XOFF" : "XON") +
                          " sent while the host has no XON/XOFF flow control on 20/10: it arrives as data");
    }
}

std::vector<std::uint8_t> Engine::Release(Time now)
{
    std::vector<std::uint8_t> out;
    for (const Line::Item& item : Line_.Release(now)) {
        if (item.isSpeed) {
            Log_.AddEvent(item.at, EventKind::Speed, "programmer speed " + std::to_string(item.baud));
            continue;
        }
        ByteRecord r;
        r.dir = Dir::ToHost;
        r.value = r.wire = item.value;
        r.flags = item.flags;
        r.machine = item.origin.machine;
        r.command = item.origin.command;
        r.at = item.at;
        r.real = now;
        r.line = Host_;
        r.simBaud = item.baud;
        const bool lost = !Host_.open;
        const bool scrambled = !lost && Host_.inBaud != item.baud;
        if (lost) {
            r.flags |= kLost;
            if (!InLost_) {
                Log_.AddEvent(now, EventKind::Anomaly, "programmer sends while the host has the port closed: bytes lost");
            }
        } else if (scrambled) {
            r.flags |= kScrambled;
            r.wire = Line::Scramble(item.value);
            if (!InScramble_) {
                Log_.AddEvent(now, EventKind::Anomaly,
                              "programmer sends at " + std::to_string(item.baud) + " while the host listens at " +
                                  std::to_string(Host_.inBaud) + ": bytes garbled");
            }
        }
        InLost_ = lost;
        InScramble_ = scrambled;
        if (!lost) {
            out.push_back(r.wire);
        }
        Log_.AddByte(r);
    }
    return out;
}

}  // namespace vxsim
