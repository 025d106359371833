#include "monitor.h"

#include <algorithm>

namespace vxsim {

namespace {

constexpr std::uint8_t kPagedSpace = 0xF0;
constexpr std::uint8_t kDownloadSpace = 0xF1;
constexpr std::uint32_t kFlashLimit = 16u << 20;
constexpr std::uint32_t kSysInfoFirst = 0x7FF6;

using Bytes = std::vector<std::uint8_t>;

// Monitor error numbers this monitor uses.
constexpr std::uint8_t kErrBadOrder = 6;
constexpr std::uint8_t kErrOutside = 7;

std::uint32_t Be32(const std::vector<std::uint8_t>& f, std::size_t at)
{
    return (std::uint32_t(f[at]) << 24) | (std::uint32_t(f[at + 1]) << 16) | (std::uint32_t(f[at + 2]) << 8) | f[at + 3];
}

}  // namespace

Monitor::Monitor(const Config& config) : Config_(config), CurrentPage_(config.currentPage) {}

void Monitor::Rearm()
{
    Frame_.clear();
    StartPending_ = false;
    Started_ = false;
}

std::array<std::uint8_t, 10> Monitor::SysInfo() const
{
    std::array<std::uint8_t, 10> s{};
    for (std::uint32_t i = 0; i < s.size(); ++i) {
        s[i] = kSysInfoFirst + i < Flash_.size() ? Flash_[kSysInfoFirst + i] : 0xFF;
    }
    return s;
}

Time Monitor::Feed(std::uint8_t b, Context& cx)
{
    if (!Frame_.empty() && cx.now - LastByte_ > Time(Config_.frameGap)) {
        cx.Anomaly("monitor: incomplete frame of " + std::to_string(Frame_.size()) + " bytes dropped after a pause");
        Frame_.clear();
    }
    if (Frame_.empty()) {
        FirstRecord_ = cx.record;
    }
    LastByte_ = cx.now;
    Frame_.push_back(b);
    if (Frame_.size() < std::size_t(Frame_[0]) + 1) {
        return cx.now;
    }
    const Time ready = Handle(cx);
    Frame_.clear();
    return ready;
}

void Monitor::Tick(Context& cx)
{
    if (StartPending_ && cx.now - StartAt_ > Time(Config_.startWindow)) {
        StartPending_ = false;
        cx.line.QueueSpeed(Config_.baseBaud);
        Started_ = true;
    }
}

// Every request the monitor knows, in the order their frames are told apart (a download is a
// write to the download space, and has no page byte).
const Monitor::Handler Monitor::kHandlers[] = {
    {MonitorRequest::Identify, "identify", [](const Bytes& f) { return f[0] == 0; }, &Monitor::Identify},
    {MonitorRequest::SetBaud, "set baud", [](const Bytes& f) { return f[0] == 3 && f[1] == 0x00 && f[2] == 0x07; },
     &Monitor::SetBaud},
    {MonitorRequest::Control, "control", [](const Bytes& f) { return f[0] == 2 && f[1] == 0x00; }, &Monitor::Control},
    {MonitorRequest::ReadMem, "read memory", [](const Bytes& f) { return f[0] == 8 && f[1] == 0x01; },
     &Monitor::ReadMem},
    {MonitorRequest::Download, "download",
     [](const Bytes& f) { return f[0] >= 7 && f[1] == 0x02 && f[2] == kDownloadSpace; }, &Monitor::Download},
    {MonitorRequest::WriteMem, "write memory", [](const Bytes& f) { return f[0] >= 8 && f[1] == 0x02; },
     &Monitor::WriteMem},
};

Time Monitor::Handle(Context& cx)
{
    const auto known = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                                    [this](const Handler& h) { return h.matches(Frame_); });
    const Handler* handler = known == std::end(kHandlers) ? nullptr : known;
    const int command = handler ? kMonitorCommand + int(handler->request) : -1;
    for (std::size_t i = FirstRecord_; i <= cx.record; ++i) {
        ByteRecord& r = cx.log.ByteAt(i);
        if (r.dir == Dir::ToSim && !(r.flags & kGarbage)) {
            r.command = command;
        }
    }
    cx.command = command;
    cx.log.AddPacket({Machine::Monitor, command, Frame_, FirstRecord_, cx.record});
    if (!handler) {
        cx.Anomaly("monitor: frame it does not know: " + cx.log.Describe(FirstRecord_, cx.record + 1));
        return Reply(Kind::Status, {}, kErrBadOrder, {}, cx);
    }
    const std::vector<Fault> faults = cx.faults.Take(Machine::Monitor, int(handler->request));
    if (!faults.empty()) {
        cx.Note(EventKind::Fault, std::string("fault injected on monitor request ") + handler->name);
    }
    return (this->*handler->run)(Request{Frame_, Decode(faults, cx)}, cx);
}

