#pragma once

// The arithmetic of the address-range pages: a start or stop address typed
// by the user (or loaded from a project) is aligned to the buffer's block
// alignment, kept inside the buffer and kept in order with the other end of
// the command range. The page widget reads and shows the texts and applies
// the result; everything here is plain and tested without a window.

#include <cstdint>
#include <functional>
#include <string>

// The buffer a page works on: its first address, its length in bytes and the
// block alignment of its transfers (counted from address 0).
struct AdrsSpan {
    std::uint32_t bufStart = 0;
    std::uint32_t length = 0;
    std::uint16_t align = 1;
};

// The reports of the address checks, numbered as the string table numbers
// their texts.
enum AdrsReport : int {
    rptInvalidStart = 1,  // "Invalid start address."
    rptUnderflow = 2,     // "Address underflow."
    rptOverflow = 3,      // "Address overflow."
    rptInvalidStop = 4,   // "Invalid stop address."
};

// Asks the user report n; answers true for Ok, false for Cancel. Reports 1
// and 4 offer Ok only, and their answer is not read.
using AdrsAsk = std::function<bool(AdrsReport report)>;

// What a check leaves: when apply is set the command range becomes
// start..stop and the texts of the ends named by showStart/showStop are
// rewritten; otherwise nothing changes and, when refocus is set, the edit
// that was checked gets the focus back with the user's text in it.
struct AdrsCheck {
    bool apply = false;
    bool refocus = false;
    std::uint32_t start = 0;
    std::uint32_t stop = 0;
    bool showStart = false;
    bool showStop = false;
};

// Checks a start address. parsed is the text read by ParseNumber (-1: not a
// number); cmdStart/cmdStop the command range in force. With ask null the
// check corrects silently (options just loaded) instead of asking. A buffer
// of length 0 changes nothing; an alignment of 0 counts as 1 and one longer
// than the buffer as the buffer's length.
[[nodiscard]] AdrsCheck CheckStartAdrs(std::int32_t parsed, const AdrsSpan& span, std::uint32_t cmdStart,
                                       std::uint32_t cmdStop, const AdrsAsk* ask);
// The same for a stop address.
[[nodiscard]] AdrsCheck CheckStopAdrs(std::int32_t parsed, const AdrsSpan& span, std::uint32_t cmdStart,
                                      std::uint32_t cmdStop, const AdrsAsk* ask);

// The first and last address of the buffer for the Lowest and Highest
// buttons; both 0 for an empty buffer.
[[nodiscard]] std::uint32_t LowestAdrs(const AdrsSpan& span);
[[nodiscard]] std::uint32_t HighestAdrs(const AdrsSpan& span);

// An address as the pages show it: upper-case hexadecimal, at least four
// digits, then h ("0100h").
[[nodiscard]] std::string FormatPageAdrs(std::uint32_t address);
