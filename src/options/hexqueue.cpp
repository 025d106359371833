/*
 * Moves bytes in and out of a fixed ring in whole runs, split in two where the storage wraps, and
 * copies or joins address-tagged blocks within their capacity. Moving bytes leaves the queue's
 * address alone, so the caller pairs each run with Advance.
 */
#include "hexqueue.h"

#include <algorithm>
#include <cstring>

#include "vxassert.h"

clHexQueue::clHexQueue(std::uint16_t size) : Ring(std::size_t{size} + kReadSlack), Size(size) { VX_ASSERT(size > 0); }

void clHexQueue::Advance(std::uint32_t n)
{
    // A linear address takes the step without the carry rules.
    if (Adrs.GetType() == adrLinear) {
        Adrs.SetLinear(Adrs.GetLinear() + n);
        return;
    }
    VX_ASSERT(std::uint32_t{Adrs.GetOffset()} + n <= 0x10000u);
    // With the base kept, the cast wraps the offset: 0xFFF0 plus 0x10 becomes 0.
    if (KeepsBase)
        Adrs.SetOffset(static_cast<std::uint16_t>(Adrs.GetOffset() + n));
    else
        Adrs += n;
}

void clHexQueue::PutRun(const std::uint8_t* bytes, std::size_t n)
{
    VX_ASSERT(n <= std::size_t{Size} - Count);
    std::size_t tail = std::size_t{Head} + Count;
    if (tail >= Size)
        tail -= Size;
    // With Size 256, Head 250 and Count 4 the tail is 254, so a run of 5 puts 2 bytes there and 3
    // at the start.
    const std::size_t first = std::min<std::size_t>(n, Size - tail);
    std::memcpy(Ring.data() + tail, bytes, first);
    if (first < n)
        std::memcpy(Ring.data(), bytes + first, n - first);
    Count = static_cast<std::uint16_t>(Count + n);
}

void clHexQueue::GetRun(std::uint8_t* bytes, std::size_t n)
{
    // The target doubles as the spare, so a wrapped run already lies in place and needs no second
    // copy.
    const std::uint8_t* run = PeekRun(n, bytes);
    if (run != bytes)
        std::memcpy(bytes, run, n);
    Drop(n);
}

const std::uint8_t* clHexQueue::CopyWrapped(std::size_t n, std::uint8_t* spare) const
{
    const std::size_t first = Size - Head;
    std::memcpy(spare, Ring.data() + Head, first);
    std::memcpy(spare + first, Ring.data(), n - first);
    return spare;
}

clHexBlk::clHexBlk(std::uint16_t capacity) : Capacity(capacity) { Bytes.reserve(capacity); }

clHexBlk::clHexBlk(const clHexBlk& other) : Capacity(other.Capacity)
{
    Bytes.reserve(Capacity);
    Copy(other);
}

clHexBlk& clHexBlk::operator=(const clHexBlk& other)
{
    // vector::assign must not take iterators into its own vector.
    if (this != &other)
        Copy(other);
    return *this;
}

void clHexBlk::Copy(const clHexBlk& other)
{
    Bytes.assign(other.Bytes.begin(), other.Bytes.begin() + std::min(other.GetCount(), Capacity));
    Adrs = other.Adrs;
}

int clHexBlk::Append(const clHexBlk& other, std::uint16_t n)
{
    // An empty other leaves n at 0 and still answers 1 if its address follows.
    if (n == 0)
        n = other.GetCount();
    // Compared without wrapping: a block that ends at the top of the address
    // space has no successor.
    const std::uint64_t next = std::uint64_t{Adrs.GetLinear()} + Bytes.size();
    if (n > other.GetCount() || other.Adrs.GetLinear() != next || Bytes.size() + n > Capacity)
        return 0;
    Bytes.insert(Bytes.end(), other.Bytes.begin(), other.Bytes.begin() + n);
    return 1;
}

void clHexBlk::Add(std::uint8_t b)
{
    VX_ASSERT(!IsFull());
    Bytes.push_back(b);
}

void clHexBlk::Resize(std::uint16_t n)
{
    VX_ASSERT(n <= Capacity);
    // Growing keeps the present bytes and zeroes the new ones.
    Bytes.resize(n);
}