Monitor::Injected Monitor::Decode(const std::vector<Fault>& faults, Context& cx)
{
    Injected in;
    for (const Fault& f : faults) {
        switch (f.action) {
        case FaultAction::ErrorReply: in.error = f.value; break;
        case FaultAction::WrongPattern: in.wrongPattern = true; break;
        case FaultAction::WrongLength: in.wrongLength = true; break;
        case FaultAction::ShortReply: in.shortReply = true; break;
        case FaultAction::Silence: in.silent = true; break;
        case FaultAction::Delay: in.delay += f.delay; break;
        case FaultAction::StrayByte: in.stray.push_back(f.value); break;
        default: cx.Anomaly("fault does not apply to this monitor request"); break;
        }
    }
    return in;
}

Time Monitor::Identify(const Request& r, Context& cx)
{
    return Reply(Kind::Identify, {}, std::nullopt, r.faults, cx);
}

Time Monitor::SetBaud(const Request& r, Context& cx)
{
    static constexpr std::array<std::uint32_t, 4> rates = {9600, 38400, 57600, 115200};
    const std::uint8_t code = r.frame[3];
    if (code >= rates.size()) {
        cx.Anomaly("monitor: set baud with the code " + Hex(code));
        return Reply(Kind::Status, {}, kErrBadOrder, r.faults, cx);
    }
    // The reply goes out at the old speed, then the monitor changes over.
    const Time ready = Reply(Kind::Status, {}, std::nullopt, r.faults, cx);
    if (!r.Refused()) {
        cx.line.QueueSpeed(rates[code]);
        if (StartPending_) {
            StartPending_ = false;
            Started_ = true;
        }
    }
    return ready;
}

Time Monitor::Control(const Request& r, Context& cx)
{
    const Time ready = Reply(Kind::Status, {}, std::nullopt, r.faults, cx);
    if (r.frame[2] != 0xFF || r.Refused()) {
        return ready;
    }
    switch (Config_.afterStart) {
    case AfterStart::AnswerBaud:
        StartPending_ = true;
        StartAt_ = cx.now;
        break;
    case AfterStart::JumpAtOnce:
        cx.line.QueueSpeed(Config_.baseBaud);
        Started_ = true;
        break;
    case AfterStart::StayInMonitor:
        break;
    }
    return ready;
}

Time Monitor::ReadMem(const Request& r, Context& cx)
{
    const Bytes& f = r.frame;
    const std::uint8_t space = f[2];
    const std::uint8_t page = f[3];
    const std::uint32_t addr = Be32(f, 4);
    const std::uint8_t n = f[8];
    if (n > 157) {
        cx.Anomaly("monitor: read of " + std::to_string(n) + " bytes, more than 157");
    }
    if (space != kPagedSpace && space != kDownloadSpace) {
        return Reply(Kind::Status, {}, kErrOutside, r.faults, cx);
    }
    if (r.Refused()) {
        return Reply(Kind::Status, {}, std::nullopt, r.faults, cx);
    }
    Bytes data;
    for (std::uint32_t i = 0; i < n; ++i) {
        data.push_back(ReadCell(space, page, addr + i));
    }
    return Reply(Kind::Data, data, std::nullopt, r.faults, cx);
}

Time Monitor::WriteMem(const Request& r, Context& cx)
{
    return Store(r, false, cx);
}

Time Monitor::Download(const Request& r, Context& cx)
{
    return Store(r, true, cx);
}

