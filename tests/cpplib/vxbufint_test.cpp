#include <gtest/gtest.h>

#include <vector>

#include "buftest.h"
#include "clexpt.h"
#include "vxbufint.h"

namespace {

void ExpectRange(const clVXHugeBufIntr& buf, std::uint32_t start, std::uint32_t stop)
{
    EXPECT_EQ(buf.GetCmdStartAdrs().GetLinear(), start);
    EXPECT_EQ(buf.GetCmdStopAdrs().GetLinear(), stop);
}

TEST(DeviceBuffer, StartsEmptyWithRangeZero)
{
    const clVXHugeBufIntr buf("Code");
    ExpectRange(buf, 0, 0);
    EXPECT_EQ(buf.GetSpaceId(), 0u);
    EXPECT_EQ(buf.GetBlkAlignment(), 1);
    EXPECT_STREQ(buf.GetName(), "Code");
}

TEST(DeviceBuffer, DimensioningSetsTheWholeRange)
{
    clVXHugeBufIntr buf("Code");
    EXPECT_EQ(buf.SetParams(0x200, clAdrs(0u)), 1);
    ExpectRange(buf, 0, 0x1FF);
    EXPECT_EQ(buf.GetCmdStopAdrs().GetType(), adrLinear);
    EXPECT_EQ(buf.SetParams(0, clAdrs(0x40u)), 1);
    ExpectRange(buf, 0x40, 0x40);
    EXPECT_THROW(buf.SetCmdAddresses(clAdrs(0x40u), clAdrs(0x40u)), clExcptType<clXConstructor>);
    // A window that ends at the top of the address space has a last address.
    EXPECT_EQ(buf.SetParams(0x100, clAdrs(0xFFFFFF00u)), 1);
    ExpectRange(buf, 0xFFFFFF00u, 0xFFFFFFFFu);
}

TEST(DeviceBuffer, CommandRangeStaysInsideTheBuffer)
{
    clVXHugeBufIntr buf("Code");
    ASSERT_EQ(buf.SetParams(0x200, clAdrs(0u)), 1);
    EXPECT_NO_THROW(buf.SetCmdAddresses(clAdrs(0u), clAdrs(0x1FFu)));
    EXPECT_THROW(buf.SetCmdAddresses(clAdrs(0u), clAdrs(0x200u)), clExcptType<clXRange>);
    ExpectRange(buf, 0, 0x1FF);
    ASSERT_EQ(buf.SetParams(0x20, clAdrs(0x100u)), 1);
    EXPECT_THROW(buf.SetCmdAddresses(clAdrs(0xFFu), clAdrs(0x110u)), clExcptType<clXRange>);
    ExpectRange(buf, 0x100, 0x11F);
    // A reversed range inside is stored as given, kinds included.
    buf.SetCmdAddresses(clAdrs(adrSegment, 0x11, 0), clAdrs(0x101u));
    ExpectRange(buf, 0x110, 0x101);
    EXPECT_EQ(buf.GetCmdStartAdrs().GetType(), adrSegment);
}

TEST(DeviceBuffer, RefusalAndAllocationFailureKeepTheRange)
{
    clVXHugeBufIntr buf("Code");
    ASSERT_EQ(buf.SetParams(0x40, clAdrs(0u)), 1);
    buf.SetCmdAddresses(clAdrs(0x10u), clAdrs(0x20u));
    EXPECT_EQ(buf.SetParams(0xFFFFFFFF, clAdrs(0u)), 0);
    ExpectRange(buf, 0x10, 0x20);
    clHugeBufferTestAccess::Block(buf).FailNextAllocation();
    EXPECT_THROW(static_cast<void>(buf.SetParams(0x80, clAdrs(0x1000u))), clExcptType<clXAlloc>);
    ExpectRange(buf, 0x10, 0x20);
    EXPECT_EQ(buf.GetSize(), 0x40u);
}

// A buffer whose fill is stopped, as a user stops the fill handed on to the
// programmer.
class StoppedFill : public clVXHugeBufIntr {
public:
    using clVXHugeBufIntr::clVXHugeBufIntr;
    void Fill(const clAdrs& start, const clAdrs& stop, const unsigned char& value) override
    {
        clVXHugeBufIntr::Fill(start, stop, value);
        VX_THROW(clXAbort());
    }
};

TEST(DeviceBuffer, StoppedAutoFillLeavesTheRangeInsideTheNewWindow)
{
    StoppedFill buf("Code");
    ASSERT_EQ(buf.SetParams(0x100, clAdrs(0u)), 1);
    buf.SetAutoFill(0xFF, 1);
    EXPECT_THROW(static_cast<void>(buf.SetParams(0x10, clAdrs(0u))), clExcptType<clXAbort>);
    ASSERT_EQ(buf.GetSize(), 0x10u);
    ExpectRange(buf, 0, 0xF);
    EXPECT_THROW(static_cast<void>(buf.SetParams(0x20, clAdrs(0x800u))), clExcptType<clXAbort>);
    ASSERT_EQ(buf.GetSize(), 0x20u);
    ExpectRange(buf, 0x800, 0x81F);
    // On the same window the old range is as good as the new one.
    buf.SetCmdAddresses(clAdrs(0x804u), clAdrs(0x808u));
    EXPECT_THROW(static_cast<void>(buf.SetParams(0x20, clAdrs(0x800u))), clExcptType<clXAbort>);
    ExpectRange(buf, 0x804, 0x808);
}

TEST(DeviceBuffer, SpaceAndAlignmentAreStoredAlone)
{
    clVXHugeBufIntr buf("Code");
    ASSERT_EQ(buf.SetParams(0x10, clAdrs(0u)), 1);
    buf.SetSpaceId(5);
    buf.SetBlkAlignment(256);
    EXPECT_EQ(buf.GetSpaceId(), 5u);
    EXPECT_EQ(buf.GetBlkAlignment(), 256);
    ExpectRange(buf, 0, 0xF);
    EXPECT_EQ(buf.GetSize(), 0x10u);
    // The transfers are split by the alignment, which may not be 0.
    buf.SetBlkAlignment(0);
    EXPECT_EQ(buf.GetBlkAlignment(), 1);
}

// Records the command ranges that reach the buffer.
class RangeSpy : public clVXHugeBufIntr {
public:
    using clVXHugeBufIntr::clVXHugeBufIntr;
    void SetCmdAddresses(const clAdrs& first, const clAdrs& last) override
    {
        // The memory is already in place when the range is handed on.
        Calls.push_back({first.GetLinear(), last.GetLinear(), GetSize()});
        clVXHugeBufIntr::SetCmdAddresses(first, last);
    }
    struct Call {
        std::uint32_t first, last, size;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> Calls;
};

TEST(DeviceBuffer, DimensioningHandsTheRangeOnThroughTheVirtualSetter)
{
    RangeSpy buf("spy");
    ASSERT_EQ(buf.SetParams(0x100, clAdrs(0x400u)), 1);
    ASSERT_EQ(buf.Calls.size(), 1u);
    EXPECT_EQ(buf.Calls[0], (RangeSpy::Call{0x400, 0x4FF, 0x100}));
    ASSERT_EQ(buf.SetParams(0, clAdrs(0x400u)), 1);
    EXPECT_EQ(buf.SetParams(0xFFFFFFFF, clAdrs(0u)), 0);
    EXPECT_EQ(buf.Calls.size(), 1u);
}

}  // namespace
