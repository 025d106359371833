#pragma once

// The texts a page gives the main dialog about its buffer, and the labels
// the main dialog builds from them.

#include <cstdint>
#include <string>
#include <string_view>

// A buffer's size: "3FFh" below 1 KB, "2000h (8K)" for whole kilobytes,
// "2200h (8.5K)" otherwise.
[[nodiscard]] std::string SizeText(std::uint32_t length);
// text cut to at most max - 1 characters (the room of a text buffer of max
// characters with its terminator); empty for max below 1.
[[nodiscard]] std::string CutText(std::string_view text, int max);
// The main dialog's labels: at most 39 characters of the name before
// " size:", at most 34 before " CheckSum:".
[[nodiscard]] std::string SizeLabel(std::string_view name);
[[nodiscard]] std::string ChkSumLabel(std::string_view name);
// The low 16 bits of a checksum as "%04Xh".
[[nodiscard]] std::string ChkSumText(std::uint32_t sum);
