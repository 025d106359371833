/*
 * Checks the geometry of a dump line and the characters drawn in it. A DumpLayout is built from
 * cell width, line height, bytes a line, unit size and the width of the address column, and
 * answers with pixel positions and line counts. RenderLine uses the same layout to turn bytes into
 * the hex and text columns.
 */
#include <gtest/gtest.h>

#include "dumpline.h"
#include "dumplayout.h"

namespace {

// The width comes from the last address of the buffer and steps through 4, 6 and 8 digits. Smaller
// addresses are padded with zeros, so 1A0h is shown as 01A0h and the columns stay aligned.
TEST(DumpLayout, AddressDigitsFollowTheLastAddress)
{
    const struct {
        std::uint32_t last;
        int digits;
        const char* shown;
    } cases[] = {
        {0xFFFF, 4, "FFFFh"}, {0x10000, 6, "010000h"}, {0xFFFFFF, 6, "FFFFFFh"}, {0x1000000, 8, "01000000h"},
        {0xFFFFFFFF, 8, "FFFFFFFFh"}, {0x1A0, 4, "01A0h"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AdrsDigits(c.last), c.digits) << std::hex << c.last;
        EXPECT_EQ(FormatAdrs(AdrsDigits(c.last), c.last), c.shown);
    }
}

// A group takes its digits and one blank. With 16 bytes and u = 2 there are 8 groups of 5 cells,
// 320 pixels, so the text starts at 65 + 320 + 10 = 395. Two more address digits move the columns
// by 16 pixels.
TEST(DumpLayout, ColumnsForEveryWidthUnitAndAddressWidth)
{
    // c = 8, r = 16.
    const struct {
        int L, u, digits, hexX, textX, hRange;
    } cases[] = {
        {16, 1, 4, 65, 459, 72}, {16, 2, 4, 65, 395, 64}, {16, 4, 4, 65, 363, 60},
        {8, 1, 4, 65, 267, 40},  {8, 2, 4, 65, 235, 36},  {8, 4, 4, 65, 219, 34},
        {16, 1, 6, 81, 475, 74}, {16, 4, 8, 97, 395, 64}, {8, 2, 8, 97, 267, 40},
    };
    for (const auto& c : cases) {
        // The additional column is for the h behind the address.
        const DumpLayout lay{8, 16, c.L, c.u, c.digits + 1};
        EXPECT_EQ(lay.HexX(), c.hexX) << c.L << "/" << c.u << "/" << c.digits;
        EXPECT_EQ(lay.TextX(), c.textX) << c.L << "/" << c.u << "/" << c.digits;
        EXPECT_EQ(lay.HRange(), c.hRange) << c.L << "/" << c.u << "/" << c.digits;
        EXPECT_EQ(lay.HexSeparatorX(), c.hexX - 10);
        EXPECT_EQ(lay.TextSeparatorX(), c.textX - 5);
        EXPECT_EQ(lay.GroupX(1), c.hexX + (2 * c.u + 1) * 8);
    }
    const DumpLayout wide{8, 16, 16, 1, 5};
    EXPECT_EQ(wide.InitialWidth(2, 17), 626);
    EXPECT_EQ(wide.InitialHeight(2, 17), 181);
}

// Twenty bytes are one full line and four bytes, so two lines. The range is the number of the last
// line and stays 0 for an empty buffer instead of going below.
TEST(DumpLayout, APartialLastLineCounts)
{
    const DumpLayout lay{8, 16, 16, 1, 5};
    EXPECT_EQ(lay.Lines(20), 2u);
    EXPECT_EQ(lay.VRange(20), 1);
    EXPECT_EQ(lay.Lines(32), 2u);
    EXPECT_EQ(lay.VRange(1), 0);
    EXPECT_EQ(lay.VRange(0), 0);
}

// Only 8 and 16 bytes a line and units of 1, 2 and 4 are usable; the unusable values tried here
// become 16 and 1.
TEST(DumpLayout, ValuesFromAFileAreCheckedWhereUsed)
{
    EXPECT_EQ(SaneLineWidth(8), 8);
    EXPECT_EQ(SaneLineWidth(0), 16);
    EXPECT_EQ(SaneLineWidth(12), 16);
    EXPECT_EQ(SaneUnit(4), 4);
    EXPECT_EQ(SaneUnit(0), 1);
    EXPECT_EQ(SaneUnit(3), 1);
}

// The strings are cut by their stored lengths, without relying on a closing zero.
std::string Hex(const DumpLine& line) { return {line.hex, static_cast<std::size_t>(line.hexLen)}; }
std::string Text(const DumpLine& line) { return {line.text, static_cast<std::size_t>(line.textLen)}; }

// The byte order changes the digits within a unit only: 34 12 is shown as 1234 in little endian
// and as 3412 in big. For single bytes it has no effect, and the text column is the same in all
// cases.
TEST(DumpLine, GroupsInTheByteOrderTextInMemoryOrder)
{
    const unsigned char bytes[8] = {0x34, 0x12, 0x1F, 0x80, 0x20, 0x7F, 0x41, 0x00};
    const struct {
        int u, endian;
        const char* hex;
    } cases[] = {
        {1, 1, "34 12 1F 80 20 7F 41 00 "},
        {1, 0, "34 12 1F 80 20 7F 41 00 "},
        {2, 1, "1234 801F 7F20 0041 "},
        {2, 0, "3412 1F80 207F 4100 "},
        {4, 1, "801F1234 00417F20 "},
        {4, 0, "34121F80 207F4100 "},
    };
    for (const auto& c : cases) {
        DumpLine line;
        RenderLine(bytes, 8, DumpLayout{8, 16, 8, c.u, 5}, c.endian, line);
        EXPECT_EQ(Hex(line), c.hex) << c.u << " " << c.endian;
        // The literal is split because the A would otherwise be read as another digit of the \x7F
        // escape. 7Fh is shown as itself, while 12h, 1Fh, 80h and 00h become dots.
        EXPECT_EQ(Text(line), std::string("4... \x7F" "A.", 8));
    }
}

// The third byte is the low half of its unit, so in little endian its high half stays blank: "BBAA
// ", then "  CC ". Blanks fill the hex column up to its full 20 characters, whereas the text holds
// just three.
TEST(DumpLine, APartialLineShowsItsBytesOnly)
{
    const unsigned char bytes[3] = {0xAA, 0xBB, 0xCC};
    DumpLine line;
    RenderLine(bytes, 3, DumpLayout{8, 16, 8, 2, 5}, 1, line);
    EXPECT_EQ(Hex(line), "BBAA   CC " + std::string(10, ' '));
    EXPECT_EQ(Text(line), "...");
}

}  // namespace
