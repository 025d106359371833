/*
 * Fills the two columns of a line into fixed arrays without a closing zero, so a reader must go by
 * hexLen and textLen.
 */
#include "dumpline.h"

namespace {
constexpr char digits[] = "0123456789ABCDEF";
}

void RenderLine(const unsigned char* bytes, int count, const DumpLayout& layout, int endian, DumpLine& out)
{
    const int u = layout.u;
    char* p = out.hex;
    for (int g = 0; g < layout.Groups(); ++g) {
        for (int k = 0; k < u; ++k) {
            // The byte shown at place k of the group.
            const int b = g * u + (endian == 1 ? u - 1 - k : k);
            // With 4-byte units in little endian, group 1 shows bytes 7, 6, 5, 4; on a line of 6
            // bytes it starts with two blank pairs.
            if (b < count) {
                *p++ = digits[bytes[b] >> 4];
                *p++ = digits[bytes[b] & 0x0F];
            } else {
                *p++ = ' ';
                *p++ = ' ';
            }
        }
        *p++ = ' ';
    }
    out.hexLen = static_cast<int>(p - out.hex);
    for (int b = 0; b < count; ++b)
        out.text[b] = TextChar(bytes[b]);
    out.textLen = count;
}
