#include "line.h"

#include <algorithm>

namespace vxsim {

Time Line::Arrival(Time readAt, std::uint32_t hostBaud)
{
    if (!Pacing_) {
        return readAt;
    }
    InFree_ = std::max(readAt, InFree_) + ByteTime(hostBaud);
    return InFree_;
}

void Line::Queue(Time notBefore, std::uint8_t b, std::uint8_t flags, Origin origin)
{
    Item it;
    it.value = b;
    it.flags = flags;
    it.origin = origin;
    Queue_.push_back({notBefore, it});
}

void Line::QueueFlow(Time notBefore, std::uint8_t b, Origin origin)
{
    Item it;
    it.value = b;
    it.flags = kFlow;
    it.origin = origin;
    auto pos = std::find_if(Queue_.begin(), Queue_.end(), [](const Pending& p) { return !(p.item.flags & kFlow); });
    Queue_.insert(pos, {notBefore, it});
}

void Line::QueueSpeed(std::uint32_t baud)
{
    Item it;
    it.isSpeed = true;
    it.baud = baud;
    Queue_.push_back({Time(0), it});
}

std::vector<Line::Item> Line::Release(Time now)
{
    std::vector<Item> out;
    while (!Queue_.empty()) {
        Pending& p = Queue_.front();
        if (p.item.isSpeed) {
            Baud_ = p.item.baud;
            p.item.at = OutFree_;
        } else {
            const Time end = std::max(p.notBefore, OutFree_) + (Pacing_ ? ByteTime(Baud_) : Time(0));
            if (end > now) {
                break;
            }
            OutFree_ = end;
            p.item.at = end;
            p.item.baud = Baud_;
        }
        out.push_back(p.item);
        Queue_.pop_front();
    }
    return out;
}

bool Line::SpeedPending() const
{
    return std::any_of(Queue_.begin(), Queue_.end(), [](const Pending& p) { return p.item.isSpeed; });
}

std::uint8_t Line::Scramble(std::uint8_t b)
{
    return static_cast<std::uint8_t>(b ^ 0xA5);
}

}  // namespace vxsim
