/*
 * Formats addresses and filters stored view settings; the digit count grows in steps of two, so a
 * last address of FFFFh takes 4 digits and 10000h takes 6.
 */
#include "dumplayout.h"

#include <cstdio>

int AdrsDigits(std::uint32_t last)
{
    if (last > 0xFFFFFFu)
        return 8;
    if (last > 0xFFFFu)
        return 6;
    return 4;
}

std::string FormatAdrs(int digits, std::uint32_t adrs)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*Xh", digits, static_cast<unsigned>(adrs));
    return text;
}

int SaneLineWidth(unsigned value) { return value == 8 || value == 16 ? static_cast<int>(value) : 16; }

int SaneUnit(unsigned value) { return value == 1 || value == 2 || value == 4 ? static_cast<int>(value) : 1; }
