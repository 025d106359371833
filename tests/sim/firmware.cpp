#include "firmware.h"

#include <algorithm>

#include "checksum.h"

namespace vxsim {

namespace {

constexpr std::uint32_t kSysInfoFirst = 0x7FF6;
constexpr std::uint32_t kImageUnit = 32768;
constexpr std::uint32_t kReadLimit = 2032;

std::array<std::uint8_t, 10> MakeSysInfo(const std::string& identity, const std::string& version)
{
    std::array<std::uint8_t, 10> s{};
    s.fill(' ');
    std::copy_n(identity.begin(), std::min<std::size_t>(identity.size(), 5), s.begin());
    std::copy_n(version.begin(), std::min<std::size_t>(version.size(), 5), s.begin() + 5);
    return s;
}

}  // namespace

Firmware::Firmware(const Config& config, DeviceMemory& memory) : Config_(config), Memory_(memory)
{
    Restart(MakeSysInfo(config.identity, config.version));
}

// Every command the firmware knows. The codes 0x10 and 0x1F on are not used; 0x02 and the
// codes whose meaning is not known take no action.
const Firmware::Handler Firmware::kHandlers[] = {
    {0x01, "set algorithm", 1, Shape::Plain, 0, &Firmware::SetAlgorithm},
    {0x02, "02", 0, Shape::Plain, 0, &Firmware::NoAction},
    {0x03, "begin", 0, Shape::Plain, 0, &Firmware::Acknowledge},
    {0x04, "status", 0, Shape::Plain, 0, &Firmware::Status},
    {0x05, "adapter", 0, Shape::Plain, 0, &Firmware::Adapter},
    {0x06, "signature", 4, Shape::Plain, 0, &Firmware::Signature},
    {0x07, "blank check", 4, Shape::Plain, spData, &Firmware::BlankCheck},
    {0x08, "checksum", 4, Shape::Plain, spData, &Firmware::Checksum},
    {0x09, "read", 4, Shape::Plain, spData, &Firmware::ReadRange},
    {0x0A, "program", 4, Shape::Bulk, spData, &Firmware::ProgramRange},
    {0x0B, "lock bits or encryption table", 4, Shape::Table, 0, &Firmware::LockBitsOrTable},
    {0x0C, "0C", 0, Shape::Plain, 0, &Firmware::Acknowledge},
    {0x0D, "set page", 1, Shape::Plain, 0, &Firmware::SetPage},
    {0x0E, "0E", 5, Shape::Plain, 0, &Firmware::Store0E},
    {0x0F, "0F", 0, Shape::Plain, 0, &Firmware::Reply0F},
    {0x11, "11", 2, Shape::Plain, 0, &Firmware::Store11},
    {0x12, "12", 0, Shape::Plain, 0, &Firmware::Reply12},
    {0x13, "set mode", 1, Shape::Plain, 0, &Firmware::Mode},
    {0x14, "erase", 4, Shape::Plain, spData, &Firmware::EraseRange},
    {0x15, "program space 3", 4, Shape::Bulk, spConfig, &Firmware::ProgramRange},
    {0x16, "read space 3", 4, Shape::Plain, spConfig, &Firmware::ReadRange},
    {0x17, "fast program", 4, Shape::Plain, spData, &Firmware::FastProgram},
    {0x18, "program space 4", 4, Shape::Bulk, spSecond, &Firmware::ProgramRange},
    {0x19, "read space 4", 4, Shape::Plain, spSecond, &Firmware::ReadRange},
    {0x1A, "blank check of space 4", 4, Shape::Plain, spSecond, &Firmware::BlankCheck},
    {0x1B, "feature", 0, Shape::Plain, 0, &Firmware::Feature},
    {0x1C, "erase of space 4", 4, Shape::Plain, spSecond, &Firmware::EraseRange},
    {0x1D, "read space 6", 4, Shape::Plain, spBoot, &Firmware::ReadRange},
    {0x1E, "program space 6", 4, Shape::Bulk, spBoot, &Firmware::ProgramRange},
};

const Firmware::Handler* Firmware::Find(std::uint8_t code)
{
    const auto h = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                                [code](const Handler& e) { return e.code == code; });
    return h == std::end(kHandlers) ? nullptr : h;
}

void Firmware::Restart(const std::array<std::uint8_t, 10>& sysInfo)
{
    Regs_ = {};
    State_ = State::Idle;
    SysInfo_ = sysInfo;
    Image_.assign(std::size_t(Config_.imageUnits) * kImageUnit, 0xFF);
}

