#pragma once

// Reads the numbers that users type into address, count and value fields.

#include <cstdint>

// A last letter d, h or o (either case) picks base 10, 16 or 8 and is not
// part of the number; otherwise a 0x prefix means 16, a leading 0 means 8,
// anything else 10. Leading white space and one sign are accepted. An empty
// text or null gives 0; a text that is not wholly a number gives -1 (which a
// typed -1 cannot be told apart from). Values beyond 32 bits give the nearest
// end of the signed 32-bit range.
[[nodiscard]] std::int32_t ParseNumber(const char* text);
