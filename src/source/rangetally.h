#pragma once

// What of a data file reached a page's range: a stand-in buffer that a hex
// loader writes the file's bytes into, which passes those inside the range
// on to the page's buffer and counts those outside it.

#include <cstdint>
#include <string>

#include "cladrs.h"
#include "clbuffer.h"

// The bytes of a file that lay outside the range: how many, and the lowest
// and highest of their addresses.
struct clOutside {
    std::uint64_t count = 0;
    std::uint64_t first = 0;
    std::uint64_t last = 0;

    // Counts the span [first, last] of addresses.
    void Add(std::uint64_t from, std::uint64_t to);
};

class clRangeTally : public clHugeBuffer<unsigned char> {
public:
    // The range [first, last] of target that the file is loaded into.
    clRangeTally(clHugeBuffer<unsigned char>& target, const clAdrs& first, const clAdrs& last);
    ~clRangeTally() override;

    // The part inside the range goes to the target; the rest is counted.
    void SetCode(const clAdrs& start, const clAdrs& stop, const unsigned char* code) override;

    std::uint64_t GetLanded() const { return Landed; }
    const clOutside& GetOutside() const { return Outside; }

private:
    clHugeBuffer<unsigned char>& Target;
    std::uint64_t First;
    std::uint64_t Last;
    std::uint64_t Landed = 0;
    clOutside Outside;
};

// The first address from which a hex loader of that stream format must read
// so that nothing of a file below the range is passed over: the page of
// first when an Intel file's records are placed in it (the range starts at
// 1 MB or above), else 0.
[[nodiscard]] clAdrs TallyStart(int hexFormat, const clAdrs& first);

// The bytes of a binary file of size bytes, whose offset 0 is the buffer's
// first address base, that lie outside [first, last].
[[nodiscard]] clOutside BinOutside(std::uint64_t size, std::uint64_t base, std::uint64_t first, std::uint64_t last);

// The report of the bytes outside the range [first, last] of a load from
// file; nothing landed tells that the file was not taken.
[[nodiscard]] std::string OutsideText(const std::string& file, const clOutside& outside, std::uint64_t first,
                                      std::uint64_t last, bool nothingLanded);