Time Firmware::Feed(std::uint8_t b, Context& cx)
{
    if (State_ == State::Idle) {
        return Begin(b, cx);
    }
    cx.command = Code_;
    switch (State_) {
    case State::Params:
        Packet_.push_back(b);
        return Packet_.size() == 1 + ParamCount_ ? AfterParams(cx) : cx.now;
    case State::EncLength:
        Packet_.push_back(b);
        DataLeft_ = b;
        State_ = DataLeft_ ? State::Data : State::Terminator;
        return cx.now;
    case State::Data:
        // The device takes bulk data as fast as it can program it.
        Packet_.push_back(b);
        Data_.push_back(b);
        if (--DataLeft_ == 0) {
            State_ = State::Terminator;
        }
        return cx.now + Config_.workPerByte;
    case State::Terminator:
        if (b == 0x55) {
            Packet_.push_back(b);
            State_ = State::Idle;
            return Complete(cx);
        }
        cx.Anomaly("firmware: packet " + Hex(Code_) + " ends in " + Hex(b) + " instead of 55: dropped");
        State_ = State::Idle;
        return Begin(b, cx);
    case State::Idle:
        break;
    }
    return cx.now;
}

Time Firmware::Begin(std::uint8_t b, Context& cx)
{
    FirstRecord_ = cx.record;
    Packet_.assign(1, b);
    Data_.clear();
    Code_ = b;
    cx.command = b;
    if (b == 0x00) {
        // The host's probe for the boot monitor: the firmware lets it pass without an answer.
        cx.log.AddPacket({Machine::Firmware, 0, Packet_, cx.record, cx.record});
        return Deliver(Answer{}, Decode(cx.faults.Take(Machine::Firmware, 0), cx), cx);
    }
    const Handler* h = Find(b);
    if (!h) {
        cx.Anomaly("firmware: unknown command " + Hex(b) + ": dropped");
        cx.command = -1;
        return cx.now;
    }
    ParamCount_ = h->params;
    State_ = ParamCount_ ? State::Params : State::Terminator;
    return cx.now;
}

Time Firmware::AfterParams(Context& cx)
{
    switch (Find(Code_)->shape) {
    case Shape::Bulk:
        DataLeft_ = RangeLength();
        if (DataLeft_ == 0) {
            cx.Anomaly("firmware: command " + Hex(Code_) + " with a reversed range");
        }
        State_ = DataLeft_ ? State::Data : State::Terminator;
        break;
    case Shape::Table:
        if (Packet_[4] == 0x01) {
            State_ = State::EncLength;
            break;
        }
        if (Packet_[4] != 0x00) {
            cx.Anomaly("firmware: command 0B with the flag " + Hex(Packet_[4]) + ": taken as lock bits");
        }
        State_ = State::Terminator;
        break;
    default:
        State_ = State::Terminator;
        break;
    }
    return cx.now;
}

Time Firmware::Complete(Context& cx)
{
    cx.log.AddPacket({Machine::Firmware, Code_, Packet_, FirstRecord_, cx.record});
    const std::vector<Fault> faults = cx.faults.Take(Machine::Firmware, Code_);
    const Handler& h = *Find(Code_);
    if (!faults.empty()) {
        cx.Note(EventKind::Fault, "fault injected on command " + Hex(Code_) + " (" + h.name + ")");
    }
    const Injected in = Decode(faults, cx);
    // Only the range commands carry the two addresses.
    const bool ranged = h.params >= 4;
    const Request r{Code_, h.space, ranged ? RangeFirst() : 0, ranged ? RangeLength() : 0, in};
    return Deliver((this->*h.run)(r, cx), in, cx);
}

Firmware::Injected Firmware::Decode(const std::vector<Fault>& faults, Context& cx) const
{
    Injected in;
    for (const Fault& f : faults) {
        switch (f.action) {
        case FaultAction::DeviceFailure: in.deviceFailure = true; break;
        case FaultAction::ResultByte: in.result = f.value; break;
        case FaultAction::Silence: in.silent = true; break;
        case FaultAction::ShortReply: in.shortReply = true; break;
        case FaultAction::WrongEcho: in.echo = f.value ? f.value : std::uint8_t(~Code_); break;
        case FaultAction::StrayByte: in.stray.push_back(f.value); break;
        case FaultAction::Delay: in.delay += f.delay; break;
        default: cx.Anomaly("fault does not apply to command " + Hex(Code_)); break;
        }
    }
    return in;
}

