// The rules of the configuration-byte pages, on buffers of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "spcaction.h"
#include "spccfgrule.h"
#include "vexabuff.h"
#include "vxcommex.h"

namespace {

// A buffer whose hand-on to the programmer fails after the byte is stored.
class FailingBuffer : public clVXHugeBuffer {
public:
    FailingBuffer() : clVXHugeBuffer(nullptr, "Config") {}
    void SetCode(const clAdrs& first, const clAdrs& last, const unsigned char* data) override
    {
        clVXHugeBuffer::SetCode(first, last, data);
        VX_THROW(clVXCommExpt());
    }
};

// A plain buffer for the rules to work on.
class Buffer : public clVXHugeBuffer {
public:
    Buffer() : clVXHugeBuffer(nullptr, "Config") {}
};

// The parameter picks the buffer class, so the same set-up serves both the plain and the failing
// buffer. Buf needs a default constructor.
template <class Buf = Buffer>
struct Bytes {
    explicit Bytes(std::vector<std::uint8_t> bytes, std::uint32_t first = 0)
    {
        // An empty list takes the other branch because size - 1 would wrap around and name a huge
        // last address.
        if (!bytes.empty()) {
            (void)buf.SetParams(static_cast<std::uint32_t>(bytes.size()), clAdrs(first));
            // Named through the base class so that an override is not called: with FailingBuffer
            // the set-up itself would otherwise throw.
            buf.clVXHugeBuffer::SetCode(clAdrs(first), clAdrs(first + static_cast<std::uint32_t>(bytes.size()) - 1),
                                        bytes.data());
        } else {
            (void)buf.SetParams(0, clAdrs(first));
        }
    }
    // The index counts from the buffer's first address, so a test uses the same number as for a
    // row.
    std::uint8_t At(std::uint32_t i)
    {
        unsigned char v = 0;
        const clAdrs a = buf.GetStartAdrs() + i;
        // Both ends of the range are inclusive; a twice means exactly one byte.
        buf.GetCode(a, a, &v);
        return v;
    }
    Buf buf;
};

}  // namespace

