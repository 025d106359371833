/*
 * Checks the rules behind the dialogs' input fields, without any dialog or buffer. ParsePattern
 * turns a search text into bytes or into nothing, NormalizeFill prepares a fill record for the
 * buffer's range, and the field checks return 0 or the number of the report to show.
 */
#include <gtest/gtest.h>

#include "dumpinfo.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Items are separated by commas before quotes are looked at, so "','" falls apart and is refused.
// Commas at the end are ignored, but a blank item before another one is an error. A plain number
// is decimal, 300 = 12Ch gives its low byte 2Ch, and hex digits need 0x or h: "FF" is refused.
TEST(DumpPattern, ItemsAndTheirErrors)
{
    const struct {
        const char* text;
        std::optional<Bytes> bytes;
    } cases[] = {
        {"0xFF,12h,'B',\"AM\",10", Bytes{0xFF, 0x12, 0x42, 0x41, 0x4D, 0x0A}},
        {"12h , 'A'", Bytes{0x12, 0x41}},
        {"5", Bytes{5}},
        {"5,", Bytes{5}},
        {"12h,,", Bytes{0x12}},
        {"'''", Bytes{0x27}},
        {"300", Bytes{0x2C}},
        {"\t41h\t", Bytes{0x41}},
        {"','", std::nullopt},
        {"", std::nullopt},
        {"12h, ,13h", std::nullopt},
        {"zz", std::nullopt},
        {"FF", std::nullopt},
        {"\"\"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePattern(c.text), c.bytes) << c.text;
}

TEST(DumpPattern, OnlyTheFirst31CharactersAreRead)
{
    // The text has 62 characters. The first 31 are fifteen times "1," and one more "1", which
    // makes 16 bytes.
    std::string text;
    for (int i = 0; i < 31; ++i)
        text += "1,";
    const auto bytes = ParsePattern(text);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 16u);
    // The longest quoted text that fits: 29 characters.
    const auto quoted = ParsePattern("\"" + std::string(29, 'x') + "\"");
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->size(), 29u);
    // With 30 characters the closing quote is the 32nd and is not read, so the text counts as
    // unfinished.
    EXPECT_FALSE(ParsePattern("\"" + std::string(30, 'x') + "\""));
}

// A start outside the buffer becomes its first address, and a count that passes the end becomes 0:
// FFF0h + 20h is more than 10000h. The value is reset to 0 whatever came in. In the last case the
// sum exceeds 32 bits and must still count as too long.
TEST(DumpFill, TheRecordAsTheDialogOpens)
{
    const struct {
        FILL_INFO in;
        std::uint32_t bufStart, bufSize;
        std::uint32_t start, count;
    } cases[] = {
        {{0x100, 0x10, 5}, 0, 0x8000, 0x100, 0x10},
        {{0x8000, 4, 0}, 0, 0x8000, 0, 4},
        {{0x9000, 0x100, 0}, 0x8000, 0x8000, 0x9000, 0x100},
        {{0xFFF0, 0x20, 0}, 0x8000, 0x8000, 0xFFF0, 0},
        {{0xFFFFFFF0, 0x20, 0}, 0xFFFFFF00, 0x100, 0xFFFFFFF0, 0},
    };
    for (const auto& c : cases) {
        FILL_INFO fill = c.in;
        NormalizeFill(fill, c.bufStart, c.bufSize);
        EXPECT_EQ(fill.FillStart, c.start);
        EXPECT_EQ(fill.FillCount, c.count);
        EXPECT_EQ(fill.FillValue, 0u);
    }
}

// A start is valid up to the last address, so 8000h is already outside. A count must be at least 1
// and may reach exactly to the end.
TEST(DumpFill, FieldChecks)
{
    EXPECT_EQ(CheckFillStart(0, 0, 0x8000), 0);
    EXPECT_EQ(CheckFillStart(0x7FFF, 0, 0x8000), 0);
    EXPECT_EQ(CheckFillStart(0x8000, 0, 0x8000), rptInvalidAdrs);
    EXPECT_EQ(CheckFillStart(-1, 0, 0x8000), rptInvalidAdrs);
    EXPECT_EQ(CheckFillStart(0x7FFF, 0x8000, 0x8000), rptInvalidAdrs);
    EXPECT_EQ(CheckFillCount(0x8000, 0, 0, 0x8000), 0);
    EXPECT_EQ(CheckFillCount(0x8001, 0, 0, 0x8000), rptInvalidCount);
    EXPECT_EQ(CheckFillCount(0, 0, 0, 0x8000), rptInvalidCount);
    EXPECT_EQ(CheckFillCount(-5, 0, 0, 0x8000), rptInvalidCount);
    // A sum past 32 bits does not wrap into the buffer.
    EXPECT_EQ(CheckFillCount(0x7FFFFFFF, 0xFFFFFF00, 0xFFFFFF00, 0x100), rptInvalidCount);
    // Values above FFh are accepted.
    EXPECT_EQ(CheckFillValue(0x12C), 0);
    EXPECT_EQ(CheckFillValue(-1), rptInvalidValue);
}

}  // namespace
