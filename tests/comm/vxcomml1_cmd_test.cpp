// The programmer's commands against the simulated programmer: the bytes on
// the wire, the answers decoded, and the failures.

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>

#include "assertions.h"
#include "checksum.h"
#include "clexpt.h"
#include "support/ll1fixture.h"
#include "testsupport/arglist.h"
#include "vxcommsw.h"
#include "vxbufint.h"
#include "vxcommex.h"

namespace {

using Commands = LL1Test;

// A buffer over [first, first + size) with the command range given.
std::unique_ptr<clVXHugeBufIntr> Buffer(std::uint32_t first, std::uint32_t size, std::uint32_t cmdFirst,
                                        std::uint32_t cmdLast, std::uint8_t fill = 0)
{
    auto b = std::make_unique<clVXHugeBufIntr>("test");
    EXPECT_EQ(b->SetParams(size, clAdrs(first)), 1);
    for (std::uint32_t i = 0; i < size; ++i)
        b->Modify(clAdrs(first + i), static_cast<unsigned char>(fill + i));
    b->SetCmdAddresses(clAdrs(cmdFirst), clAdrs(cmdLast));
    return b;
}

std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t mul)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(i * mul + 7);
    return v;
}

struct WireCase {
    const char* name;
    std::function<void(TestLL1&)> run;
    const char* golden;
};

// Each primitive puts exactly its packet on the line and reads exactly its
// answer (the vectors of the protocol notes).
TEST_F(Commands, EachPrimitiveSpeaksItsGoldenBytes)
{
    const WireCase cases[] = {
        {"begin", [](TestLL1& l) { l.CmdBegin(); }, "> 03 55 < 55"},
        {"algorithm", [](TestLL1& l) { l.CmdSetAlg(); }, "> 01 21 55"},
        {"02", [](TestLL1& l) { l.Cmd02(); }, "> 02 55"},
        {"status", [](TestLL1& l) { EXPECT_EQ(l.CmdGetStatus().Address, 0); }, "> 04 55 < 04 00 00 00"},
        {"adapter", [](TestLL1& l) { EXPECT_EQ(l.CmdGetAdapter(), 0); }, "> 05 55 < 05 00"},
        {"feature", [](TestLL1& l) { EXPECT_EQ(l.CmdGetFeature(), 2); }, "> 1B 55 < 1B 02"},
        {"mode", [](TestLL1& l) { l.CmdSetMode(3); }, "> 13 03 55"},
        {"page", [](TestLL1& l) { l.CmdSetPage(0x0102); EXPECT_EQ(l.Page, 2); }, "> 0D 02 55"},
        {"0C", [](TestLL1& l) { l.Cmd0C(); }, "> 0C 55 < 55"},
        {"0E", [](TestLL1& l) { l.Cmd0E(VX_CMD0E{0x01, 0x0203, 0x04}, 0x05); }, "> 0E 01 02 03 04 05 55"},
        {"11 low byte first", [](TestLL1& l) { l.Cmd11(0x1234); }, "> 11 34 12 55"},
        {"0F", [](TestLL1& l) { EXPECT_EQ(l.Cmd0F(), (std::array<std::uint8_t, 3>{9, 8, 7})); },
         "> 0F 55 < 0F 09 08 07"},
        {"12 permuted", [](TestLL1& l) { EXPECT_EQ(l.Cmd12(), 0x03040102u); }, "> 12 55 < 12 01 02 03 04"},
        {"signature", [](TestLL1& l) {
             clHugeBuffer<unsigned char> b("sig");
             ASSERT_EQ(b.SetParams(2, clAdrs(0x30)), 1);
             l.CmdReadBlock(clAdrs(0x30), clAdrs(0x31), b);
         }, "> 06 00 30 00 31 55 < 06 1E 51"},
        {"blank check of page 1", [](TestLL1& l) {
             l.CmdSetAlg();
             l.CmdSetPage(1);
             l.CmdBlnkChk(clAdrs(0x10000), clAdrs(0x1FFFF), 0x07);
         }, "> 01 21 55 | 0D 01 55 | 07 00 00 FF FF 55 < 50*64 30"},
        {"erase", [](TestLL1& l) { l.CmdErase(clAdrs(0), clAdrs(0x7FFF), 0x14); }, "> 14 00 00 7F FF 55 < 50*32 30"},
        {"lock bits", [](TestLL1& l) { l.CmdPgmLock(*Buffer(0, 3, 0, 2, 0xA0)); }, "> 0B A0 A1 A2 00 55 < 30"},
        {"encryption table", [](TestLL1& l) { l.CmdPgmEnc(*Buffer(0, 16, 0, 15, 0x10)); },
         "> 0B 00 00 00 01 10 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 55 < 30"},
        {"fast programming from the image memory", [](TestLL1& l) {
             l.CmdSetMode(8);
             l.CmdPgm(clAdrs(0), clAdrs(0xFF), *Buffer(0, 0x100, 0, 0xFF), 0x0A);
             l.CmdSetMode(14);
             l.CmdFastPgm(clAdrs(0), clAdrs(0xFF));
         }, "> 13 08 55 | 0A 00 00 00 FF ?*256 55 < 30 > 13 0E 55 | 17 00 00 00 FF 55 < 30"},
    };
    for (const WireCase& c : cases) {
        vxsim::Config config;
        config.reply0F = {9, 8, 7};
        config.reply12 = {1, 2, 3, 4};
        config.spaces[vxsim::spData].size = 0x20000;
        config.spaces[vxsim::spLockBits] = {0, 3, 0xFF};
        config.spaces[vxsim::spEncTable] = {0, 64, 0xFF};
        Start(config);
        ll->EraseTime = 20000;
        const std::size_t from = Mark();
        c.run(*ll);
        EXPECT_TRUE(vxsim::Exchange(Log(), from, c.golden)) << c.name;
        EXPECT_TRUE(vxsim::NoAnomalies(Log())) << c.name;
        EXPECT_TRUE(vxsim::FlowControlOnlyWhileProgramming(Log())) << c.name;
    }
}