namespace {

TEST(CfgRules, RowsAreIndexesAndValuesTheBuffersBytes)
{
    // The bytes lie at 0xFC to 0xFE, yet the rows below count from 0.
    Bytes<> b({0x0F, 0xFF, 0x00}, 0xFC);
    clCfgPageRules rules(SPC_PAGE::Cnfg, 1, &b.buf);
    ASSERT_EQ(rules.RowCount(), 3u);
    EXPECT_EQ(CfgRowText(0), "# 00");
    EXPECT_EQ(CfgRowText(2), "# 02");
    // Row numbers are decimal with at least two digits; in hex, 123 would read 7B.
    EXPECT_EQ(CfgRowText(123), "# 123");
    EXPECT_EQ(rules.ValueText(0), "0Fh");
    EXPECT_EQ(rules.ValueText(1), "FFh");
    EXPECT_EQ(rules.ValueText(2), "00h");
    EXPECT_EQ(rules.ValueText(3), "") << "no row";
}

TEST(CfgRules, ATypedValueIsStoredOnlyWhenItIsAByte)
{
    // A number may be decimal or carry a hex or octal mark: 177o is 64 + 56 + 7 = 127. "7F" is
    // dropped because without a mark F is no digit, "100h" and "256" because they exceed a byte,
    // and "12 " because of the trailing blank. Empty text is stored as 0.
    const struct {
        const char* text;
        int stored;  // -1: dropped
    } cases[] = {
        {"7Fh", 0x7F}, {"127", 0x7F}, {"0x7F", 0x7F}, {"177o", 0x7F}, {"", 0x00},   {"FFh", 0xFF},
        {"7F", -1},    {"100h", -1},  {"-1", -1},     {"256", -1},    {"12 ", -1}, {"x", -1},
    };
    for (const auto& c : cases) {
        // Both bytes start at 0x55, a value no case stores, so a dropped text and a write to the
        // wrong row both show.
        Bytes<> b({0x55, 0x55});
        clCfgPageRules rules(SPC_PAGE::Cnfg, 1, &b.buf);
        EXPECT_EQ(rules.StoreText(1, c.text), c.stored >= 0) << c.text;
        EXPECT_EQ(b.At(1), c.stored >= 0 ? c.stored : 0x55) << c.text;
        EXPECT_EQ(b.At(0), 0x55) << c.text;
    }
}

TEST(CfgRules, AFailedHandOnKeepsTheByteChanged)
{
    Bytes<FailingBuffer> b({0x00, 0x00, 0x00});
    clCfgPageRules rules(SPC_PAGE::CnfgSpec2, 0x10, &b.buf);
    // The buffer throws once the byte is in place. StoreText has to catch that and still answer
    // true, since the byte did change.
    EXPECT_TRUE(rules.StoreText(0, "12h"));
    EXPECT_EQ(b.At(0), 0x12);
    rules.StoreBit(true);
    // The box belongs to the last byte, which is index 2 in a buffer of three.
    EXPECT_EQ(b.At(2), 0x80);
}

TEST(CfgRules, AnEmptyBufferHasNoRowsAndNoBit)
{
    for (SPC_PAGE kind : {SPC_PAGE::Cnfg, SPC_PAGE::CnfgSpec2}) {
        Bytes<> b({});
        clCfgPageRules rules(kind, 0xD8, &b.buf);
        EXPECT_EQ(rules.RowCount(), 0u);
        EXPECT_FALSE(rules.HasBit());
        EXPECT_FALSE(rules.BitTicked());
        // "1" would be a valid byte; it is refused only because there is no row 0.
        EXPECT_FALSE(rules.StoreText(0, "1"));
        // Must return without touching the buffer, as there is no last byte to write.
        rules.StoreBit(true);
    }
    // A missing buffer is treated like an empty one.
    clCfgPageRules none(SPC_PAGE::CnfgSpec2, 0xD8, nullptr);
    EXPECT_EQ(none.RowCount(), 0u);
    EXPECT_FALSE(none.IsActionAvail(actProgram, false)) << "a gated Program without a byte to gate it";
}

TEST(CfgRules, TheActionsOfEachKind)
{
    const struct {
        SPC_PAGE kind;
        std::vector<int> offered;
    } cases[] = {
        {SPC_PAGE::Cnfg, {0, 2, 3, 4, 6, 7, 8, 9}},
        {SPC_PAGE::CnfgSpec, {0, 2, 3, 4}},
        {SPC_PAGE::CnfgSpec1, {0, 2, 3, 6, 9}},
        {SPC_PAGE::CnfgSpec2, {0, 2, 3, 4, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        Bytes<> b({0x00, 0x00, 0x00});
        clCfgPageRules rules(c.kind, 0x10, &b.buf);
        // Runs from -1 to 11 so that numbers on both sides of the offered ones are shown to be
        // refused.
        for (int action = -1; action <= 11; ++action) {
            const bool want = std::find(c.offered.begin(), c.offered.end(), action) != c.offered.end();
            EXPECT_EQ(rules.IsActionAvail(action, false), want) << int(c.kind) << " action " << action;
        }
        // The second argument adds Erase for each kind in the table, but it does not open
        // everything: Memory stays refused.
        EXPECT_TRUE(rules.IsActionAvail(actErase, true));
        EXPECT_FALSE(rules.IsActionAvail(actMemory, true));
    }
}

TEST(CfgRules, TheOptionBitByDeviceCode)
{
    // Codes differ in which bit counts and in its sense. For 0xD6 the box is ticked while bit 0x10
    // is 0, so 0xEF ticks it and 0x10 clears it; for 0xEE it is ticked while bit 0x02 is 1, so
    // 0x02 ticks it and 0xFD clears it.
    const struct {
        std::uint16_t code;
        bool listShown;
        const char* text;
        std::uint8_t tickedByte, clearedByte;  // a last byte that ticks the box, one that clears it
        std::uint8_t writeTicked, writeCleared;
        // Program is offered only while the box is ticked; for the other codes it is offered
        // either way.
        bool gated;
    } cases[] = {
        {0xD6, false, "6 Clock Bit", 0xEF, 0x10, 0x00, 0x10, true},
        {0xD9, false, "6 Clock Bit", 0x00, 0xFF, 0x00, 0x10, true},
        {0xEE, false, "Double Clock", 0x02, 0xFD, 0x02, 0x00, true},
        {0xA2, false, "POR Bit", 0xF7, 0x08, 0xF7, 0xFF, true},
        {0xF1, false, "POR Bit", 0x00, 0xFF, 0xF7, 0xFF, true},
        {0xF3, false, "POR Bit", 0x00, 0xFF, 0xF7, 0xFF, true},
        {0xDA, true, "12/6 Clock Bit", 0x80, 0x7F, 0x80, 0x00, false},
        {0xDD, true, "12/6 Clock Bit", 0xFF, 0x00, 0x80, 0x00, false},
        {0xD5, true, "12 Clock Bit", 0x80, 0x7F, 0x80, 0x00, false},
        {0xDE, true, "12 Clock Bit", 0x80, 0x7F, 0x80, 0x00, false},
        {0xF4, true, "12 Clock Bit", 0x80, 0x7F, 0x80, 0x00, false},
        {0xA1, true, "12 Clock Bit", 0x80, 0x7F, 0x80, 0x00, false},
    };
    for (const auto& c : cases) {
        const CfgBitRule& rule = CfgBitRuleFor(c.code);
        EXPECT_EQ(rule.listShown, c.listShown) << c.code;
        EXPECT_STREQ(rule.text, c.text) << c.code;
        EXPECT_TRUE(CfgBitTicked(rule, c.tickedByte)) << c.code;
        EXPECT_FALSE(CfgBitTicked(rule, c.clearedByte)) << c.code;

        // Starts from the cleared byte, so that the tick below is a real change. The 0x33 in front
        // belongs to the list.
        Bytes<> b({0x33, c.clearedByte});
        clCfgPageRules rules(SPC_PAGE::CnfgSpec2, c.code, &b.buf);
        ASSERT_EQ(rules.RowCount(), 1u) << "the last byte is the box's";
        EXPECT_FALSE(rules.BitTicked());
        // The box is still clear here, so a gated code must refuse Program; the same call after
        // StoreBit(true) has to succeed for each code.
        EXPECT_EQ(rules.IsActionAvail(actProgram, false), !c.gated) << c.code;
        rules.StoreBit(true);
        // For 0xEE the byte goes from 0xFD to 0x02. Setting only the one bit would have given
        // 0xFF, so the other bits are not kept.
        EXPECT_EQ(b.At(1), c.writeTicked) << "the whole last byte is written, code " << c.code;
        EXPECT_TRUE(rules.BitTicked());
        EXPECT_TRUE(rules.IsActionAvail(actProgram, false));
        rules.StoreBit(false);
        EXPECT_EQ(b.At(1), c.writeCleared) << c.code;
        EXPECT_EQ(b.At(0), 0x33) << "the list's byte stays";
    }
}

}  // namespace
