#pragma once

// The dump window's geometry: where the address, hex and text columns of a
// line lie for a character cell of c by r pixels, L bytes a line and units of
// u bytes, and how many lines a buffer takes. Plain arithmetic; the view
// only applies it.

#include <cstdint>
#include <string>

// The number of address digits the buffer's last address needs: 4, 6 or 8.
[[nodiscard]] int AdrsDigits(std::uint32_t last);

// The address as the view shows it: upper-case hex digits, zero-padded to
// the digit count, followed by h ("%04Xh" for 4 digits).
[[nodiscard]] std::string FormatAdrs(int digits, std::uint32_t adrs);

// A line width or unit read from a project file, taken only when it is one
// the view can show: 8 or 16 bytes a line, else 16; units of 1, 2 or 4, else 1.
[[nodiscard]] int SaneLineWidth(unsigned value);
[[nodiscard]] int SaneUnit(unsigned value);

struct DumpLayout {
    static constexpr int leftMargin = 5;
    static constexpr int adrsGap = 20;
    static constexpr int hexGap = 10;

    int c = 8;           // width of the character cell
    int r = 16;          // height of the character cell
    int L = 16;          // bytes a line
    int u = 1;           // bytes a unit
    int adrsChars = 5;   // address digits and the h

    // The characters of one group: 2u digits and a blank.
    int GroupChars() const { return 2 * u + 1; }
    int Groups() const { return L / u; }
    int HexX() const { return leftMargin + adrsChars * c + adrsGap; }
    int TextX() const { return HexX() + Groups() * GroupChars() * c + hexGap; }
    int GroupX(int g) const { return HexX() + g * GroupChars() * c; }
    int TextCellX(int b) const { return TextX() + b * c; }
    // The separators, in the middle of the two gaps.
    int HexSeparatorX() const { return HexX() - hexGap; }
    int TextSeparatorX() const { return TextX() - 5; }
    // The document's width in pixels, up to the end of the text column.
    int DocWidth() const { return TextX() + L * c; }
    // The horizontal scroll range in characters.
    int HRange() const { return c == 0 ? 0 : (L * c + TextX()) / c - 1; }
    // The lines of a buffer of size bytes, the last one partial when the
    // size is not a multiple of L.
    std::uint32_t Lines(std::uint32_t size) const { return (size + static_cast<std::uint32_t>(L) - 1) / static_cast<std::uint32_t>(L); }
    // The vertical scroll range in lines: any line may be the top line.
    int VRange(std::uint32_t size) const { return size == 0 ? 0 : static_cast<int>(Lines(size) - 1); }
    // The size the view asks for when none was saved: every column, ten
    // lines; edge and bar are the frame's border and the scroll bar's extent.
    int InitialWidth(int edge, int bar) const { return 2 * edge + (L + 1) * c + TextX() + bar + 10; }
    int InitialHeight(int edge, int bar) const { return 2 * edge + 10 * r + bar; }
};
