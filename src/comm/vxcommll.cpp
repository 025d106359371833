#include "vxcommll.h"

#include "platform/clock.h"

namespace {

constexpr const char* seqTexts[seqIdCount] = {
    "None",        "Initializing",  "Blank Checking", "Erasing", "Checksuming",
    "Reading",     "Programming",   "Securing",       "Verifying", "Synchronizing",
    "Filling",     "Reading device settings",         "Booting",
};

// Borrowed from whoever sets it; the setter keeps it alive until it clears it.
const char* globalText = nullptr;

constexpr std::uint32_t clockTop = 0x7FFFFFFF;

}  // namespace

const char* GetSeqText(int op) noexcept { return (op >= 0 && op < seqIdCount) ? seqTexts[op] : ""; }

const char* GetCommGlobalText() noexcept { return globalText; }

void SetCommGlobalText(const char* text) noexcept { globalText = text; }

pl::Clock& CommClock()
{
    static pl::SteadyClock clock;
    return clock;
}

clVXCommLL::clVXCommLL(clDataBase* database) noexcept : clVXCommLL(database, CommClock()) {}

clVXCommLL::~clVXCommLL() = default;

int clVXCommLL::CommProgress(unsigned char, const clAdrs&, int) { return 1; }

std::uint32_t clVXCommLL::GetPrcssId() { return 0; }

// Monotonic real time, never processor time: a wait must end while the
// process is blocked on the serial line.
std::uint32_t clVXCommLL::GetClock() { return TimeBase.NowMs31(); }

std::uint32_t clVXCommLL::GetElapsed(std::uint32_t start)
{
    const std::uint32_t now = GetClock();
    if (start <= now)
        return now - start;
    return (clockTop - start) + now + 1;  // the clock wrapped to 0
}

void clVXCommLL::Wait(std::uint32_t ms)
{
    const std::uint32_t start = GetClock();
    while (GetElapsed(start) < ms)
        TimeBase.SleepMs(1);  // a poll step, so that a long pause does not hold a processor
}
