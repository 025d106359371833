#include "dumpsearch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "wrthru.h"

namespace {

// The bytes a search reads at a time.
constexpr std::uint32_t searchChunk = 64 * 1024;

std::uint32_t FirstOf(const clHugeBuffer<unsigned char>& buf) { return buf.GetStartAdrs().GetLinear(); }

std::uint64_t EndOf(const clHugeBuffer<unsigned char>& buf) { return std::uint64_t{FirstOf(buf)} + buf.GetSize(); }

}  // namespace

std::optional<std::uint32_t> FindFrom(clHugeBuffer<unsigned char>& buf, std::string_view pattern, std::uint64_t p)
{
    const std::uint64_t end = EndOf(buf);
    const std::size_t len = pattern.size();
    if (len == 0 || buf.GetSize() == 0)
        return std::nullopt;
    p = std::max<std::uint64_t>(p, FirstOf(buf));
    std::vector<unsigned char> bytes(searchChunk + len);
    while (p + len <= end) {
        // A chunk, and the bytes an occurrence that starts in it may need.
        const std::uint64_t stop = std::min<std::uint64_t>(p + searchChunk + len - 1, end);
        const auto n = static_cast<std::size_t>(stop - p);
        buf.GetCode(static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(stop - 1), bytes.data());
        if (const void* hit = memmem(bytes.data(), n, pattern.data(), len))
            return static_cast<std::uint32_t>(p + (static_cast<const unsigned char*>(hit) - bytes.data()));
        if (stop == end)
            break;
        p += searchChunk;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> FindFwd(clHugeBuffer<unsigned char>& buf, std::string_view pattern, std::uint32_t from)
{
    const std::uint32_t first = FirstOf(buf);
    const std::uint64_t p = from > first && from < EndOf(buf) ? from : first;
    return FindFrom(buf, pattern, p);
}

bool ReplaceAt(clHugeBuffer<unsigned char>& buf, std::uint32_t a, std::uint32_t findLen, std::string_view repl)
{
    const std::uint64_t end = EndOf(buf);
    const std::uint64_t replLen = repl.size();
    if (replLen == 0 || a + replLen > end)
        return false;
    const std::uint64_t last = end - 1;
    const std::int64_t d = static_cast<std::int64_t>(replLen) - static_cast<std::int64_t>(findLen);
    // The bytes after the occurrence shift by d; an empty span does not move.
    const std::uint64_t from = a + std::uint64_t{findLen};
    const std::int64_t stop = d > 0 ? static_cast<std::int64_t>(last) - d : static_cast<std::int64_t>(last);
    if (d != 0 && from <= last && static_cast<std::int64_t>(from) <= stop)
        StoreThrough([&] {
            buf.Move(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(stop),
                     static_cast<std::uint32_t>(static_cast<std::int64_t>(from) + d));
        });
    StoreThrough([&] {
        buf.SetCode(a, static_cast<std::uint32_t>(a + replLen - 1), reinterpret_cast<const unsigned char*>(repl.data()));
    });
    return true;
}

ReplaceRun ReplaceAll(clHugeBuffer<unsigned char>& buf, std::string_view pattern, std::string_view repl,
                      std::uint64_t p)
{
    ReplaceRun run;
    const std::uint32_t first = FirstOf(buf);
    const std::uint64_t size = buf.GetSize();
    const std::size_t F = pattern.size();
    const std::size_t R = repl.size();
    p = std::max<std::uint64_t>(p, first);
    if (F == 0 || R == 0 || size == 0 || p - first >= size)
        return run;
    // The buffer from the first possible occurrence on, as the occurrences
    // are replaced one after the other: out holds what no later replacement
    // changes any more; rest[head..] the bytes still to be searched, which
    // are the old bytes shifted, followed by the old last bytes that a
    // shorter replacement leaves behind; their total length is the size.
    const auto base = static_cast<std::size_t>(p - first);
    std::string rest(static_cast<std::size_t>(size) - base, '\0');
    buf.GetCode(static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(first + size - 1),
                reinterpret_cast<unsigned char*>(rest.data()));
    std::string out;
    out.reserve(rest.size());
    std::size_t head = 0;
    const auto restLen = [&] { return rest.size() - head; };
    while (restLen() >= F) {
        const std::size_t hit = std::string_view(rest).substr(head).find(pattern);
        if (hit == std::string_view::npos)
            break;
        out.append(rest, head, hit);
        head += hit;
        run.lastHit = static_cast<std::uint32_t>(p + out.size());
        if (R > restLen()) {
            // The replacement would run past the end: left as it is.
            run.lastReplaced = false;
            out.append(rest, head, F);
            head += F;
            continue;
        }
        // The buffer's last bytes as they stand before this replacement.
        // (there are more of them left than the replacement is shorter).
        const std::string tail = F > R ? rest.substr(rest.size() - (F - R)) : std::string();
        head += F;
        out.append(repl);
        if (R > F)
            rest.resize(rest.size() - (R - F));
        else
            rest += tail;
        ++run.replaced;
        run.lastReplaced = true;
    }
    if (run.replaced == 0)
        return run;
    out.append(rest, head, std::string::npos);
    const std::uint32_t changed = static_cast<std::uint32_t>(p);
    StoreThrough([&] {
        buf.SetCode(changed, static_cast<std::uint32_t>(first + size - 1), reinterpret_cast<const unsigned char*>(out.data()));
    });
    return run;
}
