/*
 * Checks how a typed start or stop address is fitted into a buffer's span, which reports are
 * raised on the way, and what range comes out. Each table row feeds one typed number and the
 * current range to a check, together with a user whose answer is fixed, then compares the recorded
 * reports and the result. The later tests pass a null question pointer, where corrections are made
 * without asking, and try empty spans and awkward alignments.
 */
#include "adrsrange.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A user who answers every question the same way, and what was asked.
struct User {
    bool ok = true;
    std::vector<AdrsReport> asked;
    AdrsAsk Ask()
    {
        // The lambda keeps a pointer to this User, so the User has to stay alive and in place for
        // as long as the AdrsAsk is used.
        return [this](AdrsReport r) {
            asked.push_back(r);
            return ok;
        };
    }
};

// First address 0 and 0x8000 bytes, so the last valid address is 0x7FFF.
constexpr AdrsSpan k32K{0, 0x8000, 1};

struct Case {
    const char* what;
    AdrsSpan span;
    bool isStart;
    // Signed, because -1 marks text that is no number. Other negative values count as large
    // unsigned addresses: -5 is 0xFFFFFFFB and overflows.
    std::int32_t typed;
    std::uint32_t cmdStart, cmdStop;
    bool ok;  // the answer to a question
    // expected
    std::vector<AdrsReport> asked;
    // When this is false the four fields below are not compared, so such rows just leave them at
    // zero and false.
    bool apply;
    std::uint32_t start, stop;
    // An end is shown again when it was the one typed, or when the other end pushed it along.
    bool showStart, showStop;
};

class AdrsCheckTable : public testing::TestWithParam<Case> {};

TEST_P(AdrsCheckTable, ReportsAndRange)
{
    const Case& c = GetParam();
    User user;
    user.ok = c.ok;
    const AdrsAsk ask = user.Ask();
    const AdrsCheck out = c.isStart ? CheckStartAdrs(c.typed, c.span, c.cmdStart, c.cmdStop, &ask)
                                    : CheckStopAdrs(c.typed, c.span, c.cmdStart, c.cmdStop, &ask);
    EXPECT_EQ(user.asked, c.asked);
    EXPECT_EQ(out.apply, c.apply);
    EXPECT_EQ(out.refocus, !c.apply);
    if (c.apply) {
        EXPECT_EQ(out.start, c.start);
        EXPECT_EQ(out.stop, c.stop);
        EXPECT_EQ(out.showStart, c.showStart);
        EXPECT_EQ(out.showStop, c.showStop);
    }
}