TEST_F(Commands, ReadsStoreTheDeviceBytes)
{
    Start();
    const auto data = Pattern(0x100, 3);
    wire->Programmer().Memory().Set(vxsim::spData, 0, data);
    clHugeBuffer<unsigned char> b("read");
    ASSERT_EQ(b.SetParams(0x100, clAdrs(0)), 1);
    const std::size_t from = Mark();
    ll->CmdRead(clAdrs(0), clAdrs(0xFF), b, 0x09);
    EXPECT_TRUE(vxsim::Exchange(Log(), from, "> 09 00 00 00 FF 55 < 09 ?*256"));
    std::vector<std::uint8_t> got(0x100);
    b.GetCode(clAdrs(0), clAdrs(0xFF), got.data());
    EXPECT_EQ(got, data);
}

// A read asks for at most 2032 bytes.
using CommandsDeathTest = LL1Test;
TEST_F(CommandsDeathTest, ReadsStopAt2032Bytes)
{
    Start();
    clHugeBuffer<unsigned char> b("read");
    ASSERT_EQ(b.SetParams(2033, clAdrs(0)), 1);
    EXPECT_NO_THROW(ll->CmdRead(clAdrs(0), clAdrs(2031), b, 0x09));
    EXPECT_DEATH(ll->CmdRead(clAdrs(0), clAdrs(2032), b, 0x09), "");
}

TEST_F(Commands, ChecksumsComeBackInTheirByteOrders)
{
    Start();
    const auto data = Pattern(0x400, 5);
    wire->Programmer().Memory().Set(vxsim::spData, 0, data);
    EXPECT_EQ(ll->CmdChkSum(clAdrs(0), clAdrs(0x3FF)), vxsim::ByteSum16(data));
    ll->AlgId = 88;
    ll->CmdSetAlg();
    const std::size_t from = Mark();
    EXPECT_EQ(ll->CmdChkSum32(clAdrs(0), clAdrs(0x3FF)), vxsim::Signature32(data));
    EXPECT_TRUE(vxsim::Exchange(Log(), from, "> 08 00 00 03 FF 55 < 08 ? ? ? ?"));
}

// Under algorithm 88 the programmer may answer command 0x08 with the byte
// sum or with the sector signature; the checksum reads the one and the
// verify the other, and a checksum that meets the longer answer takes its
// first three bytes, leaving the rest to fail the next echo.
TEST_F(Commands, BothFormsOfTheChecksumUnderAlgorithm88)
{
    const auto data = Pattern(0x400, 11);
    vxsim::Config config;
    config.sum88 = vxsim::Sum88::ByteSum;
    Start(config);
    wire->Programmer().Memory().Set(vxsim::spData, 0, data);
    ll->AlgId = 88;
    ll->CmdSetAlg();
    EXPECT_EQ(ll->CmdChkSum(clAdrs(0), clAdrs(0x3FF)), vxsim::ByteSum16(data));
    EXPECT_THROW(ll->CmdChkSum32(clAdrs(0), clAdrs(0x3FF)), clExcptType<clVXCommExpt>);  // 3 of 5 bytes

    Start();  // the signature form
    wire->Programmer().Memory().Set(vxsim::spData, 0, data);
    ll->AlgId = 88;
    ll->CmdSetAlg();
    const std::uint32_t sig = vxsim::Signature32(data);
    EXPECT_EQ(ll->CmdChkSum(clAdrs(0), clAdrs(0x3FF)), std::uint16_t((sig & 0xFF) << 8 | ((sig >> 8) & 0xFF)));
    EXPECT_THROW(ll->CmdGetAdapter(), clExcptType<clVXCommExpt>);
}

