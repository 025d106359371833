#include "platform/timed_transfer.h"

#include <algorithm>

namespace pl {

Pass RunPasses(SerialLine& line, Clock& clock, std::uint64_t deadline, Await await,
               const std::function<Pass()>& pass)
{
    for (;;) {
        const std::uint64_t start = clock.NowMs();
        const Pass did = pass();
        if (did == Pass::Done || did == Pass::Failed || start >= deadline)
            return did;
        const auto left = static_cast<std::uint32_t>(std::min<std::uint64_t>(deadline - start, UINT32_MAX));
        if (did == Pass::Idle && await == Await::Input)
            line.WaitInput(left);
        else if (did == Pass::Idle)
            line.WaitOutput(left);
        else if (did == Pass::Retry)
            clock.SleepMs(1);
    }
}

}  // namespace pl
