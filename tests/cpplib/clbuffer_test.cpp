/*
 * Checks clHugeBuffer<unsigned char> against results reached independently: a signature register
 * clocked bit by bit, plain sums and small tables of expected bytes. ByteOps puts nine operations
 * behind one call signature, so that three tests can drive them through the same bad ranges,
 * missing memory and failing locks. Tests mostly set up an image with Dimension, read it back with
 * Contents, and arm a fault on its block through clHugeBufferTestAccess just before the call that
 * should meet it. FillSpy replaces the plain image where the number and arguments of fills matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "buftest.h"
#include "clexpt.h"

namespace {

// The signature register clocked bit by bit, as the programmer does it.
std::uint32_t ReferenceCrc(const std::vector<unsigned char>& data)
{
    // Entry i holds the register bit that data bit i toggles, so a byte enters as the XOR of the
    // masks of its set bits. On a zero register 0xFF gives the eight masks together, 0x52529,
    // which SignatureVectors expects for that single byte.
    constexpr std::uint32_t masks[8] = {0x1, 0x8, 0x20, 0x100, 0x400, 0x2000, 0x10000, 0x40000};
    std::uint32_t reg = 0;
    for (unsigned char b : data) {
        // Read before the shift, which pushes this bit out of the 32-bit register; the feedback
        // below depends on it.
        const bool top = reg & 0x80000000u;
        reg <<= 1;
        for (int i = 0; i < 8; ++i)
            if (b & (1 << i))
                reg ^= masks[i];
        // Feedback for the bit shifted out. A byte 1 followed by 31 zero bytes gives 0x80000000;
        // one more zero byte shifts that to 0 and leaves 0x400007.
        if (top)
            reg ^= 0x400007;
    }
    return reg;
}

// Taking ints lets the tables mix numbers and character literals without casts. They are narrowed
// to bytes, so the values belong in 0 to 255.
std::vector<unsigned char> Bytes(std::initializer_list<int> list) { return {list.begin(), list.end()}; }

// An image at 0x1000 holding data.
std::uint32_t CrcOf(const std::vector<unsigned char>& data)
{
    // data must hold at least one byte: the stop address is inclusive and built from size() - 1,
    // which wraps for an empty vector. Three bytes cover 0x1000 to 0x1002.
    clByteImage image("crc");
    EXPECT_EQ(image.SetParams(static_cast<std::uint32_t>(data.size()), clAdrs(0x1000u)), 1);
    image.SetCode(clAdrs(0x1000u), clAdrs(0x1000u) + static_cast<std::uint32_t>(data.size() - 1), data.data());
    return image.CalcCRC32(clAdrs(0x1000u), clAdrs(0x1000u) + static_cast<std::uint32_t>(data.size() - 1));
}

TEST(ByteImage, SignatureVectors)
{
    // With 32 bytes the single 1 is shifted 31 times and stands in the top bit at the end, just
    // before any feedback. The case with one more byte then triggers it.
    std::vector<unsigned char> one(32, 0);
    one[0] = 1;
    std::vector<unsigned char> count(256);
    for (int i = 0; i < 256; ++i)
        count[i] = static_cast<unsigned char>(i);
    // The first row by hand: 0x61 gives 0x12001; shifted and XORed with 0x12008 for 0x62 that is
    // 0x3600A; shifted and XORed with 0x12009 for 0x63 it is 0x7E01D. Fixed numbers catch an error
    // that CalcCRC32 and ReferenceCrc might share.
    struct Case {
        std::vector<unsigned char> data;
        std::uint32_t crc;
    } cases[] = {
        {Bytes({0x61, 0x62, 0x63}), 0x0007E01D},
        {one, 0x80000000},
        {[&] { auto d = one; d.push_back(0); return d; }(), 0x00400007},
        {Bytes({0xFF}), 0x00052529},
        {Bytes({'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0x00381FB5},
        {count, 0xC4E47857},
        {std::vector<unsigned char>(1024, 0xFF), 0xF3116B37},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CrcOf(c.data), c.crc) << "length " << c.data.size();
}

TEST(ByteImage, SignatureAndSumMatchThePlainFormulasOverAnySpan)
{
    // The sequence of this generator is fixed by its seed, so a span that fails will fail again
    // with the same bytes.
    std::mt19937 random(20260);
    std::vector<unsigned char> data(5000);
    for (auto& b : data)
        b = static_cast<unsigned char>(random());
    clByteImage image("random");
    ASSERT_EQ(image.SetParams(static_cast<std::uint32_t>(data.size()), clAdrs(0x200u)), 1);
    image.SetCode(clAdrs(0x200u), clAdrs(0x200u + 4999u), data.data());
    // The offsets start the span at uneven places, and the lengths lie on and beside 8, 16, 32 and
    // 4096, where code working in blocks changes over to its leftovers. The furthest span, 13 +
    // 4900, ends within the 5000 bytes.
    for (std::uint32_t from : {0u, 1u, 7u, 13u}) {
        for (std::uint32_t len : {1u, 7u, 8u, 15u, 16u, 17u, 31u, 32u, 33u, 4095u, 4096u, 4097u, 4900u}) {
            const std::vector<unsigned char> part(data.begin() + from, data.begin() + from + len);
            // Summing in 32 bits and cutting to 16 at the comparison gives the same as wrapping at
            // 16 bits on the way. The largest possible sum, 4900 * 255, is far from overflowing.
            std::uint32_t sum = 0;
            for (unsigned char b : part)
                sum += b;
            const clAdrs start(0x200u + from);
            const clAdrs stop = start + (len - 1);
            EXPECT_EQ(image.CalcCRC32(start, stop), ReferenceCrc(part)) << from << "+" << len;
            EXPECT_EQ(image.ChkSum(start, stop), static_cast<std::uint16_t>(sum)) << from << "+" << len;
        }
    }
}

TEST(ByteImage, ChecksumWrapsAt16Bits)
{
    clByteImage image("sum");
    ASSERT_EQ(image.SetParams(300, clAdrs(0u)), 1);
    image.Fill(clAdrs(0u), clAdrs(299u), 0xFF);
    // 300 * 255 = 76500 = 0x12AD4, of which the low 16 bits remain.
    EXPECT_EQ(image.ChkSum(clAdrs(0u), clAdrs(299u)), 0x2AD4);
    // 12293 bytes are three stretches of 4096 and five more. Their sum, 3134715, wraps many times
    // and leaves 0xD4FB.
    ASSERT_EQ(image.SetParams(3 * 4096 + 5, clAdrs(0u)), 1);
    image.Fill(clAdrs(0u), clAdrs(3u * 4096 + 4), 0xFF);
    EXPECT_EQ(image.ChkSum(clAdrs(0u), clAdrs(3u * 4096 + 4)), static_cast<std::uint16_t>((3 * 4096 + 5) * 255));
}

// Each byte operation over [start, stop], for the table of checks.
using ByteOp = std::function<void(clByteImage&, const clAdrs&, const clAdrs&)>;

// Results are dropped, since the callers look at exceptions, contents and lock counts. Move and
// CopyTo go onto their own start and the comparisons read, so on a valid range just Fill and
// SetCode can change the image.
std::vector<std::pair<const char*, ByteOp>> ByteOps()
{
    // Static, so the lambdas can use it without a capture after this function has returned. The
    // operations share it: GetCode leaves image bytes here, which the CmpCode after it compares.
    static unsigned char scratch[0x300];
    return {
        {"ChkSum", [](clByteImage& b, const clAdrs& s, const clAdrs& e) { b.ChkSum(s, e); }},
        {"CalcCRC32", [](clByteImage& b, const clAdrs& s, const clAdrs& e) { b.CalcCRC32(s, e); }},
        {"Fill", [](clByteImage& b, const clAdrs& s, const clAdrs& e) { b.Fill(s, e, 0xEE); }},
        {"SetCode", [](clByteImage& b, const clAdrs& s, const clAdrs& e) { b.SetCode(s, e, scratch); }},
        {"GetCode", [](clByteImage& b, const clAdrs& s, const clAdrs& e) { b.GetCode(s, e, scratch); }},
        {"CmpCode",
         [](clByteImage& b, const clAdrs& s, const clAdrs& e) {
             clAdrs diff;
             b.CmpCode(s, e, scratch, diff);
         }},
        {"Move", [](clByteImage& b, const clAdrs& s, const clAdrs& e) { b.Move(s, e, s); }},
        {"CmpBuffer",
         [](clByteImage& b, const clAdrs& s, const clAdrs& e) {
             clAdrs diff;
             b.CmpBuffer(s, e, b, diff);
         }},
        {"CopyTo", [](clByteImage& b, const clAdrs& s, const clAdrs& e) { b.CopyTo(s, e, s, b); }},
    };
}

TEST(ByteImage, RangesOutsideTheWindowAreRefusedBeforeAnyWrite)
{
    clByteImage image("window");
    Dimension(image, 0x100, 0x1000);
    const auto before = Contents(image);
    // The window is 0x1000 to 0x10FF. Refused ranges overrun it by one byte, begin one byte early
    // or lie just behind it. The last spans 2^32 bytes, a length that a 32-bit count would turn
    // into 0.
    struct Range {
        std::uint32_t start, stop;
        bool ok;
    } ranges[] = {
        {0x1000, 0x10FF, true}, {0x1000, 0x1100, false}, {0x0FFF, 0x1000, false},
        {0x1080, 0x1080, true}, {0x1100, 0x1100, false}, {0x0000, 0xFFFFFFFF, false},
    };
    for (const auto& [name, op] : ByteOps()) {
        for (const Range& r : ranges) {
            if (r.ok) {
                EXPECT_NO_THROW(op(image, clAdrs(r.start), clAdrs(r.stop))) << name;
            } else {
                EXPECT_THROW(op(image, clAdrs(r.start), clAdrs(r.stop)), clExcptType<clXRange>) << name;
            }
            // An accepted Fill or SetCode may change the bytes, so the comparison is left out for
            // those two and made in the remaining cases.
            const bool writes = std::string(name) == "Fill" || std::string(name) == "SetCode";
            if (!r.ok || !writes) {
                EXPECT_EQ(Contents(image), before) << name;
            }
            // Undoes an accepted write, so that the next range is again compared with the original
            // bytes.
            image.SetCode(clAdrs(0x1000u), clAdrs(0x10FFu), before.data());
        }
        // A reversed range is refused, by the address class for CopyTo, which
        // takes the length first.
        EXPECT_THROW(op(image, clAdrs(0x1010u), clAdrs(0x100Fu)), clExcptType<clXRange>) << name;
        EXPECT_EQ(Contents(image), before) << name;
    }
    // A lock kept by an accepted call, or not released while an exception was leaving a refused
    // one, would still be counted here.
    EXPECT_EQ(clHugeBufferTestAccess::Block(image).LockCount(), 0u);
}

TEST(ByteImage, MissingMemoryIsReportedFirst)
{
    for (const auto& [name, op] : ByteOps()) {
        clByteImage empty("empty");
        // A reversed range too: the memory is tested before the range, except
        // by CopyTo, whose length fails in the address class.
        if (std::string(name) == "CopyTo") {
            EXPECT_THROW(op(empty, clAdrs(5u), clAdrs(4u)), clExcptType<clAdrs>);
        } else {
            EXPECT_THROW(op(empty, clAdrs(5u), clAdrs(4u)), clExcptType<clXConstructor>) << name;
        }
        // A well-formed range of one byte, so nothing but the missing memory can be the reason for
        // the refusal.
        EXPECT_THROW(op(empty, clAdrs(0u), clAdrs(0u)), clExcptType<clXConstructor>) << name;
    }
    clByteImage empty("empty");
    EXPECT_THROW(empty.Modify(clAdrs(0u), 1), clExcptType<clXConstructor>);
    EXPECT_THROW(empty.GetText(clAdrs(0u)), clExcptType<clXConstructor>);
}

TEST(ByteImage, LockFailureComesAfterTheRangeChecks)
{
    for (const auto& [name, op] : ByteOps()) {
        clByteImage image("lock");
        Dimension(image, 0x10, 0);
        const auto before = Contents(image);
        pl::MovableBlock& block = clHugeBufferTestAccess::Block(image);
        // The fault waits for the next lock. The out-of-range call must throw without using it up,
        // and the valid call after it must then run into it; a lock taken before the range check
        // would swap the two exceptions.
        block.FailNextLock();
        EXPECT_THROW(op(image, clAdrs(0u), clAdrs(0x10u)), clExcptType<clXRange>) << name;
        EXPECT_THROW(op(image, clAdrs(0u), clAdrs(0xFu)), clExcptType<clXAlloc>) << name;
        EXPECT_EQ(block.LockCount(), 0u) << name;
        // Contents takes a lock of its own through GetCode, which succeeds because the fault is
        // spent by now.
        EXPECT_EQ(Contents(image), before) << name;
    }
}

TEST(ByteImage, SecondLockFailureUnlocksTheFirst)
{
    clByteImage image("this");
    clByteImage other("other");
    Dimension(image, 0x10, 0);
    Dimension(other, 0x10, 0);
    clAdrs diff;
    clHugeBufferTestAccess::Block(other).FailNextLock();
    EXPECT_THROW(image.CmpBuffer(clAdrs(0u), clAdrs(0xFu), other, diff), clExcptType<clXAlloc>);
    // Armed again, as the comparison has used up the first fault.
    clHugeBufferTestAccess::Block(other).FailNextLock();
    EXPECT_THROW(image.CopyTo(clAdrs(0u), clAdrs(0xFu), clAdrs(0u), other), clExcptType<clXAlloc>);
    // The lock on image has to be given back while the exception leaves the call. A count left
    // above 0 would make a later resize of image end the process, as the death test below shows.
    EXPECT_EQ(clHugeBufferTestAccess::Block(image).LockCount(), 0u);
    EXPECT_EQ(clHugeBufferTestAccess::Block(other).LockCount(), 0u);
}

TEST(ByteImage, MoveGivesTheDestinationTheOldSourceBytes)
{
    // The image holds 0 to 5. In the first row 0, 1, 2 go to offsets 2 to 4; copying upward byte
    // by byte would overwrite the 2 before reading it and give 0, 1, 0, 1, 0, 5. The other rows
    // are a larger overlap, a move onto itself, an overlap downward and separate spans.
    struct Case {
        std::uint32_t start, stop, dest;
        std::vector<unsigned char> after;
    } cases[] = {
        {0x1000, 0x1002, 0x1002, Bytes({0, 1, 0, 1, 2, 5})},
        {0x1000, 0x1002, 0x1001, Bytes({0, 0, 1, 2, 4, 5})},
        {0x1000, 0x1002, 0x1000, Bytes({0, 1, 2, 3, 4, 5})},
        {0x1001, 0x1003, 0x1000, Bytes({1, 2, 3, 3, 4, 5})},
        {0x1003, 0x1005, 0x1000, Bytes({3, 4, 5, 3, 4, 5})},
    };
    for (const Case& c : cases) {
        clByteImage image("move");
        Dimension(image, 6, 0x1000);
        image.Move(clAdrs(c.start), clAdrs(c.stop), clAdrs(c.dest));
        EXPECT_EQ(Contents(image), c.after) << std::hex << c.start << " to " << c.dest;
    }
}

TEST(ByteImage, DestinationSpansAreChecked)
{
    clByteImage image("this");
    clByteImage small("small");
    Dimension(image, 0x10, 0x100);
    Dimension(small, 4, 0x100);
    const auto before = Contents(image);
    const auto smallBefore = Contents(small);
    clAdrs diff;
    // Four bytes from 0x10D would end at 0x110, one behind the window's last address, 0x10F.
    EXPECT_THROW(image.Move(clAdrs(0x100u), clAdrs(0x103u), clAdrs(0x10Du)), clExcptType<clXRange>);
    // 0xFFFFFFFE + 3 wraps to 1 in 32 bits, so a test of the end address alone would take this
    // span as ending in front of the window's last byte.
    EXPECT_THROW(image.Move(clAdrs(0x100u), clAdrs(0x103u), clAdrs(0xFFFFFFFEu)), clExcptType<clXRange>);
    // The ranges of these three calls are valid in image and fail in small, which covers 0x100 to
    // 0x103: five bytes end at 0x104, 0xFF lies in front, and CmpBuffer uses the same addresses in
    // both buffers.
    EXPECT_THROW(image.CopyTo(clAdrs(0x100u), clAdrs(0x104u), clAdrs(0x100u), small), clExcptType<clXRange>);
    EXPECT_THROW(image.CopyTo(clAdrs(0x100u), clAdrs(0x101u), clAdrs(0xFFu), small), clExcptType<clXRange>);
    EXPECT_THROW(image.CmpBuffer(clAdrs(0x100u), clAdrs(0x104u), small, diff), clExcptType<clXRange>);
    EXPECT_EQ(Contents(image), before);
    EXPECT_EQ(Contents(small), smallBefore);
    // The span ends exactly on 0x10F and so is accepted.
    image.Move(clAdrs(0x100u), clAdrs(0x103u), clAdrs(0x10Cu));
    image.CopyTo(clAdrs(0x10Cu), clAdrs(0x10Fu), clAdrs(0x100u), small);
    EXPECT_EQ(Contents(small), Bytes({0, 1, 2, 3}));
}

TEST(ByteImage, CopyWithinOneImageGoesForward)
{
    clByteImage image("self");
    Dimension(image, 5, 0);
    // Offset 1 receives 0 and is then read as the source of offset 2, so the 0 spreads up to
    // offset 3. Move would give 0, 0, 1, 2, 4 for the same range; the two must not be exchanged
    // where spans overlap.
    image.CopyTo(clAdrs(0u), clAdrs(2u), clAdrs(1u), image);
    EXPECT_EQ(Contents(image), Bytes({0, 0, 0, 0, 4}));
}

TEST(ByteImage, ComparisonsReportTheFirstDifferenceAsLinearAddress)
{
    clByteImage image("cmp");
    Dimension(image, 4, 0x1000);
    std::vector<unsigned char> code = Contents(image);
    // Starts as a segment address, so that an untouched diff can be told from one that was set to
    // a linear address.
    clAdrs diff(adrSegment, 1, 2);
    EXPECT_EQ(image.CmpCode(clAdrs(0x1000u), clAdrs(0x1003u), code.data(), diff), 1);
    EXPECT_EQ(diff.GetType(), adrSegment) << "left alone when equal";
    // Turns the 2 at 0x1002 into 0x42. The next call gives its start as segment 0x100, offset 0,
    // which is linear 0x1000, so the linear type of the answer cannot come from the start.
    code[2] ^= 0x40;
    EXPECT_EQ(image.CmpCode(clAdrs(adrSegment, 0x100, 0), clAdrs(0x1003u), code.data(), diff), 0);
    EXPECT_EQ(diff.GetLinear(), 0x1002u);
    EXPECT_EQ(diff.GetType(), adrLinear);

    clByteImage other("other");
    // other covers 0xFF8 to 0x1007 and holds 8 at 0x1000, where image holds 0. Compared by
    // position in their blocks the two would look equal, so the result shows that addresses are
    // matched.
    Dimension(other, 0x10, 0xFF8);
    clAdrs at;
    EXPECT_EQ(image.CmpBuffer(clAdrs(0x1000u), clAdrs(0x1003u), other, at), 0);
    EXPECT_EQ(at.GetLinear(), 0x1000u);
    other.SetCode(clAdrs(0x1000u), clAdrs(0x1003u), Contents(image).data());
    EXPECT_EQ(image.CmpBuffer(clAdrs(0x1000u), clAdrs(0x1003u), other, at), 1);
    // A difference at the stop address shows that the range includes it.
    other.Modify(clAdrs(0x1003u), 0x77);
    EXPECT_EQ(image.CmpBuffer(clAdrs(0x1000u), clAdrs(0x1003u), other, at), 0);
    EXPECT_EQ(at.GetLinear(), 0x1003u);
}

TEST(ByteImage, SingleBytesAndText)
{
    clByteImage image(nullptr);
    EXPECT_STREQ(image.GetName(), "");
    image.SetName("Code");
    EXPECT_STREQ(image.GetName(), "Code");
    ASSERT_EQ(image.SetParams(6, clAdrs(0x10u)), 1);
    // Six bytes with the closing zero of the literal: A, B, 0 at 0x10 to 0x12 and C, D, 0 at 0x13
    // to 0x15.
    const char text[] = "AB\0CD";
    image.SetCode(clAdrs(0x10u), clAdrs(0x15u), reinterpret_cast<const unsigned char*>(text));
    EXPECT_EQ(image.GetText(clAdrs(0x10u)), "AB");
    EXPECT_EQ(image.GetText(clAdrs(0x13u)), "CD");
    EXPECT_THROW(image.GetText(clAdrs(0x16u)), clExcptType<clXRange>);
    // This overwrites the last zero, so GetText finds no terminator after CD and has to end at the
    // window's last byte.
    image.Modify(clAdrs(0x15u), 'E');
    EXPECT_EQ(image.GetText(clAdrs(0x13u)), "CDE");
    EXPECT_THROW(image.Modify(clAdrs(0x16u), 1), clExcptType<clXRange>);
    EXPECT_THROW(image.Modify(clAdrs(0xFu), 1), clExcptType<clXRange>);
    // The bytes stay in the block and answer to the new addresses.
    image.SetStartAdrs(clAdrs(0x20u));
    EXPECT_EQ(image.GetText(clAdrs(0x20u)), "AB");
}

// Counts the fills that reach the image.
class FillSpy : public clByteImage {
public:
    using clByteImage::clByteImage;
    void Fill(const clAdrs& start, const clAdrs& stop, const unsigned char& value) override
    {
        // Noted before the base call, so a fill that throws is counted too. The fill of an empty
        // image in the next test relies on this.
        Fills.push_back({start.GetLinear(), stop.GetLinear(), value});
        clByteImage::Fill(start, stop, value);
    }
    struct Call {
        std::uint32_t start, stop;
        unsigned char value;
        // Lets the auto-fill test compare a whole call with EXPECT_EQ.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> Fills;
};

TEST(ByteImage, DimensioningFollowsItsRules)
{
    FillSpy image("params");
    EXPECT_EQ(image.SetParams(0x100, clAdrs(0x1000u)), 1);
    EXPECT_EQ(image.GetSize(), 0x100u);
    EXPECT_EQ(image.GetLength(), 0x100u);
    EXPECT_EQ(Contents(image), std::vector<unsigned char>(0x100, 0)) << "new bytes are zero";
    EXPECT_TRUE(image.Fills.empty()) << "auto-fill is off";
    Dimension(image, 0x100, 0x1000);
    const auto bytes = Contents(image);

    // Growing and shrinking at the same first address keep the bytes that fit.
    EXPECT_EQ(image.SetParams(0x200, clAdrs(0x1000u)), 1);
    auto grown = Contents(image);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), grown.begin()));
    // Segment 0x100, offset 0 is linear 0x1000, so this counts as the same first address and the
    // bytes stay. The segment form becomes the stored address, which the next step looks for.
    EXPECT_EQ(image.SetParams(0x10, clAdrs(adrSegment, 0x100, 0)), 1);
    EXPECT_EQ(Contents(image), std::vector<unsigned char>(bytes.begin(), bytes.begin() + 0x10));

    // The same size and first address keep the block and the stored address.
    EXPECT_EQ(image.SetParams(0x10, clAdrs(0x1000u)), 1);
    EXPECT_EQ(image.GetStartAdrs().GetType(), adrSegment);

    // A new first address takes a new block.
    EXPECT_EQ(image.SetParams(0x10, clAdrs(0x2000u)), 1);
    EXPECT_EQ(Contents(image), std::vector<unsigned char>(0x10, 0));
    EXPECT_EQ(image.GetStartAdrs().GetLinear(), 0x2000u);

    // Size 0 frees the memory and keeps the address.
    EXPECT_EQ(image.SetParams(0, clAdrs(0x3000u)), 1);
    EXPECT_EQ(image.GetSize(), 0u);
    EXPECT_EQ(image.GetStartAdrs().GetLinear(), 0x3000u);
    // The address equals the stored one, so it is the missing memory that is refused.
    EXPECT_THROW(image.Fill(clAdrs(0x3000u), clAdrs(0x3000u), 1), clExcptType<clXConstructor>);
    EXPECT_TRUE(image.Fills.size() == 1) << "only the explicit fill";
}

TEST(ByteImage, RefusedSizesChangeNothing)
{
    clByteImage image("refused");
    Dimension(image, 0x20, 0x100);
    const auto bytes = Contents(image);
    // The first, third and fourth windows would run past 0xFFFFFFFF; 2 bytes at 0xFFFFFFFF, for
    // example, would need address 2^32. The second would end at 0xFFFFFFFE, yet its size is
    // refused as well.
    struct Case {
        std::uint32_t size, first;
    } cases[] = {
        {0xFFFFFFFF, 0x100},
        {0xFFFFFFFF, 0},
        {0x200, 0xFFFFFF00},
        {2, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        // These refusals are an answer of 0 and not an exception, so a caller has to look at the
        // result.
        EXPECT_EQ(image.SetParams(c.size, clAdrs(c.first)), 0) << std::hex << c.size << " at " << c.first;
        EXPECT_EQ(image.GetSize(), 0x20u);
        EXPECT_EQ(image.GetStartAdrs().GetLinear(), 0x100u);
        EXPECT_EQ(Contents(image), bytes);
    }
}

TEST(ByteImage, WindowMayEndAtTheTopOfTheAddressSpace)
{
    clByteImage image("top");
    // The last address is exactly 0xFFFFFFFF. An address one past the end would wrap to 0, so
    // range checks and loops have to work with the inclusive stop.
    ASSERT_EQ(image.SetParams(0x100, clAdrs(0xFFFFFF00u)), 1);
    image.Fill(clAdrs(0xFFFFFF00u), clAdrs(0xFFFFFFFFu), 1);
    EXPECT_EQ(image.ChkSum(clAdrs(0xFFFFFF00u), clAdrs(0xFFFFFFFFu)), 0x100);
    EXPECT_THROW(image.Move(clAdrs(0xFFFFFF00u), clAdrs(0xFFFFFF01u), clAdrs(0xFFFFFFFFu)), clExcptType<clXRange>);
}

TEST(ByteImage, FailedAllocationLeavesTheImageAsItWas)
{
    clByteImage image("alloc");
    Dimension(image, 0x20, 0x100);
    const auto bytes = Contents(image);
    pl::MovableBlock& block = clHugeBufferTestAccess::Block(image);
    // A new first address needs a new block, and the old one must survive until that is there, or
    // the bytes compared below would be lost.
    block.FailNextAllocation();
    EXPECT_THROW(static_cast<void>(image.SetParams(0x40, clAdrs(0x200u))), clExcptType<clXAlloc>);
    // Above the largest buffer nothing is tried, at the same or a new address.
    EXPECT_THROW(static_cast<void>(image.SetParams(clByteImage::maxSize + 1, clAdrs(0x100u))), clExcptType<clXAlloc>);
    // 2^31 bytes from 0 fit the address space, so this ends in an exception for memory and not in
    // the answer 0 of a refused window.
    EXPECT_THROW(static_cast<void>(image.SetParams(0x80000000u, clAdrs(0u))), clExcptType<clXAlloc>);
    EXPECT_EQ(image.GetSize(), 0x20u);
    EXPECT_EQ(image.GetStartAdrs().GetLinear(), 0x100u);
    EXPECT_EQ(Contents(image), bytes);
}

TEST(ByteImage, AutoFillRunsThroughTheVirtualFill)
{
    FillSpy image("auto");
    image.SetAutoFill(0xAA, 1);
    // Switching off ignores the value passed: 0x55 is dropped, and AutoFillOn below works with
    // 0xAA.
    image.SetAutoFill(0x55, 0);
    EXPECT_EQ(image.SetParams(0x10, clAdrs(0x400u)), 1);
    EXPECT_TRUE(image.Fills.empty());
    image.AutoFillOn();
    EXPECT_EQ(image.SetParams(0x20, clAdrs(0x400u)), 1);
    ASSERT_EQ(image.Fills.size(), 1u);
    // The fill covers the whole window, 0x400 to 0x400 + 0x20 - 1, and not just the bytes added by
    // growing from 0x10.
    EXPECT_EQ(image.Fills[0], (FillSpy::Call{0x400, 0x41F, 0xAA})) << "the value of the last switch-on";
    image.Modify(clAdrs(0x401u), 0);
    // The same size and address fill again.
    EXPECT_EQ(image.SetParams(0x20, clAdrs(0x400u)), 1);
    EXPECT_EQ(Contents(image), std::vector<unsigned char>(0x20, 0xAA));
    image.AutoFillOff();
    EXPECT_EQ(image.SetParams(0x30, clAdrs(0x400u)), 1);
    // Still the two fills from before; growing to 0x30 with auto-fill off added none.
    EXPECT_EQ(image.Fills.size(), 2u);
    EXPECT_EQ(image.SetParams(0, clAdrs(0x400u)), 1);
    image.AutoFillOn();
    EXPECT_EQ(image.SetParams(0, clAdrs(0x400u)), 1);
    EXPECT_EQ(image.Fills.size(), 2u) << "an empty image is not filled";
}

TEST(ByteImageDeathTest, ResizingALockedBlockIsAContractBreach)
{
    clByteImage image("locked");
    Dimension(image, 4, 0);
    // The lock is taken inside the statement, which runs in a child process, so the image of this
    // process stays unlocked. The text is a pattern searched for in what the child wrote to its
    // error output.
    EXPECT_DEATH(
        {
            clHugeBufferTestAccess::Block(image).Lock();
            ASSERT_EQ(image.SetParams(8, clAdrs(0u)), 1);
        },
        "Assertion failed: !Block.IsLocked()");
}

}  // namespace
