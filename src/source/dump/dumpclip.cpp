#include "dumpclip.h"

#include <algorithm>
#include <cstring>

#include "dumpline.h"
#include "wrthru.h"
#include "parsenum.h"

namespace {
// The bytes read or written at a time.
constexpr std::uint32_t chunk = 2048;
constexpr char hexDigits[] = "0123456789ABCDEF";
}  // namespace

DumpCopy BuildCopy(clHugeBuffer<unsigned char>& buf, std::uint32_t lo, std::uint32_t hi, bool textPane)
{
    DumpCopy copy;
    const std::uint64_t n = std::uint64_t{hi} - lo + 1;
    if (textPane) {
        copy.text.reserve(n);
    } else {
        copy.text.reserve(5 * n);
        copy.image.emplace();
        copy.image->reserve(n + 4);
        for (int k = 0; k < 4; ++k)
            copy.image->push_back(static_cast<char>((n >> (8 * k)) & 0xFF));
    }
    unsigned char bytes[chunk];
    std::uint64_t counted = 0;
    for (std::uint64_t a = lo; a <= hi; a += chunk) {
        const auto last = static_cast<std::uint32_t>(std::min<std::uint64_t>(a + chunk - 1, hi));
        const auto first = static_cast<std::uint32_t>(a);
        buf.GetCode(first, last, bytes);
        const std::uint32_t count = last - first + 1;
        for (std::uint32_t i = 0; i < count; ++i) {
            const unsigned char b = bytes[i];
            if (textPane) {
                copy.text += TextChar(b);
                continue;
            }
            copy.image->push_back(static_cast<char>(b));
            copy.text += hexDigits[b >> 4];
            copy.text += hexDigits[b & 0x0F];
            copy.text += 'h';
            copy.text += ++counted % 16 == 0 ? "\r\n" : "  ";
        }
    }
    return copy;
}

std::optional<std::string_view> ImageBytes(std::string_view block)
{
    if (block.size() < 4)
        return std::nullopt;
    std::uint32_t n = 0;
    for (int k = 3; k >= 0; --k)
        n = (n << 8) | static_cast<unsigned char>(block[static_cast<std::size_t>(k)]);
    if (block.size() - 4 < n)
        return std::nullopt;
    return block.substr(4, n);
}

std::vector<unsigned char> TextBytes(std::string_view text, bool textPane)
{
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    if (textPane)
        return {text.begin(), text.end()};
    std::vector<unsigned char> bytes;
    constexpr std::string_view separators = " \t\r\n";
    std::size_t pos = text.find_first_not_of(separators);
    while (pos != std::string_view::npos) {
        const std::size_t end = std::min(text.size(), text.find_first_of(separators, pos));
        const std::string word(text.substr(pos, end - pos));
        const std::int32_t n = ParseNumber(word.c_str());
        if (n == -1)
            break;
        bytes.push_back(static_cast<unsigned char>(n & 0xFF));
        pos = text.find_first_not_of(separators, end);
    }
    return bytes;
}

std::uint32_t PasteBytes(clHugeBuffer<unsigned char>& buf, std::uint32_t adrs, std::string_view bytes)
{
    const std::uint32_t size = buf.GetSize();
    const std::uint32_t first = buf.GetStartAdrs().GetLinear();
    if (size == 0 || adrs < first || adrs - first >= size)
        return 0;
    const std::uint64_t room = std::uint64_t{first} + size - adrs;
    const auto total = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes.size(), room));
    for (std::uint32_t done = 0; done < total;) {
        const std::uint32_t k = std::min(chunk, total - done);
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + done;
        StoreThrough([&] { buf.SetCode(adrs + done, adrs + done + k - 1, data); });
        done += k;
    }
    return total;
}
