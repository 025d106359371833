#include "clbuffer.h"

#include <algorithm>
#include <cstring>

#include "clexpt.h"
#include "vxassert.h"

namespace {

// The signature register: shifted left once per byte, the byte's bits spread
// into it, and 0x400007 added when bit 31 drops out. That is multiplication
// by x modulo x^32 + x^22 + x^2 + x + 1, so sixteen bytes at once are
// reg * x^16 + the sum of spread(b[i]) * x^(15 - i), all taken from tables.
constexpr std::uint32_t crcPoly = 0x400007;

constexpr std::uint32_t Spread(std::uint32_t b)
{
    constexpr std::uint32_t masks[8] = {0x1, 0x8, 0x20, 0x100, 0x400, 0x2000, 0x10000, 0x40000};
    std::uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            r |= masks[i];
    return r;
}

constexpr std::uint32_t CrcStep(std::uint32_t reg, std::uint8_t byte)
{
    const bool top = (reg & 0x80000000u) != 0;
    reg = (reg << 1) ^ Spread(byte);
    return top ? reg ^ crcPoly : reg;
}

// (v * x^n) mod poly.
constexpr std::uint32_t TimesX(std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        v = CrcStep(v, 0);
    return v;
}

constexpr int crcBlock = 16;

struct CrcTables {
    // data[k][b]: spread(b) * x^k, for the byte k places before the block end.
    std::uint32_t data[crcBlock][256];
    // The register's two top bytes after the block's shifts: t * x^40, t * x^32.
    std::uint32_t top[256];
    std::uint32_t next[256];
};

constexpr CrcTables MakeCrcTables()
{
    CrcTables t{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        for (int k = 0; k < crcBlock; ++k)
            t.data[k][b] = TimesX(Spread(b), k);
        t.top[b] = TimesX(b << 24, 16);
        t.next[b] = TimesX(b << 16, 16);
    }
    return t;
}

constexpr CrcTables crcTables = MakeCrcTables();

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n)
{
    const auto& d = crcTables.data;
    std::uint32_t reg = 0;
    for (; n >= crcBlock; n -= crcBlock, p += crcBlock) {
        // Written out: a loop here is not unrolled at -O2.
        const std::uint32_t data = d[15][p[0]] ^ d[14][p[1]] ^ d[13][p[2]] ^ d[12][p[3]] ^ d[11][p[4]] ^
                                   d[10][p[5]] ^ d[9][p[6]] ^ d[8][p[7]] ^ d[7][p[8]] ^ d[6][p[9]] ^ d[5][p[10]] ^
                                   d[4][p[11]] ^ d[3][p[12]] ^ d[2][p[13]] ^ d[1][p[14]] ^ d[0][p[15]];
        reg = (reg << 16) ^ crcTables.top[reg >> 24] ^ crcTables.next[(reg >> 16) & 0xFF] ^ data;
    }
    for (; n > 0; --n, ++p)
        reg = CrcStep(reg, *p);
    return reg;
}

std::uint16_t Sum16(const std::uint8_t* p, std::size_t n)
{
    // Chunks of 4 KB into 16 lanes of 16 bits, a shape the compiler turns
    // into vector code; a lane takes 256 bytes of a chunk and cannot overflow.
    constexpr std::size_t lanes = 16;
    constexpr std::size_t chunk = 4096;
    std::uint32_t total = 0;
    for (; n >= chunk; n -= chunk, p += chunk) {
        std::uint16_t sums[lanes] = {};
        for (std::size_t j = 0; j < chunk; j += lanes)
            for (std::size_t i = 0; i < lanes; ++i)
                sums[i] = static_cast<std::uint16_t>(sums[i] + p[j + i]);
        for (std::uint16_t sum : sums)
            total += sum;
    }
    for (; n > 0; --n, ++p)
        total += *p;
    return static_cast<std::uint16_t>(total);
}

}  // namespace

clHugeBuffer<unsigned char>::clHugeBuffer(const char* name) : Name(name ? name : "") {}

clHugeBuffer<unsigned char>::~clHugeBuffer() = default;

std::uint32_t clHugeBuffer<unsigned char>::GetSize() const { return Size; }
std::uint32_t clHugeBuffer<unsigned char>::GetLength() const { return Size; }
const char* clHugeBuffer<unsigned char>::GetName() const { return Name.c_str(); }
void clHugeBuffer<unsigned char>::SetName(const char* name) { Name = name ? name : ""; }
clAdrs clHugeBuffer<unsigned char>::GetStartAdrs() const { return StartAdrs; }
void clHugeBuffer<unsigned char>::SetStartAdrs(const clAdrs& first) { StartAdrs = first; }

