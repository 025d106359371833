/*
 * Turns typed text into a 32-bit number: a closing base letter is cut off, strtoll reads the rest,
 * and the result is clamped.
 */
#include "parsenum.h"

#include <cctype>
#include <cstdlib>
#include <limits>
#include <string>

std::int32_t ParseNumber(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    std::string digits(text);
    int base = 0;
    switch (std::tolower(static_cast<unsigned char>(digits.back()))) {
    case 'd': base = 10; break;
    case 'h': base = 16; break;
    case 'o': base = 8; break;
    default: break;
    }
    // "10h" becomes "10" in base 16, which is 16; a lone "h" leaves nothing and gives -1.
    if (base != 0)
        digits.pop_back();
    if (digits.empty())
        return -1;
    // Converted in 64 bits and held to 32 here, whatever the width of long.
    char* end = nullptr;
    const long long value = std::strtoll(digits.c_str(), &end, base);
    if (end == digits.c_str() || *end != '\0')
        return -1;
    constexpr long long lowest = std::numeric_limits<std::int32_t>::min();
    constexpr long long highest = std::numeric_limits<std::int32_t>::max();
    // strtoll stops at the 64-bit ends, so longer input still clamps to the correct side.
    return static_cast<std::int32_t>(value < lowest ? lowest : (value > highest ? highest : value));
}
