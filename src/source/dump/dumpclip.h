#pragma once

// The dump window's clipboard payloads. A copy from the hex column is text
// (each byte as two upper-case hex digits and h, two blanks after it or CR LF
// after every 16th byte) and a binary image (a 32-bit little-endian count,
// then the bytes); a copy from the text column is text only, '.' for bytes
// outside 20h-7Fh. A paste writes from an address and stops at the buffer's
// last one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clbuffer.h"

struct DumpCopy {
    std::string text;
    // The binary image; none for a copy from the text column.
    std::optional<std::string> image;
};

// The bytes [lo, hi] (both in the buffer) as the pane copies them.
[[nodiscard]] DumpCopy BuildCopy(clHugeBuffer<unsigned char>& buf, std::uint32_t lo, std::uint32_t hi, bool textPane);

// The bytes of a binary image; nothing when the block is shorter than its
// count prefix says.
[[nodiscard]] std::optional<std::string_view> ImageBytes(std::string_view block);

// The bytes a text pastes: in the text column its characters; in the hex
// column the numbers it lists (separated by blanks, tabs, CR and LF), each
// number's low 8 bits, up to the first word that is not a number.
[[nodiscard]] std::vector<unsigned char> TextBytes(std::string_view text, bool textPane);

// Writes the bytes from adrs on, in chunks, cut at the buffer's last
// address; a chunk whose hand-on to the programmer fails stays written and
// the next one follows. The number of bytes written.
std::uint32_t PasteBytes(clHugeBuffer<unsigned char>& buf, std::uint32_t adrs, std::string_view bytes);
