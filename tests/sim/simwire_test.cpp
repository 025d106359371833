// The wire between the simulated programmer and the host's serial layer: one
// open line at a time, and a line closed or dropped reaches it no more.
#include <gtest/gtest.h>

#include <cerrno>

#include "simwire.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kBegin[] = {0x03, 0x55};

// Lets the programmer answer, then takes what came.
Bytes Answer(pl::SerialLine& line, pl::ManualClock& clock)
{
    for (int i = 0; i < 100 && line.InQueue() == 0; ++i)
        clock.Advance(1);
    Bytes got(16);
    const int n = line.Read(got);
    got.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return got;
}

TEST(SimWire, OneLineIsOpenAtATimeOnTheOnePortGiven)
{
    pl::ManualClock clock;
    vxsim::SimWire wire({}, clock);
    const pl::LineOpener open = wire.Opener(3);
    errno = 0;
    EXPECT_EQ(open(2, {}), nullptr);
    EXPECT_EQ(errno, ENOENT);
    auto first = open(3, {});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(open(3, {}), nullptr);
    EXPECT_EQ(errno, EBUSY);
    first.reset();  // dropped without a close: the port is free again
    EXPECT_FALSE(wire.HostOpen());
    EXPECT_NE(open(3, {}), nullptr);
    EXPECT_EQ(wire.Opens(), 2);
}

TEST(SimWire, AClosedLineNeitherReachesTheProgrammerNorDisturbsTheNextLine)
{
    pl::ManualClock clock;
    vxsim::SimWire wire({}, clock);
    auto first = wire.Opener()(1, {});
    ASSERT_EQ(first->Write(kBegin), 2);
    ASSERT_TRUE(first->Close());
    auto second = wire.Opener()(1, {});
    ASSERT_NE(second, nullptr);
    // The answer to the first line's command went with it.
    clock.Advance(50);
    EXPECT_EQ(second->InQueue(), 0);
    // The old line fails, and closing it again leaves the new one open.
    EXPECT_EQ(first->Write(kBegin), -1);
    EXPECT_EQ(first->Read(std::span<std::uint8_t>()), -1);
    EXPECT_TRUE(first->Close());
    EXPECT_TRUE(wire.HostOpen());
    ASSERT_EQ(second->Write(kBegin), 2);
    EXPECT_EQ(Answer(*second, clock), Bytes{0x55});
}

}  // namespace
