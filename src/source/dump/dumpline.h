#pragma once

// The texts of one dump line: the hex column in groups of u bytes, in the
// byte order the view shows (little endian: the group's last byte first),
// and the text column in memory order with '.' for bytes outside 20h-7Fh.

#include <cstdint>

#include "dumplayout.h"

// The character of a byte in the text column.
[[nodiscard]] inline char TextChar(unsigned char b) { return b < 0x20 || b > 0x7F ? '.' : static_cast<char>(b); }

struct DumpLine {
    static constexpr int maxHex = 16 * 3;
    // Groups() groups of 2u digits and a blank; bytes past the buffer's end
    // (a partial last line) are blanks.
    char hex[maxHex];
    int hexLen = 0;
    char text[16];
    // The bytes the line holds, which the text column shows.
    int textLen = 0;
};

// Renders count (at most L) bytes of a line; endian 0 big, 1 little.
void RenderLine(const unsigned char* bytes, int count, const DumpLayout& layout, int endian, DumpLine& out);
