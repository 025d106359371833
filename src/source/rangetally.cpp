/*
 * Splits what a file loader writes into the part inside a range, passed on to the real buffer, and
 * the part outside, which is only counted. SetCode does this block by block for hex files,
 * BinOutside computes the outside part of a binary file in one step, and OutsideText words the
 * result.
 */
#include "rangetally.h"

#include <algorithm>
#include <cstdio>

#include "hexstrm.h"

void clOutside::Add(std::uint64_t from, std::uint64_t to)
{
    if (to < from)
        return;
    // A count of 0 marks first and last as unset; otherwise their initial 0 would always win as
    // the minimum.
    first = count == 0 ? from : std::min(first, from);
    last = count == 0 ? to : std::max(last, to);
    count += to - from + 1;
}

clRangeTally::clRangeTally(clHugeBuffer<unsigned char>& target, const clAdrs& first, const clAdrs& last)
    : clHugeBuffer<unsigned char>("tally"), Target(target), First(first.GetLinear()), Last(last.GetLinear())
{
}

clRangeTally::~clRangeTally() = default;

void clRangeTally::SetCode(const clAdrs& start, const clAdrs& stop, const unsigned char* code)
{
    const std::uint64_t from = start.GetLinear();
    const std::uint64_t to = stop.GetLinear();
    if (to < from)
        return;
    if (to < First || from > Last) {
        Outside.Add(from, to);
        return;
    }
    // With the range 100h to 1FFh, a block F0h to 10Fh gives low 100h and high 10Fh: 16 bytes are
    // counted outside, and the target gets 16 bytes from code + 16.
    const std::uint64_t low = std::max(from, First);
    const std::uint64_t high = std::min(to, Last);
    if (low > from)
        Outside.Add(from, low - 1);
    if (high < to)
        Outside.Add(high + 1, to);
    Target.SetCode(clAdrs(static_cast<std::uint32_t>(low)), clAdrs(static_cast<std::uint32_t>(high)), code + (low - from));
    Landed += high - low + 1;
}

clAdrs TallyStart(int hexFormat, const clAdrs& first)
{
    const bool intel = hexFormat >= hexIntel386 && hexFormat <= hexIntelAuto;
    // The mask tests for 1 MB or more: 123456h gives 120000h, while 0FFFFFh gives 0.
    if (intel && (first.GetLinear() & 0xFFF00000u) != 0)
        return clAdrs(first.GetLinear() & 0xFFFF0000u);
    return clAdrs(0u);
}

clOutside BinOutside(std::uint64_t size, std::uint64_t base, std::uint64_t first, std::uint64_t last)
{
    clOutside outside;
    if (size == 0)
        return outside;
    // An empty file has returned by now; with base 0 the subtraction would wrap round. For 300h
    // bytes at base 0 and the range 100h to 1FFh, 0 to FFh and 200h to 2FFh are counted.
    const std::uint64_t end = base + size - 1;
    if (first > base)
        outside.Add(base, std::min(end, first - 1));
    if (end > last)
        outside.Add(std::max(base, last + 1), end);
    return outside;
}

std::string OutsideText(const std::string& file, const clOutside& outside, std::uint64_t first, std::uint64_t last,
                        bool nothingLanded)
{
    const auto hex = [](std::uint64_t v) {
        char text[24];
        std::snprintf(text, sizeof text, "%llXh", static_cast<unsigned long long>(v));
        return std::string(text);
    };
    return std::to_string(outside.count) + " bytes of file " + file + " lie outside the range " + hex(first) +
           " to " + hex(last) + ", from " + hex(outside.first) + " to " + hex(outside.last) + ": " +
           (nothingLanded ? "nothing was loaded, and the file does not become the space's file."
                          : "they were not loaded; what lay inside the range was loaded.");
}