std::uint32_t Firmware::RangeFirst() const
{
    return (std::uint32_t(Regs_.page) << 16) | (std::uint32_t(Packet_[1]) << 8) | Packet_[2];
}

std::uint32_t Firmware::RangeLength() const
{
    const std::uint32_t a1 = (std::uint32_t(Packet_[1]) << 8) | Packet_[2];
    const std::uint32_t a2 = (std::uint32_t(Packet_[3]) << 8) | Packet_[4];
    return a1 <= a2 ? a2 - a1 + 1 : 0;
}

int Firmware::BusyMarksFor(std::uint32_t n, bool ranged) const
{
    switch (Config_.busyMarks) {
    case BusyMarks::None:
        return 0;
    case BusyMarks::Ranges:
        return ranged ? int(n / 1024) : 0;
    case BusyMarks::Every:
        return int(n / 1024);
    case BusyMarks::Excessive:
        return int(n / 256) + 1;
    }
    return 0;
}

Firmware::Answer Firmware::Result(bool ok, std::uint32_t n, bool ranged, std::uint32_t failAt)
{
    Regs_.failStatus = ok ? 0 : 1;
    if (!ok) {
        Regs_.failAddress = static_cast<std::uint16_t>(failAt);
    }
    Answer a;
    a.kind = Answer::Kind::Result;
    a.bytes = {std::uint8_t(ok ? 0x30 : 0x40)};
    a.work = n * Time(Config_.workPerByte);
    a.marks = BusyMarksFor(n, ranged);
    return a;
}

std::uint8_t Firmware::ReadByte(int space, std::uint32_t addr) const
{
    if (space == spData && Regs_.memSel == MemSel::Image) {
        return addr < Regs_.imageLength ? Image_[addr] : 0xFF;
    }
    if (space == spData && Regs_.memSel == MemSel::SysInfo) {
        return addr >= kSysInfoFirst && addr < kSysInfoFirst + 10 ? SysInfo_[addr - kSysInfoFirst] : 0xFF;
    }
    return Memory_.Get(space, addr);
}

bool Firmware::Outside(const Request& r, int space, std::uint32_t addr, std::uint32_t count, Context& cx) const
{
    if (Memory_.Contains(space, addr, count)) {
        return false;
    }
    cx.Anomaly("firmware: command " + Hex(r.code) + " reaches outside space " + std::to_string(space));
    return true;
}

Firmware::Answer Firmware::NoAction(const Request&, Context&) { return {}; }

Firmware::Answer Firmware::SetAlgorithm(const Request&, Context&)
{
    Regs_.algId = Packet_[1];
    return {};
}

Firmware::Answer Firmware::Acknowledge(const Request&, Context&)
{
    return {Answer::Kind::Ack, {0x55}};
}

Firmware::Answer Firmware::Status(const Request&, Context&)
{
    return {Answer::Kind::Fixed,
            {0x04, Regs_.failStatus, std::uint8_t(Regs_.failAddress >> 8), std::uint8_t(Regs_.failAddress)}};
}

Firmware::Answer Firmware::Adapter(const Request&, Context&)
{
    return {Answer::Kind::Fixed, {0x05, Config_.adapterId}};
}

Firmware::Answer Firmware::Signature(const Request& r, Context&)
{
    // The signature row: its bytes sit at 0x30 to 0x32, whatever the page.
    Answer a{Answer::Kind::Data, {0x06}};
    const std::uint32_t a1 = r.first & 0xFFFF;
    for (std::uint32_t i = 0; i < r.n; ++i) {
        const std::uint32_t at = a1 + i;
        a.bytes.push_back(at >= 0x30 && at < 0x33 ? Config_.signature[at - 0x30] : 0xFF);
    }
    return a;
}

Firmware::Answer Firmware::BlankCheck(const Request& r, Context& cx)
{
    if (r.faults.deviceFailure) {
        return Result(false, r.n, true, r.first);
    }
    Outside(r, r.space, r.first, r.n, cx);
    const std::uint8_t erased = Memory_.Layout(r.space).eraseValue;
    for (std::uint32_t i = 0; i < r.n; ++i) {
        if (Memory_.Get(r.space, r.first + i) != erased) {
            return Result(false, r.n, true, r.first + i);
        }
    }
    return Result(true, r.n, true, 0);
}

