#include "platform/timed_transfer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/fake_line.h"

namespace {

struct PassLog {
    std::vector<std::uint64_t> starts;  // the clock at each pass
    pl::Pass last;
};

// Runs passes that answer the given results one after the other (the last
// one for ever), from the clock at `start` with a deadline `ms` later.
PassLog Passes(std::uint64_t start, std::uint64_t ms, std::vector<pl::Pass> answers, pl::Await await = pl::Await::Input)
{
    pl::ManualClock clock(start);
    pl::FakeLine line(clock);
    line.Hold(await == pl::Await::Room);  // no room until the far side lets go
    PassLog r;
    std::size_t i = 0;
    r.last = pl::RunPasses(line, clock, start + ms, await, [&] {
        r.starts.push_back(clock.NowMs() - start);
        const pl::Pass p = answers[std::min(i, answers.size() - 1)];
        ++i;
        return p;
    });
    return r;
}

TEST(RunPasses, OnePassRunsEvenWhenTheDeadlineHasPassed)
{
    const PassLog r = Passes(100, 0, {pl::Pass::Idle});
    EXPECT_EQ(r.starts, (std::vector<std::uint64_t>{0}));
    EXPECT_EQ(r.last, pl::Pass::Idle);
}

TEST(RunPasses, EndsAtTheFirstCompleteOrFailedPass)
{
    EXPECT_EQ(Passes(0, 50, {pl::Pass::Moved, pl::Pass::Moved, pl::Pass::Done}).starts.size(), 3u);
    const PassLog failed = Passes(0, 50, {pl::Pass::Retry, pl::Pass::Failed});
    EXPECT_EQ(failed.starts, (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(failed.last, pl::Pass::Failed);
}

// Idle passes wait on the line (the fake lets 1 ms pass per wait), retries
// sleep 1 ms, and the pass that starts at the deadline is the last.
TEST(RunPasses, HonoursTheWholeTimeOutAndNoMore)
{
    for (pl::Await await : {pl::Await::Input, pl::Await::Room})
        for (pl::Pass p : {pl::Pass::Idle, pl::Pass::Retry}) {
            const PassLog r = Passes(0, 5, {p}, await);
            EXPECT_EQ(r.starts, (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5}));
        }
}

// Deadlines are 64-bit: near the 32-bit tick wrap the full time-out holds.
TEST(RunPasses, TheTimeOutHoldsAcrossTheThirtyTwoBitWrap)
{
    const PassLog r = Passes(0xFFFFFFFFull - 2, 6, {pl::Pass::Retry});
    EXPECT_EQ(r.starts.back(), 6u);
}

}  // namespace
