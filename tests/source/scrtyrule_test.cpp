// The rules of the security page: the lock-bit count, the boxes from the
// bytes and what Program writes.

#include <gtest/gtest.h>

#include <vector>

#include "spcscrtyrule.h"
#include "vexabuff.h"
#include "vxcommex.h"

namespace {

// Stands for a buffer that takes the bytes but fails to hand them on. The base class stores first
// and the count goes up before the throw, so a test can see both the stored data and the number of
// attempts.
class FailingBuffer : public clVXHugeBuffer {
public:
    FailingBuffer() : clVXHugeBuffer(nullptr, "Lock") {}
    void SetCode(const clAdrs& first, const clAdrs& last, const unsigned char* data) override
    {
        clVXHugeBuffer::SetCode(first, last, data);
        ++Stores;
        VX_THROW(clVXTargetFail());
    }
    int Stores = 0;
};

void Fill(clVXHugeBuffer& buf, const std::vector<std::uint8_t>& bytes)
{
    (void)buf.SetParams(static_cast<std::uint32_t>(bytes.size()), clAdrs(0u));
    // The qualified call bypasses the override, so filling a FailingBuffer neither throws nor
    // counts as a store. The empty case must be skipped because size minus 1 would wrap to
    // 0xFFFFFFFF as the last address.
    if (!bytes.empty())
        buf.clVXHugeBuffer::SetCode(clAdrs(0u), clAdrs(static_cast<std::uint32_t>(bytes.size()) - 1), bytes.data());
}

std::uint8_t At(clVXHugeBuffer& buf, std::uint32_t i)
{
    unsigned char v = 0;
    // First and last address are both inclusive, so passing the same one twice reads exactly one
    // byte.
    buf.GetCode(clAdrs(i), clAdrs(i), &v);
    return v;
}

TEST(ScrtyRules, TheCountComesFromTheHighestMaskBit)
{
    // Only the low three bits count, and the highest one set gives the number: 5 has bits 0 and 2,
    // hence 3, and 2 gives 2 although bit 0 is clear. 0xF8 has none of them and gives 0, as does
    // any mask without a buffer.
    const struct {
        bool hasBuf;
        std::uint8_t mask;
        int count;
    } cases[] = {{true, 0, 0}, {true, 1, 1}, {true, 2, 2}, {true, 3, 2}, {true, 4, 3},
                 {true, 5, 3}, {true, 7, 3}, {true, 0xF8, 0}, {false, 7, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LockBitCount(c.hasBuf, c.mask), c.count) << int(c.mask) << " " << c.hasBuf;
}

TEST(ScrtyRules, TheBoxesShowTheBytesUpToTheCount)
{
    clVXHugeBuffer enc(nullptr, "Encryption");
    Fill(enc, std::vector<std::uint8_t>(64, 0xFF));
    clVXHugeBuffer lock(nullptr, "Lock");
    Fill(lock, {1, 2, 1});
    clScrtyRules rules(&enc);
    ScrtyBoxes shown;
    shown.encChecked = true;
    // These lock checks differ from the bytes 1, 2, 1 on purpose, so the expected results can come
    // only from the buffer. The encryption check has no byte behind it and is carried over from
    // here.
    shown.lockChecked = {false, true, true};

    // Mask 2 gives a count of 2, so the third box is hidden and unchecked even though its byte is
    // 1.
    rules.SetScrtyBuf(&lock, 0x02);
    ScrtyBoxes boxes = rules.Update(shown);
    EXPECT_TRUE(boxes.encShown);
    EXPECT_TRUE(boxes.encChecked) << "Encryption keeps its state";
    EXPECT_EQ(boxes.lockShown, (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(boxes.lockChecked, (std::array<bool, 3>{true, false, false})) << "a byte of 2 is not checked";

    // The gap in mask 5 does not hide the middle box: the count is 3 and the boxes are shown up to
    // it.
    rules.SetScrtyBuf(&lock, 0x05);
    boxes = rules.Update(shown);
    EXPECT_EQ(boxes.lockShown, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(boxes.lockChecked, (std::array<bool, 3>{true, false, true}));

    rules.SetScrtyBuf(nullptr, 0x07);
    EXPECT_EQ(rules.GetBitsCnt(), 0);
    boxes = rules.Update(shown);
    EXPECT_EQ(boxes.lockShown, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(boxes.lockChecked, (std::array<bool, 3>{false, false, false}));

    // A buffer that exists but has no bytes hides the encryption box and also clears the check
    // that was passed in.
    clVXHugeBuffer none(nullptr, "Encryption");
    Fill(none, {});
    clScrtyRules noTable(&none);
    boxes = noTable.Update(shown);
    EXPECT_FALSE(boxes.encShown);
    EXPECT_FALSE(boxes.encChecked);
}

TEST(ScrtyRules, AClickWritesOneOrZeroAndAFailedHandOnKeepsIt)
{
    FailingBuffer lock;
    Fill(lock, {0, 0, 0});
    clScrtyRules rules(nullptr);
    rules.SetScrtyBuf(&lock, 0x04);
    // SetCode throws on both clicks, yet StoreLockBit returns normally and the byte keeps its new
    // value. The count of 2 at the end proves that each click went through the throwing override.
    rules.StoreLockBit(1, true);
    EXPECT_EQ(At(lock, 1), 1);
    rules.StoreLockBit(1, false);
    EXPECT_EQ(At(lock, 1), 0);
    EXPECT_EQ(lock.Stores, 2);
}

TEST(ScrtyRules, ProgramWritesWhatIsChecked)
{
    clVXHugeBuffer enc(nullptr, "Encryption");
    Fill(enc, std::vector<std::uint8_t>(32, 0xFF));
    clVXHugeBuffer empty(nullptr, "Encryption");
    Fill(empty, {});
    clVXHugeBuffer lock(nullptr, "Lock");
    Fill(lock, {1, 1, 0});
    // Encryption is written when its box is checked and its buffer has bytes. Lock is written when
    // at least one box within the count is checked, whatever the buffer holds: the second row has
    // bytes 1, 1, 0 and still writes nothing. In the fourth row mask 0 gives a count of 0, so
    // three checked boxes are ignored.
    const struct {
        clVXHugeBuffer* encBuf;
        std::uint8_t mask;
        bool encChecked;
        std::array<bool, 3> lockChecked;
        bool writeEnc, writeLock;
    } cases[] = {
        {&enc, 3, true, {true, false, false}, true, true},
        {&enc, 3, false, {false, false, false}, false, false},
        {&enc, 3, true, {false, false, false}, true, false},
        {&enc, 0, true, {true, true, true}, true, false},
        {&empty, 7, true, {false, false, true}, false, true},
    };
    for (const auto& c : cases) {
        clScrtyRules rules(c.encBuf);
        rules.SetScrtyBuf(&lock, c.mask);
        ScrtyBoxes shown;
        shown.encChecked = c.encChecked;
        shown.lockChecked = c.lockChecked;
        const ScrtyPlan plan = rules.PlanProgram(shown);
        EXPECT_EQ(plan.writeEnc, c.writeEnc);
        EXPECT_EQ(plan.writeLock, c.writeLock);
    }
}

// Boxes restored from a project over lock bytes that say otherwise: the
// bytes take what the boxes show.
TEST(ScrtyRules, TheShownBoxesGoIntoTheBytes)
{
    clVXHugeBuffer lock(nullptr, "Lock");
    // None of the first two bytes agrees with its box, so both must change: 0xFF becomes 1 and 1
    // becomes 0. The third is 2, a value StoreLockBits would not write for a box, which shows that
    // it was left alone.
    Fill(lock, {0xFF, 1, 2});
    clScrtyRules rules(nullptr);
    rules.SetScrtyBuf(&lock, 0x02);
    ScrtyBoxes shown;
    shown.lockShown = {true, true, false};
    shown.lockChecked = {true, false, false};
    rules.StoreLockBits(shown);
    EXPECT_EQ(At(lock, 0), 1);
    EXPECT_EQ(At(lock, 1), 0);
    EXPECT_EQ(At(lock, 2), 2) << "beyond the count nothing is written";
}

}  // namespace
