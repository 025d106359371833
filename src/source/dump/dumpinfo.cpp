/*
 * Turns typed patterns into bytes and tests the Fill dialog's numbers against the buffer.
 * SetPattern stores what ParsePattern yields and leaves the record alone on a refusal. The range
 * checks add in 64 bits, so a buffer that ends at FFFFFFFFh does not wrap round to 0.
 */
#include "dumpinfo.h"

#include <algorithm>

#include "parsenum.h"

namespace {

std::string Trimmed(const std::string& item)
{
    const auto begin = item.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    const auto end = item.find_last_not_of(" \t");
    return item.substr(begin, end - begin + 1);
}

}  // namespace

std::optional<std::vector<unsigned char>> ParsePattern(const std::string& typed)
{
    std::string text = typed.substr(0, SRCH_INFO::maxText);
    if (text.empty())
        return std::nullopt;
    // The added comma closes the last item, so the loop needs no case of its own for it: 1,2 is
    // read as 1,2, and gives two bytes.
    if (text.back() != ',')
        text += ',';
    std::vector<unsigned char> bytes;
    std::size_t begin = 0;
    for (std::size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', begin)) {
        const std::string raw = text.substr(begin, comma - begin);
        begin = comma + 1;
        // Two commas in a row are passed over, while an item of blanks refuses the whole pattern;
        // commas alone give an empty pattern, not a refusal.
        if (raw.empty())
            continue;
        const std::string item = Trimmed(raw);
        if (item.empty())
            return std::nullopt;
        if (item.size() == 3 && item.front() == '\'' && item.back() == '\'') {
            bytes.push_back(static_cast<unsigned char>(item[1]));
        } else if (item.size() > 2 && item.front() == '"' && item.back() == '"') {
            bytes.insert(bytes.end(), item.begin() + 1, item.end() - 1);
        } else {
            const std::int32_t n = ParseNumber(item.c_str());
            if (n == -1)
                return std::nullopt;
            // 300 is 12Ch and goes in as 2Ch.
            bytes.push_back(static_cast<unsigned char>(n & 0xFF));
        }
    }
    return bytes;
}

bool SetPattern(const std::string& text, unsigned char (&bytes)[32], std::uint16_t& len)
{
    const auto parsed = ParsePattern(text);
    if (!parsed)
        return false;
    // At most 29 bytes come from 31 characters.
    std::copy(parsed->begin(), parsed->end(), bytes);
    len = static_cast<std::uint16_t>(parsed->size());
    return true;
}

void NormalizeFill(FILL_INFO& fill, std::uint32_t bufStart, std::uint32_t bufSize)
{
    const std::uint64_t end = std::uint64_t{bufStart} + bufSize;
    if (fill.FillStart < bufStart || fill.FillStart >= end)
        fill.FillStart = bufStart;
    // Tested after the start is settled, since the count runs from it: in 100h bytes from 0, start
    // F0h with count 20h would end at 110h, so the count becomes 0.
    if (std::uint64_t{fill.FillStart} + fill.FillCount > end)
        fill.FillCount = 0;
    fill.FillValue = 0;
}

int CheckFillStart(std::int32_t start, std::uint32_t bufStart, std::uint32_t bufSize)
{
    const auto s = static_cast<std::uint32_t>(start);
    if (start == -1 || s < bufStart || std::uint64_t{s} >= std::uint64_t{bufStart} + bufSize)
        return rptInvalidAdrs;
    return 0;
}

int CheckFillCount(std::int32_t count, std::uint32_t start, std::uint32_t bufStart, std::uint32_t bufSize)
{
    if (count == -1 || count < 1 ||
        std::uint64_t{start} + static_cast<std::uint32_t>(count) > std::uint64_t{bufStart} + bufSize)
        return rptInvalidCount;
    return 0;
}

int CheckFillValue(std::int32_t value) { return value == -1 ? rptInvalidValue : 0; }
