#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/commfixture.h"
#include "support/commthrow.h"
#include "vexabuff.h"
#include "vxcommex.h"

using testing::_;
using testing::ElementsAre;

namespace {

// One hand-on as the protocol saw it: the command range during the call,
// the fill value (for a fill) and the progress text in force.
struct HandOn {
    std::uint32_t first;
    std::uint32_t last;
    int fill;  // -1 for a write
    std::string text;

    bool operator==(const HandOn&) const = default;
};

std::ostream& operator<<(std::ostream& os, const HandOn& h)
{
    return os << std::hex << h.first << ".." << h.last << " fill " << h.fill << " '" << h.text << "'";
}

class WriteThrough : public CommTest {
protected:
    WriteThrough()
    {
        EXPECT_EQ(buf.SetParams(0x200, clAdrs(0u)), 1);
        buf.SetCmdAddresses(clAdrs(0x20u), clAdrs(0x2Fu));
    }

    // Connected to a protocol that records every hand-on.
    MockProtocol& Record(MockProtocol& proto)
    {
        ON_CALL(proto, Write(_)).WillByDefault([this](const clVXHugeBufIntr& b) { Seen(b, -1); });
        ON_CALL(proto, Fill(_, _)).WillByDefault([this](const clVXHugeBufIntr& b, unsigned char v) { Seen(b, v); });
        return proto;
    }

    void Seen(const clVXHugeBufIntr& b, int fill)
    {
        const char* text = GetCommGlobalText();
        handOns.push_back({b.GetCmdStartAdrs().GetLinear(), b.GetCmdStopAdrs().GetLinear(), fill, text ? text : ""});
    }

    void ExpectRangeUnchanged()
    {
        EXPECT_EQ(buf.GetCmdStartAdrs().GetLinear(), 0x20u);
        EXPECT_EQ(buf.GetCmdStopAdrs().GetLinear(), 0x2Fu);
    }

    clVXHugeBuffer buf{nullptr, "space 1"};
    std::vector<HandOn> handOns;
};

// A stream value of the buffer: 32-bit size, the 10-byte address, the bytes.
std::string StreamValue(std::uint32_t size)
{
    std::string v;
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<char>(size >> (8 * i)));
    v.append(10, '\0');  // linear address 0
    for (std::uint32_t i = 0; i < size; ++i)
        v.push_back(static_cast<char>(i));
    return v;
}

struct EditCase {
    const char* name;
    std::function<void(clVXHugeBuffer&)> edit;
    std::vector<HandOn> expected;
};

TEST_F(WriteThrough, EachEditHandsOnItsSpanAndPutsTheRangeBack)
{
    Record(ConnectMock());
    buf.SetComm(comm.get());
    const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const ScratchDir scratch("vexabuff");
    const std::string missing = (scratch.Get() / "no-such.bin").string();
    const EditCase cases[] = {
        {"Modify", [](auto& b) { b.Modify(clAdrs(0x10u), 0x77); }, {{0x10, 0x10, -1, ""}}},
        {"Move", [](auto& b) { b.Move(clAdrs(0x00u), clAdrs(0x0Fu), clAdrs(0x100u)); }, {{0x100, 0x10F, -1, ""}}},
        {"SetCode", [&](auto& b) { b.SetCode(clAdrs(0x40u), clAdrs(0x47u), bytes); }, {{0x40, 0x47, -1, ""}}},
        {"Fill", [](auto& b) { b.Fill(clAdrs(0x000u), clAdrs(0x1FFu), 0xFF); }, {{0x000, 0x1FF, 0xFF, ""}}},
        {"Load", [](auto& b) {
             std::istringstream in(StreamValue(0x200));
             b.Load(in);
             b.SetCmdAddresses(clAdrs(0x20u), clAdrs(0x2Fu));
         },
         {{0x000, 0x1FF, -1, ""}}},
        {"Load with auto-fill", [](auto& b) {
             b.SetAutoFill(0xEE, 1);
             std::istringstream in(StreamValue(0x200));
             b.Load(in);
             b.AutoFillOff();
             b.SetCmdAddresses(clAdrs(0x20u), clAdrs(0x2Fu));
         },
         {{0x000, 0x1FF, 0xEE, ""}, {0x000, 0x1FF, -1, ""}}},
        {"LoadBin of a missing file", [&](auto& b) {
             EXPECT_EQ(b.LoadBin(missing.c_str(), clAdrs(0x80u), clAdrs(0xFFu)), 0);
         },
         {{0x80, 0xFF, -1, "Loading"}}},
    };
    for (const auto& c : cases) {
        handOns.clear();
        c.edit(buf);
        EXPECT_EQ(handOns, c.expected) << c.name;
        ExpectRangeUnchanged();
        EXPECT_EQ(GetCommGlobalText(), nullptr) << c.name;
    }
    EXPECT_EQ(buf.ChkSum(clAdrs(0x10u), clAdrs(0x10u)), 0x10);  // the Load put byte 0x10 there
}

