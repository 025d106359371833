/*
 * Runs ParseNumber over one table of texts and expected values, then over a null pointer, which
 * gives 0 just as the empty text does.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "parsenum.h"

namespace {

TEST(ParseNumber, SuffixFirstWholeTextConsumedHeldTo32Bits)
{
    // A suffix is looked at before a prefix: "0x1D" ends in d, is then no decimal number and gives
    // -1, while "0x1Ah" gives 26. Values out of range stop at the limit, so 80000000h gives
    // 2147483647.
    const struct {
        const char* Text;
        std::int32_t Value;
    } cases[] = {
        {"1Dh", 29},        {"0x1A", 26},      {"0x1Ah", 26},     {"0x1D", -1},       {"017", 15},
        {"17o", 15},        {"17O", 15},       {"08", -1},        {"09d", 9},         {"255d", 255},
        {"255", 255},       {"FFh", 255},      {"ffH", 255},      {"FF", -1},         {"h", -1},
        {"d", -1},          {" ", -1},         {" 12", 12},       {"\t12", 12},       {"12 ", -1},
        {"12\n", -1},       {"12h ", -1},      {"-10h", -16},     {"-1", -1},         {"+5", 5},
        {"- 5", -1},        {"-0x10", -16},    {"0x", -1},        {"0X1F", 31},       {"7FFFFFFFh", 2147483647},
        {"80000000h", 2147483647},             {"FFFFFFFFh", 2147483647},             {"-80000001h", -2147483647 - 1},
        {"99999999999", 2147483647},           {"1 2", -1},       {"0b1", -1},        {"", 0},
    };
    for (const auto& c : cases) {
        // The copy is taken before the call to show that parsing leaves the caller's text
        // unchanged.
        const std::string before = c.Text;
        EXPECT_EQ(ParseNumber(c.Text), c.Value) << '"' << c.Text << '"';
        EXPECT_EQ(before, c.Text);
    }
    EXPECT_EQ(ParseNumber(nullptr), 0);
}

}  // namespace
