#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace pl {

// One block of movable memory: allocated, resized keeping its bytes, locked
// for access (locks are counted) and freed. New bytes are zero. A block is
// at most maxSize bytes; a larger request fails without an attempt.
// Allocate, Resize and Free need an unlocked block: on a locked one they fail
// (or do nothing) and leave it as it is; callers check IsLocked first.
class MovableBlock {
public:
    static constexpr std::size_t maxSize = std::size_t{256} << 20;

    MovableBlock() = default;
    MovableBlock(const MovableBlock&) = delete;
    MovableBlock& operator=(const MovableBlock&) = delete;
    ~MovableBlock() = default;

    // Replaces the bytes by size new zero bytes. On failure the old bytes stay.
    [[nodiscard]] bool Allocate(std::size_t size);
    // Changes the size to size bytes (more than 0), keeping the bytes that fit.
    // On failure the old bytes stay.
    [[nodiscard]] bool Resize(std::size_t size);
    void Free();

    bool HasMemory() const { return Bytes_ != nullptr; }
    std::size_t Size() const { return Size_; }

    // The bytes, until the matching Unlock; null without memory.
    std::uint8_t* Lock();
    const std::uint8_t* Lock() const;
    void Unlock() const;
    bool IsLocked() const { return Locks_ != 0; }
    std::uint32_t LockCount() const { return Locks_; }

    // Test hooks: the next allocation or resize fails, the next lock answers
    // null.
    void FailNextAllocation() { FailAlloc_ = true; }
    void FailNextLock() { FailLock_ = true; }

private:
    // New zeroed storage of size bytes, or null.
    std::unique_ptr<std::uint8_t[]> NewBytes(std::size_t size);
    // Takes new storage, copying the old bytes that fit when asked to.
    bool Replace(std::size_t size, bool keepBytes);

    std::unique_ptr<std::uint8_t[]> Bytes_;
    std::size_t Size_ = 0;
    mutable std::uint32_t Locks_ = 0;
    bool FailAlloc_ = false;
    mutable bool FailLock_ = false;
};

// Holds one lock of a block for a scope: the bytes, or null when the block
// could not be locked. Works on a const block for read-only bytes.
template <class Block>
class BlockLock {
public:
    explicit BlockLock(Block& block) : Block_(block), Bytes_(block.Lock()) {}
    // The lock passes on; the one moved from holds none.
    BlockLock(BlockLock&& other) noexcept : Block_(other.Block_), Bytes_(std::exchange(other.Bytes_, nullptr)) {}
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;
    ~BlockLock()
    {
        if (Bytes_)
            Block_.Unlock();
    }

    auto* Bytes() const { return Bytes_; }
    explicit operator bool() const { return Bytes_ != nullptr; }

private:
    Block& Block_;
    decltype(std::declval<Block&>().Lock()) Bytes_;
};

}  // namespace pl