bool clHugeBuffer<unsigned char>::InWindow(std::uint64_t start, std::uint64_t stop) const
{
    // In 64 bits: the window may end exactly at 2^32, a span may pass it.
    return start >= StartAdrs.GetLinear() && stop < std::uint64_t{StartAdrs.GetLinear()} + Size;
}

void clHugeBuffer<unsigned char>::CheckRange(const clAdrs& start, const clAdrs& stop) const
{
    if (!Block.HasMemory())
        VX_THROW(clXConstructor());
    if (stop < start)
        VX_THROW(clXRange());
    if (!InWindow(start.GetLinear(), stop.GetLinear()))
        VX_THROW(clXRange());
}

template <class Memory>
pl::BlockLock<Memory> clHugeBuffer<unsigned char>::Locked(Memory& block) const
{
    pl::BlockLock lock(block);
    if (!lock)
        VX_THROW(clXAlloc());
    return lock;
}

template pl::BlockLock<pl::MovableBlock> clHugeBuffer<unsigned char>::Locked(pl::MovableBlock&) const;
template pl::BlockLock<const pl::MovableBlock> clHugeBuffer<unsigned char>::Locked(const pl::MovableBlock&) const;

pl::BlockLock<pl::MovableBlock> clHugeBuffer<unsigned char>::LockRange(const clAdrs& start, const clAdrs& stop)
{
    CheckRange(start, stop);
    return Locked(Block);
}

pl::BlockLock<const pl::MovableBlock> clHugeBuffer<unsigned char>::LockRange(const clAdrs& start,
                                                                           const clAdrs& stop) const
{
    CheckRange(start, stop);
    return Locked(Block);
}

std::string clHugeBuffer<unsigned char>::GetText(const clAdrs& at)
{
    const auto lock = LockRange(at, at);
    const auto* first = lock.Bytes() + Index(at);
    const auto* end = lock.Bytes() + Size;
    return std::string(first, std::find(first, end, 0));
}

std::uint16_t clHugeBuffer<unsigned char>::ChkSum(const clAdrs& start, const clAdrs& stop) const
{
    const auto lock = LockRange(start, stop);
    return Sum16(lock.Bytes() + Index(start), std::size_t{stop - start} + 1);
}

std::uint32_t clHugeBuffer<unsigned char>::CalcCRC32(const clAdrs& start, const clAdrs& stop)
{
    const auto lock = LockRange(start, stop);
    return Crc32(lock.Bytes() + Index(start), std::size_t{stop - start} + 1);
}

void clHugeBuffer<unsigned char>::Modify(const clAdrs& at, const unsigned char& value)
{
    const auto lock = LockRange(at, at);
    lock.Bytes()[Index(at)] = value;
}

void clHugeBuffer<unsigned char>::Move(const clAdrs& start, const clAdrs& stop, const clAdrs& dest)
{
    CheckRange(start, stop);
    const std::uint32_t span = stop - start;
    if (!InWindow(dest.GetLinear(), std::uint64_t{dest.GetLinear()} + span))
        VX_THROW(clXRange());
    const auto lock = Locked(Block);
    std::memmove(lock.Bytes() + Index(dest), lock.Bytes() + Index(start), std::size_t{span} + 1);
}

void clHugeBuffer<unsigned char>::CopyTo(const clAdrs& start, const clAdrs& stop, const clAdrs& dest,
                                         clHugeBuffer& target)
{
    // The length comes first: a reversed range fails in the address class.
    const std::size_t count = std::size_t{stop - start} + 1;
    if (!Block.HasMemory())
        VX_THROW(clXConstructor());
    if (!target.Block.HasMemory())
        VX_THROW(clXConstructor());
    if (!InWindow(start.GetLinear(), stop.GetLinear()))
        VX_THROW(clXRange());
    if (!target.InWindow(dest.GetLinear(), std::uint64_t{dest.GetLinear()} + (count - 1)))
        VX_THROW(clXRange());
    // A failed second lock gives the first back as it unwinds.
    const auto from = Locked(Block);
    const auto to = Locked(target.Block);
    // Forward, one byte at a time, also when both ranges share this block.
    const std::uint8_t* src = from.Bytes() + Index(start);
    std::uint8_t* dst = to.Bytes() + target.Index(dest);
    for (std::size_t i = 0; i < count; ++i)
        dst[i] = src[i];
}

