/*
 * Decides how many lock bits a device has, what the page's boxes show and what is written to the
 * lock-bit buffer or programmed. SetScrtyBuf must come first, since without a buffer the count
 * stays 0 and every lock box is hidden. Update reads the bytes into boxes, and StoreLockBits calls
 * it to find the bytes that differ before handing each to StoreLockBit. PlanProgram goes by the
 * boxes passed in, not by the bytes.
 */
#include "spcscrtyrule.h"

#include "vxbufint.h"
#include "wrthru.h"

int LockBitCount(bool hasBuf, std::uint8_t mask)
{
    if (!hasBuf)
        return 0;
    // The highest set bit alone decides, so masks 4, 5 and 7 all give three.
    if (mask & 4)
        return 3;
    if (mask & 2)
        return 2;
    return mask & 1;
}

void clScrtyRules::SetScrtyBuf(clVXHugeBufIntr* scrtyBuf, std::uint8_t mask)
{
    ScrtyBuf = scrtyBuf;
    BitsCnt = LockBitCount(scrtyBuf != nullptr, mask);
}

bool clScrtyRules::HasEncTable() const { return EncBuf && EncBuf->GetLength() != 0; }

ScrtyBoxes clScrtyRules::Update(const ScrtyBoxes& shown) const
{
    ScrtyBoxes boxes = shown;
    if (!HasEncTable()) {
        boxes.encShown = false;
        boxes.encChecked = false;
    }
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // A lock-bit buffer shorter than the count shows what it holds.
        if (!ScrtyBuf || BitsCnt <= i || ScrtyBuf->GetLength() <= k) {
            boxes.lockShown[k] = false;
            boxes.lockChecked[k] = false;
            continue;
        }
        const clAdrs a = ScrtyBuf->GetStartAdrs() + k;
        unsigned char v = 0;
        ScrtyBuf->GetCode(a, a, &v);
        boxes.lockShown[k] = true;
        // Only 1 counts as checked; an erased 0xFF shows as unchecked.
        boxes.lockChecked[k] = v == 1;
    }
    return boxes;
}

void clScrtyRules::StoreLockBit(int i, bool checked)
{
    const auto k = static_cast<std::uint32_t>(i);
    if (!ScrtyBuf || i < 0 || ScrtyBuf->GetLength() <= k)
        return;
    const clAdrs a = ScrtyBuf->GetStartAdrs() + k;
    const unsigned char v = checked ? 1 : 0;
    StoreThrough([&] { ScrtyBuf->SetCode(a, a, &v); });
}

void clScrtyRules::StoreLockBits(const ScrtyBoxes& shown)
{
    // Only the bytes that say otherwise than their box are written, so that
    // nothing more goes to a connected programmer than what changes.
    const ScrtyBoxes bytes = Update(shown);
    // A byte of 0xFF under an unchecked box already agrees with it and stays 0xFF, not 0.
    for (int i = 0; i < BitsCnt; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (shown.lockShown[k] && bytes.lockShown[k] && bytes.lockChecked[k] != shown.lockChecked[k])
            StoreLockBit(i, shown.lockChecked[k]);
    }
}

ScrtyPlan clScrtyRules::PlanProgram(const ScrtyBoxes& shown) const
{
    ScrtyPlan plan;
    plan.writeEnc = HasEncTable() && shown.encChecked;
    bool anyLock = false;
    for (int i = 0; i < BitsCnt; ++i)
        anyLock = anyLock || shown.lockChecked[static_cast<std::size_t>(i)];
    plan.writeLock = BitsCnt > 0 && anyLock;
    return plan;
}