Firmware::Answer Firmware::Checksum(const Request& r, Context& cx)
{
    Outside(r, r.space, r.first, r.n, cx);
    const std::vector<std::uint8_t> bytes = Memory_.Read(r.space, r.first, r.n);
    Answer a;
    a.kind = Answer::Kind::Fixed;
    a.work = r.n * Time(Config_.workPerByte);
    if (Regs_.algId == 88 && Config_.sum88 == Sum88::Signature) {
        // The sector check of this algorithm answers the 32-bit signature, low byte first.
        const std::uint32_t s = Signature32(bytes);
        a.bytes = {0x08, std::uint8_t(s), std::uint8_t(s >> 8), std::uint8_t(s >> 16), std::uint8_t(s >> 24)};
    } else {
        const std::uint16_t s = ByteSum16(bytes);
        a.bytes = {0x08, std::uint8_t(s >> 8), std::uint8_t(s)};
    }
    return a;
}

Firmware::Answer Firmware::ReadRange(const Request& r, Context& cx)
{
    if (r.n > kReadLimit) {
        cx.Anomaly("firmware: read of " + std::to_string(r.n) + " bytes, more than 2032");
    }
    if (r.space != spData || Regs_.memSel == MemSel::Device) {
        Outside(r, r.space, r.first, r.n, cx);
    }
    Answer a{Answer::Kind::Data, {r.code}};
    for (std::uint32_t i = 0; i < r.n; ++i) {
        a.bytes.push_back(ReadByte(r.space, r.first + i));
    }
    return a;
}

Firmware::Answer Firmware::ProgramRange(const Request& r, Context& cx)
{
    if (r.faults.deviceFailure) {
        Answer failed = Result(false, r.n, false, r.first);
        failed.work = Time(0);
        return failed;
    }
    if (r.space == spData && Regs_.blockProgramming && Regs_.feedback) {
        // The image memory keeps the programmed range from 0, block after block.
        if (Regs_.imageLength + r.n <= Image_.size()) {
            std::copy(Data_.begin(), Data_.end(), Image_.begin() + Regs_.imageLength);
            Regs_.imageLength += r.n;
        } else {
            Regs_.imageOverflow = true;
        }
    }
    Outside(r, r.space, r.first, r.n, cx);
    const auto bad = Memory_.Program(r.space, r.first, Data_);
    Answer done = Result(!bad, r.n, false, bad.value_or(0));
    done.work = Time(0);  // the device programmed the data while it came in
    return done;
}

Firmware::Answer Firmware::LockBitsOrTable(const Request& r, Context& cx)
{
    const bool table = Packet_[4] == 0x01;
    const int space = table ? spEncTable : spLockBits;
    const std::vector<std::uint8_t> bytes =
        table ? Data_ : std::vector<std::uint8_t>(Packet_.begin() + 1, Packet_.begin() + 4);
    const SpaceConfig& lay = Memory_.Layout(space);
    const auto n = std::uint32_t(bytes.size());
    if (r.faults.deviceFailure || Outside(r, space, lay.start, n, cx)) {
        return Result(false, n, false, 0);
    }
    Memory_.Set(space, lay.start, bytes);
    return Result(true, n, false, 0);
}

Firmware::Answer Firmware::SetPage(const Request&, Context&)
{
    Regs_.page = Packet_[1];
    return {};
}

Firmware::Answer Firmware::Store0E(const Request&, Context&)
{
    std::copy_n(Packet_.begin() + 1, 5, Regs_.cmd0E.begin());
    return {};
}

Firmware::Answer Firmware::Reply0F(const Request&, Context&)
{
    return {Answer::Kind::Fixed, {0x0F, Config_.reply0F[0], Config_.reply0F[1], Config_.reply0F[2]}};
}

Firmware::Answer Firmware::Store11(const Request&, Context&)
{
    Regs_.cmd11 = static_cast<std::uint16_t>(Packet_[1] | (Packet_[2] << 8));
    return {};
}

Firmware::Answer Firmware::Reply12(const Request&, Context&)
{
    return {Answer::Kind::Fixed,
            {0x12, Config_.reply12[0], Config_.reply12[1], Config_.reply12[2], Config_.reply12[3]}};
}

Firmware::Answer Firmware::Mode(const Request&, Context& cx)
{
    SetMode(Packet_[1], cx);
    return {};
}