TEST_F(WriteThrough, NothingIsHandedOnWithoutAProgrammer)
{
    const auto edit = [this] { buf.Fill(clAdrs(0u), clAdrs(0xFu), 0x00); };
    edit();  // bound to nothing
    buf.SetComm(comm.get());
    edit();  // not connected

    MockProtocol& demo = Record(Prepare(-1));
    comm->Connect(VX_PORT_CFG{-1, 1, -1});
    EXPECT_CALL(demo, Fill(_, _)).Times(0);
    edit();  // the demonstration protocol without the switch
    EXPECT_TRUE(handOns.empty());
    EXPECT_TRUE(comm->AddressRequests.empty());
}

TEST_F(WriteThrough, DemoSwitchHandsOnToTheDemonstrationProtocol)
{
    Make({"/DEMO"});
    Record(Prepare(-1));
    comm->Connect(VX_PORT_CFG{2, 1, 1});
    buf.SetComm(comm.get());
    buf.Modify(clAdrs(0x1FFu), 1);
    EXPECT_THAT(handOns, ElementsAre(HandOn{0x1FF, 0x1FF, -1, ""}));
}

TEST_F(WriteThrough, RangeIsPutBackWhenTheHandOnFails)
{
    MockProtocol& hw = ConnectMock();
    buf.SetComm(comm.get());
    EXPECT_CALL(hw, Write(_)).WillOnce([](auto&) { Raise<clXAbort>(); });
    EXPECT_THROW(static_cast<void>(buf.LoadBin("whatever.bin", clAdrs(0u), clAdrs(0x1Fu))), clExcptType<clXAbort>);
    ExpectRangeUnchanged();
    EXPECT_EQ(GetCommGlobalText(), nullptr);

    EXPECT_CALL(hw, Fill(_, _)).WillOnce([](auto&, auto) { ThrowCommKind(CommKind::targetFail); });
    EXPECT_CALL(hw, Epilog());
    EXPECT_THROW(buf.Fill(clAdrs(0u), clAdrs(3u), 9), clExcptType<clVXTargetFail>);
    ExpectRangeUnchanged();
    EXPECT_EQ(buf.ChkSum(clAdrs(0u), clAdrs(3u)), 4 * 9);  // the bytes stay changed
}

TEST_F(WriteThrough, FailedEditHandsNothingOn)
{
    MockProtocol& hw = ConnectMock();
    buf.SetComm(comm.get());
    EXPECT_CALL(hw, Write(_)).Times(0);
    EXPECT_THROW(buf.Modify(clAdrs(0x200u), 1), clExcptType<clXRange>);
    EXPECT_THROW(buf.Move(clAdrs(0u), clAdrs(0xFu), clAdrs(0x1F8u)), clExcptType<clXRange>);
}

TEST_F(WriteThrough, CommandRangeChangesAreHandedOnWhileConnected)
{
    buf.SetComm(comm.get());
    buf.SetCmdAddresses(clAdrs(0x30u), clAdrs(0x3Fu));
    EXPECT_TRUE(comm->AddressRequests.empty());

    Record(ConnectMock());
    buf.SetCmdAddresses(clAdrs(0x30u), clAdrs(0x3Fu));
    buf.Modify(clAdrs(5u), 5);  // narrows and puts back: two more
    using R = std::pair<std::uint32_t, std::uint32_t>;
    EXPECT_THAT(comm->AddressRequests, ElementsAre(R{0x30, 0x3F}, R{5, 5}, R{0x30, 0x3F}));

    // A resize sets the whole buffer as the range, and an auto-fill goes on.
    comm->AddressRequests.clear();
    handOns.clear();
    buf.SetAutoFill(0x11, 1);
    EXPECT_EQ(buf.SetParams(0x100, clAdrs(0x1000u)), 1);
    EXPECT_THAT(handOns, ElementsAre(HandOn{0x1000, 0x10FF, 0x11, ""}));
    ASSERT_FALSE(comm->AddressRequests.empty());
    EXPECT_EQ(comm->AddressRequests.back(), (R{0x1000, 0x10FF}));
}

TEST_F(WriteThrough, DataFromTheProgrammerIsNotHandedBack)
{
    MockProtocol& hw = ConnectMock();
    buf.SetComm(comm.get());
    EXPECT_CALL(hw, Write(_)).Times(0);
    const unsigned char bytes[2] = {0xAB, 0xCD};
    buf.SetCodeFComm(clAdrs(0x10u), clAdrs(0x11u), bytes);
    EXPECT_EQ(buf.ChkSum(clAdrs(0x10u), clAdrs(0x11u)), 0xAB + 0xCD);
    EXPECT_TRUE(comm->AddressRequests.empty());
}

}  // namespace