int clHugeBuffer<unsigned char>::CmpCode(const clAdrs& start, const clAdrs& stop, const unsigned char* code,
                                         clAdrs& diff)
{
    const auto lock = LockRange(start, stop);
    const std::size_t count = std::size_t{stop - start} + 1;
    const std::uint8_t* mine = lock.Bytes() + Index(start);
    if (std::memcmp(mine, code, count) == 0)
        return 1;
    diff = start + static_cast<std::uint32_t>(std::mismatch(mine, mine + count, code).first - mine);
    return 0;
}

int clHugeBuffer<unsigned char>::CmpBuffer(const clAdrs& start, const clAdrs& stop, const clHugeBuffer& other,
                                           clAdrs& diff)
{
    if (!Block.HasMemory())
        VX_THROW(clXConstructor());
    if (!other.Block.HasMemory())
        VX_THROW(clXConstructor());
    if (stop < start)
        VX_THROW(clXRange());
    if (!InWindow(start.GetLinear(), stop.GetLinear()))
        VX_THROW(clXRange());
    if (!other.InWindow(start.GetLinear(), stop.GetLinear()))
        VX_THROW(clXRange());
    const auto mineLock = Locked(Block);
    const auto otherLock = Locked(other.Block);
    const std::size_t count = std::size_t{stop - start} + 1;
    const std::uint8_t* mine = mineLock.Bytes() + Index(start);
    const std::uint8_t* theirs = otherLock.Bytes() + other.Index(start);
    if (std::memcmp(mine, theirs, count) == 0)
        return 1;
    diff = start + static_cast<std::uint32_t>(std::mismatch(mine, mine + count, theirs).first - mine);
    return 0;
}

void clHugeBuffer<unsigned char>::GetCode(const clAdrs& start, const clAdrs& stop, unsigned char* code)
{
    const auto lock = LockRange(start, stop);
    std::memcpy(code, lock.Bytes() + Index(start), std::size_t{stop - start} + 1);
}

void clHugeBuffer<unsigned char>::SetCode(const clAdrs& start, const clAdrs& stop, const unsigned char* code)
{
    const auto lock = LockRange(start, stop);
    std::memcpy(lock.Bytes() + Index(start), code, std::size_t{stop - start} + 1);
}

void clHugeBuffer<unsigned char>::Fill(const clAdrs& start, const clAdrs& stop, const unsigned char& value)
{
    const auto lock = LockRange(start, stop);
    std::memset(lock.Bytes() + Index(start), value, std::size_t{stop - start} + 1);
}

void clHugeBuffer<unsigned char>::Empty(const clAdrs& first)
{
    VX_ASSERT(!Block.IsLocked());
    Block.Free();
    StartAdrs = first;
    Size = 0;
}

void clHugeBuffer<unsigned char>::ApplyAutoFill()
{
    if (AutoFill != 0 && Size != 0)
        Fill(StartAdrs, StartAdrs + (Size - 1), FillValue);
}

int clHugeBuffer<unsigned char>::SetParams(std::uint32_t size, const clAdrs& first)
{
    if (size == 0) {
        Empty(first);
        return 1;
    }
    if (first == StartAdrs && size == Size) {
        ApplyAutoFill();
        return 1;
    }
    // A window that would pass the 32-bit address space has no last address.
    if (size == 0xFFFFFFFFu || std::uint64_t{first.GetLinear()} + size > 0x100000000ull)
        return 0;
    VX_ASSERT(!Block.IsLocked());
    // The new memory is taken before the old is given up, so a failure
    // leaves block, bytes, size and first address as they were.
    const bool placed = (first == StartAdrs && Block.HasMemory() && Block.Resize(size)) || Block.Allocate(size);
    if (!placed)
        VX_THROW(clXAlloc());
    StartAdrs = first;
    Size = size;
    ApplyAutoFill();
    return 1;
}

void clHugeBuffer<unsigned char>::SetAutoFill(unsigned char value, int on)
{
    if (on != 0)
        FillValue = value;
    AutoFill = static_cast<std::uint32_t>(on);
}

void clHugeBuffer<unsigned char>::AutoFillOff() { AutoFill = 0; }
void clHugeBuffer<unsigned char>::AutoFillOn() { AutoFill = 1; }
