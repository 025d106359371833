#pragma once

// Search and replace on a buffer: exact bytes, forward only, no wrap. A
// replacement keeps the buffer's size, so the rest of the buffer shifts: a
// longer replacement loses the buffer's last bytes, a shorter one leaves the
// last bytes with their old values.

#include <cstdint>
#include <optional>
#include <string_view>

#include "clbuffer.h"

// The first address at or after p where the pattern occurs; none when p
// lies past the buffer's last address or there is no such address.
[[nodiscard]] std::optional<std::uint32_t> FindFrom(clHugeBuffer<unsigned char>& buf, std::string_view pattern,
                                                    std::uint64_t p);

// FindFrom as the Search commands start it: from the address when it lies
// after the first address and not past the last one, else from the first.
[[nodiscard]] std::optional<std::uint32_t> FindFwd(clHugeBuffer<unsigned char>& buf, std::string_view pattern,
                                                   std::uint32_t from);

// Replaces findLen bytes at a by repl; nothing when the replacement would
// run past the last address (false). The shift writes through like any edit.
bool ReplaceAt(clHugeBuffer<unsigned char>& buf, std::uint32_t a, std::uint32_t findLen, std::string_view repl);

// What a run of replacements did.
struct ReplaceRun {
    std::uint32_t replaced = 0;
    // The last occurrence found (replaced or left), for the caret.
    std::optional<std::uint32_t> lastHit;
    // Whether the last occurrence found was replaced.
    bool lastReplaced = false;
};

// Replaces every occurrence from p on, one after the other: each search
// starts after the previous replacement, or after an occurrence that could
// not be replaced because the replacement would run past the end, and the
// run ends when the start lies past the last address or nothing is found.
// The bytes are those of replacing the occurrences one by one, made in one
// pass and written to the buffer once.
ReplaceRun ReplaceAll(clHugeBuffer<unsigned char>& buf, std::string_view pattern, std::string_view repl,
                      std::uint64_t p);