// A program block goes out as 14 bytes, a 20 ms pause, the rest, then the
// terminator; the flow control is on only from its packet to its result.
TEST_F(Commands, ProgramBlocksGoOutInTheirWritePattern)
{
    Start();
    const auto b = Buffer(0, 0x200, 0, 0x12B);  // 300 bytes
    const std::size_t from = Mark();
    ll->CmdPgm(clAdrs(0), clAdrs(0x12B), *b, 0x0A);
    EXPECT_TRUE(vxsim::Exchange(Log(), from, "> 0A 00 00 01 2B ?*300 55 < 30"));
    EXPECT_EQ(wire->WriteSizes(), (std::vector<std::size_t>{5, 14, 242, 14, 30, 1}));
    const auto& w = wire->Writes();
    EXPECT_EQ(w[2].at - w[1].at, 20u);  // only after the first 14 bytes of the transfer
    EXPECT_EQ(w[4].at - w[3].at, 0u);
    EXPECT_TRUE(vxsim::FlowControlOnlyWhileProgramming(Log()));
    std::vector<std::uint8_t> want(300), got = wire->Programmer().Memory().Read(vxsim::spData, 0, 300);
    const_cast<clVXHugeBufIntr&>(*b).GetCode(clAdrs(0), clAdrs(0x12B), want.data());
    EXPECT_EQ(got, want);
}

// In small-chunk mode ("DSMLBUF", outside block programming) every write is
// at most 14 bytes, and each that leaves bytes of its block is followed by a
// pause of (PgmTime >> 1) x written / 625 ms.
TEST_F(Commands, SmallChunksArePacedByTheProgrammingTime)
{
    ArgList args{"vexatest", "/DSMLBUF"};
    clCommSwtch sw(args.argc(), args.argv());
    Start({}, &sw);
    ll->PgmTime = 1250;  // 14 ms after 14 bytes
    const auto b = Buffer(0, 0x200, 0, 0x12B);
    ll->CmdPgm(clAdrs(0), clAdrs(0x12B), *b, 0x0A);
    std::vector<std::size_t> sizes(1, 5);
    sizes.insert(sizes.end(), 18, 14);
    sizes.insert(sizes.end(), {4, 14, 14, 14, 2, 1});
    EXPECT_EQ(wire->WriteSizes(), sizes);
    const auto& w = wire->Writes();
    EXPECT_EQ(w[2].at - w[1].at, 20u);   // after the transfer's first write
    EXPECT_EQ(w[3].at - w[2].at, 14u);
    EXPECT_EQ(w[20].at - w[19].at, 0u);  // the block's last write: the next block follows
    EXPECT_EQ(w[23].at - w[22].at, 14u);

    // In programming mode the blocks go out whole again.
    Start({}, &sw);
    ll->PgmModeEn = 1;
    ll->CmdPgm(clAdrs(0), clAdrs(0x12B), *b, 0x0A);
    EXPECT_EQ(wire->WriteSizes(), (std::vector<std::size_t>{5, 14, 242, 14, 30, 1}));
}

// A programmer that takes the data slower than it comes holds the host with
// XOFF and lets it go on with XON; every byte still arrives in order.
TEST_F(Commands, TheProgrammerThrottlesBulkDataWithXoff)
{
    vxsim::Config config;
    config.workPerByte = std::chrono::microseconds(2000);
    config.xoffAbove = 16;
    config.xonAtOrBelow = 4;
    Start(config);
    ll->PgmTime = 2000;
    const auto b = Buffer(0, 0x400, 0, 0x3FF);
    ll->CmdPgm(clAdrs(0), clAdrs(0x3FF), *b, 0x0A);
    EXPECT_GT(wire->Holds(), 0u);
    EXPECT_TRUE(vxsim::FlowControlOnlyWhileProgramming(Log()));
    EXPECT_TRUE(vxsim::NoAnomalies(Log()));
    std::vector<std::uint8_t> want(0x400);
    const_cast<clVXHugeBufIntr&>(*b).GetCode(clAdrs(0), clAdrs(0x3FF), want.data());
    EXPECT_EQ(wire->Programmer().Memory().Read(vxsim::spData, 0, 0x400), want);
}

struct FailCase {
    const char* name;
    vxsim::Fault fault;
    std::function<void(TestLL1&)> run;
    enum { comm, targetErr, targetFail, none } expect;
};

