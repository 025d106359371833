#pragma once

// The byte image of one device memory space: a run of bytes that starts at a
// device address and lives in one movable memory block, locked only inside
// each operation. Every byte operation checks its range against the image's
// window [first address, first address + size - 1], all before the first
// write, in this order: no memory (clXConstructor), stop below start
// (clXRange), outside the window (clXRange), the operation's own span check
// (clXRange), the block cannot be locked (clXAlloc). Ranges are [start, stop]
// with both ends included; addresses compare by their linear values.

#include <cstdint>
#include <istream>
#include <new>
#include <ostream>
#include <string>

#include "cladrs.h"
#include "platform/movable_block.h"
#include "vxexport.h"

template <class T>
class clHugeBuffer;

// The allocation failure that Save raises when the block cannot be locked.
class VX_EXPORT xalloc : public std::bad_alloc {
public:
    explicit xalloc(std::uint32_t requested) noexcept : Requested(requested) {}
    const char* what() const noexcept override;
    std::uint32_t requested() const noexcept { return Requested; }

private:
    std::uint32_t Requested;
};

template <>
class VX_EXPORT clHugeBuffer<unsigned char> {
public:
    // A buffer at most this large; a bigger one is refused without an attempt.
    static constexpr std::uint32_t maxSize = static_cast<std::uint32_t>(pl::MovableBlock::maxSize);

    // No memory, size 0, first address the linear address 0, auto-fill off.
    // A null name counts as the empty name.
    explicit clHugeBuffer(const char* name);
    clHugeBuffer(const clHugeBuffer&) = delete;
    clHugeBuffer& operator=(const clHugeBuffer&) = delete;
    virtual ~clHugeBuffer();

    virtual std::uint32_t GetSize() const;
    virtual std::uint32_t GetLength() const;
    // Valid until the next SetName or the image's end.
    virtual const char* GetName() const;
    virtual void SetName(const char* name);
    virtual clAdrs GetStartAdrs() const;
    // The bytes stay where they are, so each answers to a new address.
    virtual void SetStartAdrs(const clAdrs& first);
    // The bytes from the address up to the first 0 or the window's end.
    virtual std::string GetText(const clAdrs& at);
    // The sum of the bytes, modulo 65536.
    virtual std::uint16_t ChkSum(const clAdrs& start, const clAdrs& stop) const;
    // The programmer's 32-bit signature of the range.
    virtual std::uint32_t CalcCRC32(const clAdrs& start, const clAdrs& stop);
    virtual void Modify(const clAdrs& at, const unsigned char& value);
    // Moves the range to dest; the destination gets the bytes the range held
    // before, however the two overlap.
    virtual void Move(const clAdrs& start, const clAdrs& stop, const clAdrs& dest);
    // Copies the range to dest of target, byte by byte from the first on.
    virtual void CopyTo(const clAdrs& start, const clAdrs& stop, const clAdrs& dest, clHugeBuffer& target);
    // 1 when the range equals the stop - start + 1 bytes of code; else 0 and
    // diff := the linear address of the first difference.
    virtual int CmpCode(const clAdrs& start, const clAdrs& stop, const unsigned char* code, clAdrs& diff);
    // The same against the same addresses of other.
    virtual int CmpBuffer(const clAdrs& start, const clAdrs& stop, const clHugeBuffer& other, clAdrs& diff);
    // Copies the range out to code, which holds stop - start + 1 bytes.
    virtual void GetCode(const clAdrs& start, const clAdrs& stop, unsigned char* code);
    // Copies stop - start + 1 bytes of code into the range.
    virtual void SetCode(const clAdrs& start, const clAdrs& stop, const unsigned char* code);
    virtual void Fill(const clAdrs& start, const clAdrs& stop, const unsigned char& value);

    // The buffer as one value of a project stream: 32-bit size, the 10-byte
    // first address, the bytes. A value that the stream cannot hold, or a
    // size the buffer refuses, empties the buffer and raises clXIO.
    virtual std::istream& Load(std::istream& stream);
    virtual std::ostream& Save(std::ostream& stream);

    // Dimensions the image; 1 done, 0 refused (size 0xFFFFFFFF, or a window
    // past the 32-bit address space). Size 0 frees the memory; the same first
    // address and size keep it; the same first address keeps the bytes that
    // fit. clXAlloc when the memory cannot be had, with the image unchanged.
    // With auto-fill on the whole window is then filled through Fill.
    [[nodiscard]] virtual int SetParams(std::uint32_t size, const clAdrs& first);

    // Raw binary files. LoadBin takes file offset (first - the buffer's first
    // address) on into [first, last], as far as the file goes; SaveBin writes
    // [first, last] from offset 0 and replaces the file only once every byte
    // is written. 1 done, 0 when the file cannot be read or written; only a
    // regular file is read.
    [[nodiscard]] virtual int LoadBin(const char* file, const clAdrs& first, const clAdrs& last);
    [[nodiscard]] virtual int SaveBin(const char* file, const clAdrs& first, const clAdrs& last);

    // A non-zero switch also stores the value; a zero switch keeps the old one.
    virtual void SetAutoFill(unsigned char value, int on);
    virtual void AutoFillOff();
    virtual void AutoFillOn();

protected:
    // Whether [start, stop] (stop not below start) lies in the window.
    bool InWindow(std::uint64_t start, std::uint64_t stop) const;

private:
    // The checks before a byte operation: memory, order, window.
    void CheckRange(const clAdrs& start, const clAdrs& stop) const;
    // The block (this image's or another's) locked for one operation;
    // clXAlloc when it cannot be.
    template <class Memory>
    pl::BlockLock<Memory> Locked(Memory& block) const;
    // The guard of a byte operation on one range: CheckRange, then the lock.
    pl::BlockLock<pl::MovableBlock> LockRange(const clAdrs& start, const clAdrs& stop);
    pl::BlockLock<const pl::MovableBlock> LockRange(const clAdrs& start, const clAdrs& stop) const;
    std::size_t Index(const clAdrs& at) const { return at.GetLinear() - StartAdrs.GetLinear(); }
    // Frees the memory and places the empty image at first.
    void Empty(const clAdrs& first);
    // Fills the whole window through the virtual Fill when auto-fill is on.
    void ApplyAutoFill();
    // Empties the buffer through the virtual SetParams and raises clXIO.
    [[noreturn]] void FailLoad(const clAdrs& first);

    pl::MovableBlock Block;
    std::string Name;
    std::uint32_t Size = 0;
    clAdrs StartAdrs;
    std::uint32_t AutoFill = 0;
    unsigned char FillValue = 0;

    friend struct clHugeBufferTestAccess;
};