Time Monitor::Store(const Request& r, bool download, Context& cx)
{
    const Bytes& f = r.frame;
    const std::size_t len = f[0];
    const std::size_t head = download ? 7 : 8;  // count byte excluded
    const std::uint8_t page = download ? 0 : f[3];
    const std::uint32_t addr = Be32(f, download ? 3 : 4);
    const std::uint8_t n = f[head];
    if (len != head + n) {
        cx.Anomaly("monitor: frame of " + std::to_string(len) + " bytes announces " + std::to_string(n) + " data bytes");
        return Reply(Kind::Status, {}, kErrBadOrder, r.faults, cx);
    }
    if (n > 128) {
        cx.Anomaly("monitor: write of " + std::to_string(n) + " bytes, more than 128");
    }
    if (!r.Refused()) {
        for (std::uint32_t i = 0; i < n; ++i) {
            if (!WriteCell(f[2], page, addr + i, f[head + 1 + i])) {
                return Reply(Kind::Status, {}, kErrOutside, r.faults, cx);
            }
        }
    }
    return Reply(Kind::Status, {}, std::nullopt, r.faults, cx);
}

std::uint8_t Monitor::ReadCell(std::uint8_t space, std::uint8_t page, std::uint32_t addr) const
{
    if (space == kDownloadSpace) {
        return addr < Flash_.size() ? Flash_[addr] : 0xFF;
    }
    if (page == 0xFF && addr == 0) {
        return CurrentPage_;
    }
    const auto it = Paged_.find((std::uint64_t(page) << 32) | addr);
    return it == Paged_.end() ? 0xFF : it->second;
}

bool Monitor::WriteCell(std::uint8_t space, std::uint8_t page, std::uint32_t addr, std::uint8_t v)
{
    if (space == kDownloadSpace) {
        if (addr >= kFlashLimit) {
            return false;
        }
        if (addr >= Flash_.size()) {
            Flash_.resize(addr + 1, 0xFF);
        }
        Flash_[addr] = v;
        return true;
    }
    if (space != kPagedSpace) {
        return false;
    }
    if (page == 0xFF && addr == 0) {
        CurrentPage_ = v;
    } else {
        Paged_[(std::uint64_t(page) << 32) | addr] = v;
    }
    return true;
}

Time Monitor::Reply(Kind kind, const Bytes& data, std::optional<std::uint8_t> error, const Injected& faults,
                    Context& cx)
{
    Bytes bytes;
    if (kind == Kind::Identify) {
        bytes.assign(kIdentify.begin(), kIdentify.end());
    } else if (kind == Kind::Data) {
        bytes = {std::uint8_t(data.size() + 2), 0x00, 0x00};
        bytes.insert(bytes.end(), data.begin(), data.end());
    } else {
        bytes = {0x02, 0x00, 0x00};
    }
    // The monitor's own refusal first; an injected one wins over it.
    for (const std::optional<std::uint8_t>& refusal : {error, faults.error}) {
        if (refusal) {
            bytes[1] |= 0x40;
            bytes[2] = *refusal;
        }
    }
    if (faults.wrongPattern) {
        if (kind == Kind::Identify) {
            bytes.back() ^= 0xFF;
        } else {
            cx.Anomaly("fault does not apply to this monitor request");
        }
    }
    if (faults.wrongLength) {
        if (kind == Kind::Data && !data.empty()) {
            bytes[0] = std::uint8_t(bytes[0] - 1);
            bytes.pop_back();
        } else {
            cx.Anomaly("fault does not apply to this monitor request");
        }
    }
    if (faults.shortReply) {
        bytes.pop_back();
    }
    const Time at = cx.now + Config_.latency + faults.delay + cx.late;
    const Line::Origin origin{Machine::Monitor, cx.command};
    if (!faults.silent) {
        for (const std::uint8_t b : bytes) {
            cx.line.Queue(at, b, 0, origin);
        }
    }
    for (const std::uint8_t b : faults.stray) {
        cx.line.Queue(at, b, kInjected, origin);
    }
    return at;
}

}  // namespace vxsim