TEST_F(Commands, WrongAnswersAndDeviceFailures)
{
    const auto b = Buffer(0, 0x100, 0, 0xFF);
    const FailCase cases[] = {
        {"X for U", vxsim::Fault::OnCommand(0x03).Answer('X'), [](TestLL1& l) { l.CmdBegin(); }, FailCase::comm},
        {"wrong echo", vxsim::Fault::OnCommand(0x05).WrongEcho(), [](TestLL1& l) { l.CmdGetAdapter(); },
         FailCase::comm},
        {"X as result", vxsim::Fault::OnCommand(0x07).Answer('X'),
         [](TestLL1& l) { l.CmdBlnkChk(clAdrs(0), clAdrs(0xFF), 0x07); }, FailCase::comm},
        {"not blank", vxsim::Fault::OnCommand(0x07).DeviceFailure(),
         [](TestLL1& l) { l.CmdBlnkChk(clAdrs(0), clAdrs(0xFF), 0x07); }, FailCase::targetFail},
        {"program block fails", vxsim::Fault::OnCommand(0x0A).DeviceFailure(),
         [&](TestLL1& l) { l.CmdPgm(clAdrs(0), clAdrs(0xFF), *b, 0x0A); }, FailCase::targetFail},
        {"lock bits fail", vxsim::Fault::OnCommand(0x0B).DeviceFailure(),
         [&](TestLL1& l) { l.CmdPgmLock(*b); }, FailCase::targetErr},
        {"erase fails", vxsim::Fault::OnCommand(0x14).DeviceFailure(),
         [](TestLL1& l) { l.CmdErase(clAdrs(0), clAdrs(0xFF), 0x14); }, FailCase::targetErr},
        {"erase answered 40 by device F6", vxsim::Fault::OnCommand(0x14).DeviceFailure(),
         [](TestLL1& l) { l.ChipCode = 0xF6; l.CmdErase(clAdrs(0), clAdrs(0xFF), 0x14); }, FailCase::none},
        {"short reply", vxsim::Fault::OnCommand(0x04).ShortReply(), [](TestLL1& l) { l.CmdGetStatus(); },
         FailCase::comm},
    };
    for (const FailCase& c : cases) {
        vxsim::Config config;
        config.spaces[vxsim::spLockBits] = {0, 3, 0xFF};
        config.faults = {c.fault};
        Start(config);
        ll->EraseTime = 1000;
        switch (c.expect) {
        case FailCase::comm:
            EXPECT_THROW(c.run(*ll), clExcptType<clVXCommExpt>) << c.name;
            EXPECT_EQ(ll->DevFail, 0u) << c.name;
            break;
        case FailCase::targetErr:
            EXPECT_THROW(c.run(*ll), clExcptType<clVXTargetErr>) << c.name;
            EXPECT_EQ(ll->DevFail, 1u) << c.name;
            break;
        case FailCase::targetFail:
            EXPECT_THROW(c.run(*ll), clExcptType<clVXTargetFail>) << c.name;
            EXPECT_EQ(ll->DevFail, 1u) << c.name;
            break;
        case FailCase::none:
            EXPECT_NO_THROW(c.run(*ll)) << c.name;
            EXPECT_EQ(ll->DevFail, 0u) << c.name;
            break;
        }
    }
}

// A reply with one byte too many succeeds; the byte then breaks the next
// reply's echo.
TEST_F(Commands, AStrayByteAfterAReplyFailsTheNextEcho)
{
    vxsim::Config config;
    config.faults = {vxsim::Fault::OnCommand(0x05).StrayByte(0x99)};
    Start(config);
    EXPECT_EQ(ll->CmdGetAdapter(), 0);
    EXPECT_THROW(ll->CmdGetFeature(), clExcptType<clVXCommExpt>);
}

TEST_F(Commands, AStopDuringAProgramBlockTakesEffectOnceItIsProgrammed)
{
    Start();
    ll->PushSeqID(sidPgmData);
    ll->PushProgressOn(0);
    ll->SetProgressPhase(100);
    ll->Answer = [] { return 0; };
    const auto b = Buffer(0, 0x100, 0, 0xFF);
    EXPECT_THROW(ll->CmdPgm(clAdrs(0), clAdrs(0xFF), *b, 0x0A), clExcptType<clXAbort>);
    EXPECT_EQ(wire->Programmer().Memory().Get(vxsim::spData, 0x80), 0x80);  // the block was programmed
    EXPECT_TRUE(vxsim::FlowControlOnlyWhileProgramming(Log()));  // the line was restored first
}

TEST_F(Commands, AnEncryptionTableLongerThanItsLengthByteIsRefused)
{
    Start();
    const std::size_t from = Mark();
    EXPECT_THROW(ll->CmdPgmEnc(*Buffer(0, 256, 0, 255)), clExcptType<clXRange>);
    EXPECT_EQ(Mark(), from);  // nothing was sent
}

}  // namespace