Firmware::Answer Firmware::EraseRange(const Request& r, Context& cx)
{
    int space = r.space;
    if (r.code == 0x14 && Regs_.eraseMode == 17) {
        space = spConfig;
    } else if (r.code == 0x1C && Regs_.algId == 96) {
        space = spBoot;
    }
    if (r.faults.deviceFailure) {
        return Result(false, r.n, true, r.first);
    }
    if (Regs_.eraseMode) {
        // Page, sector and configuration erases work on the range they are given.
        Outside(r, space, r.first, r.n, cx);
        Memory_.Erase(space, r.first, r.n);
        return Result(true, r.n, true, 0);
    }
    // A plain erase is a chip erase of the space, whatever the range says. It takes the
    // device time of the whole space, but its busy marks stay within the range the host
    // waits on (at most one per 1024 bytes of it).
    const SpaceConfig& lay = Memory_.Layout(space);
    Memory_.Erase(space, lay.start, lay.size);
    Answer done = Result(true, r.n, true, 0);
    done.work = lay.size * Time(Config_.workPerByte);
    return done;
}

Firmware::Answer Firmware::FastProgram(const Request& r, Context& cx)
{
    const std::uint32_t from = (std::uint32_t(Regs_.fastFirstPage) << 16) | (r.first & 0xFFFF);
    const std::uint32_t to = (std::uint32_t(Regs_.page) << 16) | (std::uint32_t(Packet_[3]) << 8) | Packet_[4];
    if (to < from) {
        cx.Anomaly("firmware: fast programming with a reversed range");
        return Result(false, 0, false, r.first);
    }
    const std::uint32_t len = to - from + 1;
    if (r.faults.deviceFailure || Regs_.imageOverflow || len > Regs_.imageLength) {
        return Result(false, len, false, from);
    }
    Outside(r, spData, from, len, cx);
    const auto bad = Memory_.Program(spData, from, std::span(Image_).first(len));
    return Result(!bad, len, false, bad.value_or(0));
}

Firmware::Answer Firmware::Feature(const Request&, Context&)
{
    return {Answer::Kind::Fixed, {0x1B, Config_.imageUnits}};
}

void Firmware::SetMode(std::uint8_t v, Context& cx)
{
    if (v == 0) {
        Regs_.memSel = MemSel::Device;
        Regs_.eraseMode = 0;
        Regs_.blockProgramming = false;
        Regs_.modes = 0;
        return;
    }
    if (v < 32) {
        Regs_.modes |= 1u << v;
    }
    switch (v) {
    case 1:
        Regs_.memSel = MemSel::Image;
        break;
    case 3:
        Regs_.memSel = MemSel::SysInfo;
        break;
    case 4: case 9: case 12: case 13:  // programming voltage, mode and pulse options: recorded only
        break;
    case 5:
        Regs_.eraseMode = 0;
        break;
    case 6:
        // Back from the read speed to the speed of the connection.
        cx.line.QueueSpeed(Config_.baseBaud);
        break;
    case 7:
        cx.line.QueueSpeed(57600);
        break;
    case 8:
        Regs_.blockProgramming = true;
        Regs_.imageLength = 0;
        Regs_.imageOverflow = false;
        break;
    case 11:
        Regs_.pulse = Regs_.page;
        break;
    case 14:
        Regs_.fastFirstPage = Regs_.page;
        break;
    case 15:
        Regs_.feedback = true;
        break;
    case 16:
        Regs_.feedback = false;
        break;
    case 17: case 18: case 19:
        Regs_.eraseMode = v;
        break;
    default:
        cx.Anomaly("firmware: unknown mode 13 " + Hex(v));
        break;
    }
}

Time Firmware::Deliver(Answer a, const Injected& in, Context& cx)
{
    const bool fixed = a.kind == Answer::Kind::Fixed || a.kind == Answer::Kind::Data;
    const bool result = a.kind == Answer::Kind::Ack || a.kind == Answer::Kind::Result;
    if ((in.echo && !fixed) || (in.result && !result) || (in.deviceFailure && a.kind != Answer::Kind::Result)) {
        cx.Anomaly("fault does not apply to command " + Hex(Code_));
    }
    if (in.echo && fixed) {
        a.bytes[0] = *in.echo;
    }
    if (in.result && result) {
        a.bytes.back() = *in.result;
    }
    const Time at = cx.now + Config_.latency + in.delay + cx.late;
    const Line::Origin origin{Machine::Firmware, Code_};
    const Time done = at + a.work;
    if (!in.silent) {
        if (in.shortReply && !a.bytes.empty()) {
            a.bytes.pop_back();
        }
        for (int k = 1; k <= a.marks; ++k) {
            cx.line.Queue(at + a.work * k / (a.marks + 1), 'P', kBusy, origin);
        }
        for (const std::uint8_t b : a.bytes) {
            cx.line.Queue(done, b, 0, origin);
        }
    }
    for (const std::uint8_t b : in.stray) {
        cx.line.Queue(done, b, kInjected, origin);
    }
    return done;
}

}  // namespace vxsim
