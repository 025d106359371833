#pragma once

// The records of the dump window's Fill and its Search and Replace, the
// search pattern's reader and the checks of the Fill dialog's fields.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A fill: first address, byte count and the typed value (the fill uses its
// low 8 bits).
struct FILL_INFO {
    std::uint32_t FillStart = 0;
    std::uint32_t FillCount = 0;
    std::uint32_t FillValue = 0;
};

// The search and replace state of one dump window; it keeps the last
// patterns and choices for Search Again and the next Search or Replace.
struct SRCH_INFO {
    // The most characters the dialog reads of a pattern.
    static constexpr int maxText = 31;

    unsigned char FindBytes[32] = {};
    unsigned char ReplBytes[32] = {};
    std::string FindText;
    std::string ReplText;
    std::uint16_t FindLen = 0;
    std::uint16_t ReplLen = 0;
    std::uint8_t ChangeAll = 1;
    std::uint8_t PromptOnReplace = 1;
    // 1 from the start of the buffer, 0 from the caret.
    std::uint32_t FromStart = 1;
    // 0 none yet, 1 find, 2 replace.
    std::uint32_t SrchMode = 0;
};

// A pattern as the search dialog reads it: its first 31 characters, a list
// of items split at every comma, each 'c' (one character), "text" (its
// characters) or a number (its low 8 bits). Nothing for an empty text, an
// item that is blank or not a number.
[[nodiscard]] std::optional<std::vector<unsigned char>> ParsePattern(const std::string& text);
// The pattern's bytes into a field of the record; false (the field as it
// was) when the text is not a pattern.
[[nodiscard]] bool SetPattern(const std::string& text, unsigned char (&bytes)[32], std::uint16_t& len);

// The Fill dialog's record as it opens on a buffer of size bytes from
// bufStart: a start outside the buffer becomes the first address, a count
// that runs past the end 0, the value 0.
void NormalizeFill(FILL_INFO& fill, std::uint32_t bufStart, std::uint32_t bufSize);

// The checks of the Fill dialog's three fields, each on the typed number
// (ParseNumber's answer): the report id that refuses it, or 0.
[[nodiscard]] int CheckFillStart(std::int32_t start, std::uint32_t bufStart, std::uint32_t bufSize);
[[nodiscard]] int CheckFillCount(std::int32_t count, std::uint32_t start, std::uint32_t bufStart, std::uint32_t bufSize);
[[nodiscard]] int CheckFillValue(std::int32_t value);

// The report ids of the buffer editor.
enum DUMP_REPORT : std::uint16_t {
    rptInvalidAdrs = 121,
    rptInvalidCount = 122,
    rptInvalidValue = 123,
    rptNotFound = 124,
    rptNoBinImage = 125,
    rptReplaceThis = 126,
};
