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

    std::uint16_t GetSize() const { return Size; }
    std::uint16_t GetCount() const { return Count; }
    bool IsEmpty() const { return Count == 0; }
    bool IsFull() const { return Count == Size; }

    // Put at the tail of a queue that is not full; Get from the head of one
    // that is not empty.
    void Put(std::uint8_t b)
    {
        VX_ASSERT(!IsFull());
        std::size_t tail = std::size_t{Head} + Count;
        if (tail >= Size)
            tail -= Size;
        Ring[tail] = b;
        ++Count;
    }
    std::uint8_t Get()
    {
        VX_ASSERT(!IsEmpty());
        const std::uint8_t b = Ring[Head];
        if (++Head == Size)
            Head = 0;
        --Count;
        return b;
    }
    void Flush() { Head = Count = 0; }
    // n bytes at once, as n Put or Get calls would move them.
    void PutRun(const std::uint8_t* bytes, std::size_t n);
    void GetRun(std::uint8_t* bytes, std::size_t n);

    // Reading in place: room for n bytes (at most the size and the slack)
    // at the start of an empty queue's ring, to be written there; Fill then
    // queues count of them from the one at first.
    std::uint8_t* Room(std::size_t n)
    {
        VX_ASSERT(IsEmpty() && n <= Ring.size());
        return Ring.data();
    }
    void Fill(std::size_t first, std::size_t count)
    {
        VX_ASSERT(IsEmpty() && first + count <= Size);
        Head = static_cast<std::uint16_t>(first);
        Count = static_cast<std::uint16_t>(count);
    }

    // Bytes that may be read past the end of a run that PeekRun answers.
    static constexpr std::size_t kReadSlack = 16;
    // The first n queued bytes in one piece, left in the queue: in the ring
    // when they lie in one piece there, else copied into spare (room for n
    // bytes; for the slack to hold, n + kReadSlack).
    const std::uint8_t* PeekRun(std::size_t n, std::uint8_t* spare) const
    {
        VX_ASSERT(n <= Count);
        return n <= std::size_t{Size} - Head ? Ring.data() + Head : CopyWrapped(n, spare);
    }
    // Takes the first n queued bytes away.
    void Drop(std::size_t n)
    {
        VX_ASSERT(n <= Count);
        std::size_t head = Head + n;
        if (head >= Size)
            head -= Size;
        Head = static_cast<std::uint16_t>(head);
        Count = static_cast<std::uint16_t>(Count - n);
    }

private:
    // PeekRun where the bytes wrap around the end of the ring.
    const std::uint8_t* CopyWrapped(std::size_t n, std::uint8_t* spare) const;

    // Size bytes and the slack after them.
    std::vector<std::uint8_t> Ring;
    std::uint16_t Size;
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
