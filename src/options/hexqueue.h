#pragma once

// The byte queue between a hex file and its caller, and the address-tagged
// byte block that the transfer moves.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cladrs.h"
#include "vxassert.h"

// A ring of bytes of fixed room with the address of the next byte that leaves
// it (reading) or enters it (writing).
class clHexQueue {
public:
    explicit clHexQueue(std::uint16_t size);
    virtual ~clHexQueue() = default;

    clAdrs& GetAdrs() { return Adrs; }
    const clAdrs& GetAdrs() const { return Adrs; }
    void SetAdrs(const clAdrs& adrs) { Adrs = adrs; }
    void IncAdrs() { Advance(1); }
    // Advances the address by n, which must not take a segment or page
    // offset past 0x10000. At 0x10000 the offset carries into the base, or,
    // while the queue keeps its base, wraps to 0 under the same base.
    void Advance(std::uint32_t n);
    void KeepBase(bool keep) { KeepsBase = keep; }

    std::uint16_t GetSize() const { return static_cast<std::uint16_t>(Ring.size()); }
    std::uint16_t GetCount() const { return Count; }
    bool IsEmpty() const { return Count == 0; }
    bool IsFull() const { return Count == Ring.size(); }

    // Put at the tail of a queue that is not full; Get from the head of one
    // that is not empty.
    void Put(std::uint8_t b)
    {
        VX_ASSERT(!IsFull());
        std::size_t tail = std::size_t{Head} + Count;
        if (tail >= Ring.size())
            tail -= Ring.size();
        Ring[tail] = b;
        ++Count;
    }
    std::uint8_t Get()
    {
        VX_ASSERT(!IsEmpty());
        const std::uint8_t b = Ring[Head];
        if (++Head == Ring.size())
            Head = 0;
        --Count;
        return b;
    }
    void Flush() { Head = Count = 0; }
    // n bytes at once, as n Put or Get calls would move them.
    void PutRun(const std::uint8_t* bytes, std::size_t n);
    void GetRun(std::uint8_t* bytes, std::size_t n);

private:
    std::vector<std::uint8_t> Ring;
    std::uint16_t Head = 0;
    std::uint16_t Count = 0;
    clAdrs Adrs{0u};
    bool KeepsBase = false;
};

// A block of bytes of fixed capacity and the address of its first byte.
class clHexBlk {
public:
    explicit clHexBlk(std::uint16_t capacity);
    clHexBlk(const clHexBlk& other);
    clHexBlk& operator=(const clHexBlk& other);
    virtual ~clHexBlk() = default;

    void SetAdrs(const clAdrs& adrs) { Adrs = adrs; }
    clAdrs GetAdrs() const { return Adrs; }

    // Empties the block, takes the other's address and as many of its bytes
    // as fit.
    void Copy(const clHexBlk& other);
    // Appends the first n bytes of other (0: all of them) when other begins
    // right after this block's last byte and they all fit: 1; else 0 and
    // nothing changes.
    int Append(const clHexBlk& other, std::uint16_t n);

    std::uint16_t GetCapacity() const { return Capacity; }
    std::uint16_t GetCount() const { return static_cast<std::uint16_t>(Bytes.size()); }
    bool IsEmpty() const { return Bytes.empty(); }
    bool IsFull() const { return Bytes.size() == Capacity; }
    // Adds one byte to a block that is not full.
    void Add(std::uint8_t b);
    void Flush() { Bytes.clear(); }
    const std::uint8_t* Data() const { return Bytes.data(); }
    std::uint8_t* Data() { return Bytes.data(); }
    std::uint8_t operator[](std::uint16_t i) const { return Bytes[i]; }
    // Makes the block hold n bytes (at most its capacity), for a caller that
    // fills them through Data().
    void Resize(std::uint16_t n);

private:
    std::uint16_t Capacity;
    std::vector<std::uint8_t> Bytes;
    clAdrs Adrs{0u};
};
