/*
 * Decides what a configuration page shows, stores and offers, without touching a widget. The
 * device code picks the option-bit rule and the page kind picks a line of kActions; both are fixed
 * at construction, while the bytes are read from the buffer at each call. For CnfgSpec2 the last
 * byte is kept out of the rows and reached through the bit methods instead. Writes pass through
 * StoreThrough once their checks have passed.
 */
#include "spccfgrule.h"

#include <array>
#include <cstdio>

#include "parsenum.h"
#include "spcaction.h"
#include "vxassert.h"
#include "vxbufint.h"
#include "wrthru.h"

namespace {

// In each rule the two bytes written must read back as the state they stand for. Here ticked
// writes 00h, where bit 10h is clear and so shows as ticked; cleared writes 10h, which shows as
// not ticked.
constexpr CfgBitRule kSixClock{false, "6 Clock Bit", 0x10, false, 0x00, 0x10, true};
constexpr CfgBitRule kDoubleClock{false, "Double Clock", 0x02, true, 0x02, 0x00, true};
constexpr CfgBitRule kPor{false, "POR Bit", 0x08, false, 0xF7, 0xFF, true};
constexpr CfgBitRule kTwelveSix{true, "12/6 Clock Bit", 0x80, true, 0x80, 0x00, false};
constexpr CfgBitRule kTwelve{true, "12 Clock Bit", 0x80, true, 0x80, 0x00, false};

// The actions each kind offers besides Settings, Open and Save; Erase comes
// with the device, and the fourth kind's Program with its option bit.
struct KindActions {
    SPC_PAGE kind;
    bool program, read, chkSum, verify, blnkChk;
};
// ActionsOf searches by kind, so the order of the lines is free, but each of the four kinds needs
// one.
constexpr std::array<KindActions, 4> kActions{{
    {SPC_PAGE::Cnfg, true, true, true, true, true},
    {SPC_PAGE::CnfgSpec, true, false, false, false, false},
    {SPC_PAGE::CnfgSpec1, false, true, false, false, true},
    {SPC_PAGE::CnfgSpec2, true, true, true, true, true},
}};

const KindActions& ActionsOf(SPC_PAGE kind)
{
    for (const KindActions& a : kActions)
        if (a.kind == kind)
            return a;
    VX_ASSERT(!"a configuration page kind");
    return kActions[0];
}

}  // namespace

// Codes outside the listed ranges get the 12 Clock Bit rule. D8h, for example, gives the 6 clock
// rule, F2h the POR rule and DBh the 12/6 rule.
const CfgBitRule& CfgBitRuleFor(std::uint16_t chipCode)
{
    if (chipCode >= 0xD6 && chipCode <= 0xD9)
        return kSixClock;
    if (chipCode == 0xEE)
        return kDoubleClock;
    if (chipCode == 0xA2 || (chipCode >= 0xF1 && chipCode <= 0xF3))
        return kPor;
    if (chipCode >= 0xDA && chipCode <= 0xDD)
        return kTwelveSix;
    return kTwelve;
}

// With the POR rule (mask 08h, ticked when clear) a last byte of F7h gives false == false, so
// ticked; FFh gives true == false, so not ticked.
bool CfgBitTicked(const CfgBitRule& rule, std::uint8_t lastByte)
{
    return ((lastByte & rule.mask) != 0) == rule.tickedWhenSet;
}

std::string CfgRowText(std::uint32_t row)
{
    char text[16];
    // Two digits are a minimum: row 7 gives "# 07" and row 100 "# 100". Even a ten-digit number
    // fits the 16 characters with its end mark.
    std::snprintf(text, sizeof text, "# %02u", static_cast<unsigned>(row));
    return text;
}

std::string CfgValueText(std::uint8_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", static_cast<unsigned>(value));
    return text;
}

int CfgParseValue(const char* text)
{
    const std::int32_t v = ParseNumber(text);
    // Valid results run from 0 to 255, so -1 can't be mistaken for a byte; 256 is dropped like any
    // negative result.
    return v < 0 || v > 0xFF ? -1 : static_cast<int>(v);
}

clCfgPageRules::clCfgPageRules(SPC_PAGE kind, std::uint16_t chipCode, clVXHugeBufIntr* buf)
    : Kind(kind), Rule(&CfgBitRuleFor(chipCode)), Buf(buf)
{
}

std::uint32_t clCfgPageRules::RowCount() const
{
    const std::uint32_t n = Buf ? Buf->GetLength() : 0;
    if (Kind != SPC_PAGE::CnfgSpec2)
        return n;
    // A 32-byte buffer gives 31 rows. The test for 0 keeps the unsigned subtraction from wrapping
    // to a huge count.
    return n == 0 ? 0 : n - 1;
}

std::string clCfgPageRules::ValueText(std::uint32_t row) const
{
    // This also covers a null buffer, which has no rows, so Buf is not used below without one.
    if (row >= RowCount())
        return {};
    const clAdrs a = Buf->GetStartAdrs() + row;
    unsigned char v = 0;
    Buf->GetCode(a, a, &v);
    return CfgValueText(v);
}

bool clCfgPageRules::StoreText(std::uint32_t row, const char* text)
{
    if (row >= RowCount())
        return false;
    // Row and text are both checked before the buffer is touched, so a false result means that
    // nothing was written.
    const int v = CfgParseValue(text);
    if (v < 0)
        return false;
    const clAdrs a = Buf->GetStartAdrs() + row;
    const auto byte = static_cast<unsigned char>(v);
    StoreThrough([&] { Buf->SetCode(a, a, &byte); });
    return true;
}

bool clCfgPageRules::HasBit() const { return Kind == SPC_PAGE::CnfgSpec2 && Buf && Buf->GetLength() != 0; }

// Callers must have checked HasBit first: a null buffer can't be read, and a length of 0 would
// wrap in the subtraction.
std::uint8_t clCfgPageRules::LastByte() const
{
    const clAdrs a = Buf->GetStartAdrs() + (Buf->GetLength() - 1);
    unsigned char v = 0;
    Buf->GetCode(a, a, &v);
    return v;
}

bool clCfgPageRules::BitTicked() const { return HasBit() && CfgBitTicked(*Rule, LastByte()); }

void clCfgPageRules::StoreBit(bool ticked)
{
    if (!HasBit())
        return;
    const clAdrs a = Buf->GetStartAdrs() + (Buf->GetLength() - 1);
    // The whole byte is replaced, not just the masked bit: ticking the POR box writes F7h whatever
    // the other bits were.
    const unsigned char byte = ticked ? Rule->ticked : Rule->cleared;
    StoreThrough([&] { Buf->SetCode(a, a, &byte); });
}

bool clCfgPageRules::IsActionAvail(int action, bool erasable) const
{
    const KindActions& a = ActionsOf(Kind);
    switch (action) {
    case actSettings:
    case actOpen:
    case actSave: return true;
    case actProgram:
        // For a gated rule the box decides instead of the table: with the 6 clock rule, a last
        // byte of 10h means not ticked, so Program is not offered.
        if (Kind == SPC_PAGE::CnfgSpec2 && Rule->programGated)
            return BitTicked();
        return a.program;
    case actRead: return a.read;
    case actChkSum: return a.chkSum;
    case actVerify: return a.verify;
    case actBlnkChk: return a.blnkChk;
    case actErase: return erasable;
    default: return false;
    }
}
