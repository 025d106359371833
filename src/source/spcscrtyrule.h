#pragma once

// The rules of the security page, apart from its check boxes: how many lock
// bits a device has, what the boxes show of the lock-bit buffer, and what
// Program writes. The lock-bit buffer holds one byte per lock bit, lock bit
// i at the buffer's first address + (i - 1): 1 means the bit is to be
// programmed, any other value that it is not.

#include <array>
#include <cstdint>

class clVXHugeBufIntr;

// The number of lock bits, from the highest bit of the device's lock-bit
// mask (bit 2: three, bit 1: two, bit 0: one); 0 without a lock-bit buffer.
[[nodiscard]] int LockBitCount(bool hasBuf, std::uint8_t mask);

// What the four boxes show and whether each is there.
struct ScrtyBoxes {
    bool encShown = true;
    bool encChecked = false;
    std::array<bool, 3> lockShown{};
    std::array<bool, 3> lockChecked{};
};

// What Program writes: the encryption table first, then the lock bits.
struct ScrtyPlan {
    bool writeEnc = false;
    bool writeLock = false;
};

class clScrtyRules {
public:
    // The page's own buffer, the encryption table (borrowed, may be null).
    explicit clScrtyRules(clVXHugeBufIntr* encBuf) : EncBuf(encBuf) {}

    // The lock-bit buffer and the device's mask, as the main dialog hands
    // them over.
    void SetScrtyBuf(clVXHugeBufIntr* scrtyBuf, std::uint8_t mask);
    [[nodiscard]] int GetBitsCnt() const { return BitsCnt; }
    [[nodiscard]] bool HasEncTable() const;

    // The boxes as the buffers say: lock bit i checked exactly when its byte
    // is 1, hidden and unchecked beyond the device's count; Encryption
    // hidden and unchecked without a table, else as it was.
    [[nodiscard]] ScrtyBoxes Update(const ScrtyBoxes& shown) const;
    // A click on lock bit i (0 to 2): its byte becomes 1 or 0. A failed
    // hand-on to the programmer keeps the byte changed.
    void StoreLockBit(int i, bool checked);
    // Every shown lock-bit box into its byte, so that what is programmed is
    // what the screen shows.
    void StoreLockBits(const ScrtyBoxes& shown);
    [[nodiscard]] ScrtyPlan PlanProgram(const ScrtyBoxes& shown) const;

private:
    clVXHugeBufIntr* EncBuf;
    clVXHugeBufIntr* ScrtyBuf = nullptr;
    int BitsCnt = 0;
};