// With alignment 16 a start goes down to the first address of its block (0x25 to 0x20) and a stop
// goes up to the last (0x25 to 0x2F). A stop of 0x45 below the start 0x100 becomes 0x4F and pulls
// the start to 0x40, so the range is that one block.
INSTANTIATE_TEST_SUITE_P(
    Pages, AdrsCheckTable,
    testing::Values(
        Case{"start 100h", k32K, true, 0x100, 0, 0x7FFF, true, {}, true, 0x100, 0x7FFF, true, false},
        Case{"start 9000h, Ok", k32K, true, 0x9000, 0, 0x7FFF, true, {rptOverflow}, true, 0x7FFF, 0x7FFF, true,
             false},
        Case{"start 9000h, Cancel", k32K, true, 0x9000, 0, 0x7FFF, false, {rptOverflow}, false, 0, 0, false, false},
        Case{"start not a number", k32K, true, -1, 0, 0x7FFF, true, {rptInvalidStart}, false, 0, 0, false, false},
        Case{"start -5 is huge", k32K, true, -5, 0, 0x7FFF, true, {rptOverflow}, true, 0x7FFF, 0x7FFF, true, false},
        Case{"start below 8000h", {0x8000, 0x8000, 1}, true, 0, 0x8000, 0xFFFF, true, {rptUnderflow}, true, 0x8000,
             0xFFFF, true, false},
        Case{"start aligned down", {0, 0x8000, 16}, true, 0x25, 0, 0x7FFF, true, {}, true, 0x20, 0x7FFF, true, false},
        Case{"start above stop moves stop", k32K, true, 0x300, 0, 0xFF, true, {}, true, 0x300, 0x300, true, true},
        Case{"stop aligned up", {0, 0x8000, 16}, false, 0x25, 0, 0x7FFF, true, {}, true, 0, 0x2F, false, true},
        Case{"stop below start moves start", {0, 0x8000, 16}, false, 0x45, 0x100, 0x7FFF, true, {}, true, 0x40, 0x4F,
             true, true},
        Case{"stop not a number", k32K, false, -1, 0, 0x7FFF, true, {rptInvalidStop}, false, 0, 0, false, false},
        Case{"stop past the end, Ok", k32K, false, 0x9000, 0, 0x100, true, {rptOverflow}, true, 0, 0x7FFF, false,
             true},
        Case{"stop below the buffer, Ok", {0x8000, 0x8000, 16}, false, 0x10, 0x8000, 0xFFFF, true, {rptUnderflow},
             true, 0x8000, 0x800F, false, true},
        Case{"stop below the buffer, Cancel", {0x8000, 0x8000, 1}, false, 0x10, 0x8000, 0xFFFF, false,
             {rptUnderflow}, false, 0, 0, false, false},
        Case{"stop at the last word of 4 GB", {0, 0x8000, 16}, false, -2, 0, 0x7FFF, true, {rptOverflow}, true, 0,
             0x7FFF, false, true}),
    [](const testing::TestParamInfo<Case>& info) {
        // gtest needs plain, unique parameter names, so two rows must not differ in punctuation
        // alone.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(AdrsCheck, SilentCheckCorrectsWithoutAsking)
{
    // Options just loaded: a start that is no number becomes the buffer's
    // first address, a stop past the end becomes its last.
    const AdrsCheck start = CheckStartAdrs(-1, {0x100, 0x100, 1}, 0x100, 0x1FF, nullptr);
    // With a question pointer a -1 is refused even when the user says Ok; without one it is
    // replaced, so the check applies.
    EXPECT_TRUE(start.apply);
    EXPECT_EQ(start.start, 0x100u);
    const AdrsCheck stop = CheckStopAdrs(0x12345, {0x100, 0x100, 1}, 0x100, 0x1FF, nullptr);
    EXPECT_TRUE(stop.apply);
    EXPECT_EQ(stop.stop, 0x1FFu);
}

TEST(AdrsCheck, EmptyBufferChangesNothing)
{
    User user;
    const AdrsAsk ask = user.Ask();
    EXPECT_FALSE(CheckStartAdrs(5, {0, 0, 1}, 0, 0, &ask).apply);
    EXPECT_FALSE(CheckStopAdrs(5, {0, 0, 1}, 0, 0, &ask).apply);
    EXPECT_TRUE(user.asked.empty());
    // The usual first + size - 1 would give 0xFF here, below the first address, so an empty span
    // answers 0.
    EXPECT_EQ(HighestAdrs({0x100, 0, 1}), 0u);
    EXPECT_EQ(LowestAdrs({0x100, 0, 1}), 0u);
}

TEST(AdrsCheck, AlignmentZeroOrLongerThanTheBufferStaysInside)
{
    // Alignment 0 counts as 1; 32 on a buffer of 8 bytes counts as 8.
    const AdrsCheck zero = CheckStartAdrs(3, {0, 8, 0}, 0, 7, nullptr);
    EXPECT_EQ(zero.start, 3u);
    const AdrsCheck wide = CheckStopAdrs(3, {0, 8, 32}, 0, 7, nullptr);
    EXPECT_TRUE(wide.apply);
    // The 8-byte block holding 3 ends at 7; a 32-byte block would end at 31, outside the buffer.
    EXPECT_EQ(wide.stop, 7u);
    const AdrsCheck wideStart = CheckStartAdrs(5, {0, 8, 32}, 0, 7, nullptr);
    EXPECT_EQ(wideStart.start, 0u);
    EXPECT_EQ(wideStart.stop, 7u);
}

TEST(AdrsCheck, LowestHighestAndTheShownForm)
{
    EXPECT_EQ(LowestAdrs(k32K), 0u);
    EXPECT_EQ(HighestAdrs(k32K), 0x7FFFu);
    // The hex form is padded to four digits but not cut to four, as 12345h shows.
    EXPECT_EQ(FormatPageAdrs(0xC), "000Ch");
    EXPECT_EQ(FormatPageAdrs(0x7FFF), "7FFFh");
    EXPECT_EQ(FormatPageAdrs(0x12345), "12345h");
}

}  // namespace
