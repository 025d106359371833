// Reading operations against the simulated programmer: read, blank check,
// signature check, erase and checksum of every space and algorithm branch of
// the shipped devices, their device failures, and failures of the line.

#include "e2e/hwfixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>

#include "testsupport/faultsim.h"
#include "testsupport/scratchdir.h"
#include "vxcommer.h"
#include "vxcommex.h"

namespace {

using Cfg = vxsim::Config;

constexpr std::uint16_t mcu87C51 = 61;    // algorithm 25, 4 KB, encryption table
constexpr std::uint16_t eprom010 = 10;    // algorithm 10, 128 KB EPROM
constexpr std::uint16_t pcd3755 = 43;     // algorithm 21, a second area (space 4)
constexpr std::uint16_t w78erd2 = 56;     // algorithm 96, a boot area (space 6)
constexpr std::uint16_t p89c51rap = 172;  // algorithm 55, two configuration bytes
constexpr std::uint16_t at89s51 = 164;    // algorithm 71, three signature bytes
constexpr std::uint16_t at89s8252 = 225;  // algorithm 100, a second area
constexpr std::uint16_t sst89c54 = 194;   // algorithm 94, 128-byte blocks and a boot block
constexpr std::uint16_t lpc932 = 212;     // algorithm 88, 1 KB sectors of 64-byte pages
constexpr std::uint16_t lpc936 = 246;     // its erase failure counts as done

std::vector<std::uint8_t> Noise(std::size_t n, std::uint8_t seed)
{
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(seed ^ (i * 13) ^ (i >> 8));
    return b;
}

// A case's name: the device code, the space and its place in the table.
std::string CaseName(std::uint16_t code, int space, std::size_t index)
{
    return "device" + std::to_string(code) + "_space" + std::to_string(space) + "_" + std::to_string(index);
}

// The erase commands and their modes as "13 12|14 0:0010-004F", from the
// packets of a transcript.
std::string EraseTrace(const vxsim::Transcript& log)
{
    std::string out;
    unsigned page = 0;
    char item[32];
    for (const vxsim::Packet& p : log.Packets()) {
        if (p.machine != vxsim::Machine::Firmware)
            continue;
        const auto& b = p.bytes;
        if (p.command == 0x0D)
            page = b[1];
        if (p.command == 0x13 && b[1] > 5 && b[1] != 15 && b[1] != 16)
            std::snprintf(item, sizeof item, "13 %02X", b[1]);
        else if (p.command == 0x14 || p.command == 0x1C)
            std::snprintf(item, sizeof item, "%02X %X:%02X%02X-%02X%02X", b[0], page, b[1], b[2], b[3], b[4]);
        else
            continue;
        out += (out.empty() ? "" : "|") + std::string(item);
    }
    return out;
}

}  // namespace

struct ReadCase {
    std::uint16_t code;
    int space;
    std::uint32_t first, last;  // the command range
};

class HwReadSpace : public HwTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(HwReadSpace, ReadsTheDeviceIntoTheBuffer)
{
    const ReadCase& c = GetParam();
    Start(c.code);
    auto buf = Buffer(c.space);
    const std::uint32_t start = buf->GetStartAdrs().GetLinear();
    SetCells(c.space, start, Noise(buf->GetLength(), 0x5A));
    buf->SetCmdAddresses(clAdrs(c.first), clAdrs(c.last));
    comm->ReadSeq(*buf);
    const std::vector<std::uint8_t> cells = Cells(c.space);
    EXPECT_EQ(Bytes(*buf), std::vector<std::uint8_t>(cells.begin() + (c.first - start), cells.begin() + (c.last - start) + 1));
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(comm->Seen.empty()) << "the read reports its progress";
    EXPECT_EQ(comm->Seen.back().percent, 100u);
    ExpectCleanWire();
}

INSTANTIATE_TEST_SUITE_P(Spaces, HwReadSpace,
                         testing::Values(ReadCase{mcu87C51, 1, 0, 0xFFF}, ReadCase{eprom010, 1, 0xFC00, 0x103FF},
                                         ReadCase{p89c51rap, 3, 0, 1}, ReadCase{pcd3755, 4, 0, 0x7F},
                                         ReadCase{w78erd2, 6, 0x100, 0x8FF}),
                         [](const auto& i) { return CaseName(i.param.code, i.param.space, i.index); });

TEST_F(HwTest, ReadsAtTheReadSpeedAndBack)
{
    Start(mcu87C51, {"/RDBAUD:57600"});
    auto buf = Buffer(1);
    SetCells(1, 0, Noise(0x1000, 7));
    comm->ReadSeq(*buf);
    EXPECT_EQ(Bytes(*buf), Cells(1));
    // The system information of the connection and of the prolog, and the
    // read itself, each switch there and back.
    std::size_t up = 0, down = 0;
    for (const vxsim::Packet& p : PacketsOf(0x13)) {
        up += p.bytes[1] == 7;
        down += p.bytes[1] == 6;
    }
    EXPECT_EQ(up, 3u);
    EXPECT_EQ(down, 3u);
    ExpectCleanWire();
}

TEST_F(HwTest, AConnectionAtTheReadSpeedSendsNoSwitch)
{
    Start(mcu87C51, {"/SIMBAUD:57600", "/RDBAUD:57600"}, [](Cfg& cfg) { cfg.baseBaud = 57600; });
    auto buf = Buffer(1);
    SetCells(1, 0, Noise(0x1000, 8));
    comm->ReadSeq(*buf);
    EXPECT_EQ(Bytes(*buf), Cells(1));
    for (const vxsim::Packet& p : PacketsOf(0x13))
        EXPECT_TRUE(p.bytes[1] != 6 && p.bytes[1] != 7);
    ExpectCleanWire();
}

// The connection's rate comes back whole after a read at 57600, also above
// 65535 baud.
TEST_F(HwTest, AFastConnectionGetsItsOwnRateBackAfterARead)
{
    Start(mcu87C51, {"/SIMBAUD:115200", "/RDBAUD:57600"}, [](Cfg& cfg) { cfg.baseBaud = 115200; });
    auto buf = Buffer(1);
    buf->SetCmdAddresses(clAdrs(0), clAdrs(0x3FF));
    comm->ReadSeq(*buf);
    comm->ReadSeq(*buf);
    EXPECT_TRUE(sim->WaitUntil([](const vxsim::Engine& e) { return e.Host().outBaud == 115200; }));
    EXPECT_TRUE(Shown().empty());
    ExpectCleanWire();
}

// A block alignment above the read's block length leaves no block to read:
// refused before anything is sent.
TEST_F(HwTest, AnAlignmentAboveTheBlockIsRefused)
{
    Start(mcu87C51);
    auto buf = Buffer(1);
    buf->SetBlkAlignment(2048);
    const std::size_t reads = PacketsOf(0x09).size() + 1;  // and the prolog's
    EXPECT_THROW(comm->ReadSeq(*buf), clExcptType<clXRange>);
    EXPECT_EQ(PacketsOf(0x09).size(), reads);
    EXPECT_EQ(comm->GetProtocol(), 1);
}

struct BlankCase {
    std::uint16_t code;
    int space;
    int command;                  // the command that checks
    std::uint32_t first, last;    // the cells it checks
};

class HwBlankCheck : public HwTest, public testing::WithParamInterface<BlankCase> {};

TEST_P(HwBlankCheck, PassesWhenErasedAndReportsOnceWhenNot)
{
    const BlankCase& c = GetParam();
    Start(c.code);
    auto buf = Buffer(c.space);
    comm->BlnkChkSeq(*buf);
    EXPECT_TRUE(Shown().empty());
    const std::vector<vxsim::Packet> checks = PacketsOf(c.command);
    ASSERT_EQ(checks.size(), 1u);
    const auto& b = checks[0].bytes;
    EXPECT_EQ((b[1] << 8 | b[2]), static_cast<int>(c.first & 0xFFFF));
    EXPECT_EQ((b[3] << 8 | b[4]), static_cast<int>(c.last & 0xFFFF));

    // One cell of the checked ones is programmed.
    const std::uint8_t erased = sim->Inspect([&](const vxsim::Engine& e) { return e.Memory().Layout(c.space).eraseValue; });
    SetCells(c.space, c.last, {static_cast<std::uint8_t>(erased ^ 0x01)});
    EXPECT_THROW(comm->BlnkChkSeq(*buf), clExcptType<clVXTargetFail>);
    EXPECT_EQ(ShownNumbers(), std::vector<unsigned>{ceNotBlank});
    EXPECT_EQ(comm->GetProtocol(), 1);
    ExpectCleanWire();
}

INSTANTIATE_TEST_SUITE_P(
    Algorithms, HwBlankCheck,
    testing::Values(BlankCase{mcu87C51, 1, 0x07, 0, 0xFFF}, BlankCase{pcd3755, 4, 0x1A, 0, 0x7F},
                    BlankCase{p89c51rap, 3, 0x16, 0, 1}, BlankCase{183, 3, 0x16, 0, 2}, BlankCase{34, 3, 0x16, 0, 4},
                    BlankCase{lpc932, 3, 0x16, 0, 10},
                    BlankCase{121, 3, 0x16, 0xFC, 0xFC}, BlankCase{162, 3, 0x16, 0xFC, 0xFC},
                    BlankCase{218, 3, 0x16, 0, 2}, BlankCase{w78erd2, 6, 0x1D, 0, 0}),
    [](const auto& i) { return CaseName(i.param.code, i.param.space, i.index); });

TEST_F(HwTest, BlankCheckWalksEveryPageOfALargeDevice)
{
    Start(eprom010);
    auto buf = Buffer(1);
    comm->BlnkChkSeq(*buf);
    const std::vector<vxsim::Packet> checks = PacketsOf(0x07);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].bytes, (std::vector<std::uint8_t>{0x07, 0x00, 0x00, 0xFF, 0xFF, 0x55}));
    EXPECT_EQ(checks[1].bytes, checks[0].bytes);
    EXPECT_EQ(PacketsOf(0x0D).back().bytes, (std::vector<std::uint8_t>{0x0D, 0x01, 0x55}));
    ExpectCleanWire();
}

TEST_F(HwTest, BlankCheckOfSectorsTakesWholeSectors)
{
    Start(lpc932);
    auto buf = Buffer(1);
    buf->SetCmdAddresses(clAdrs(0x123), clAdrs(0x456));
    comm->BlnkChkSeq(*buf);
    const std::vector<vxsim::Packet> checks = PacketsOf(0x07);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].bytes, (std::vector<std::uint8_t>{0x07, 0x00, 0x00, 0x03, 0xFF, 0x55}));
    EXPECT_EQ(checks[1].bytes, (std::vector<std::uint8_t>{0x07, 0x04, 0x00, 0x07, 0xFF, 0x55}));
    ExpectCleanWire();
}

class HwSignature : public HwTest, public testing::WithParamInterface<std::uint16_t> {};

// The device in the socket carries the signature its data sheet gives.
TEST_P(HwSignature, PassesForTheDeviceOfTheDatabase)
{
    Start(GetParam());
    comm->SigChkSeq();
    EXPECT_TRUE(Shown().empty());
    ExpectCleanWire();
}

// Algorithms 71, 81, 85, 86, 90 and 93 read three bytes, with the third by
// algorithm or device code; the others two.
INSTANTIATE_TEST_SUITE_P(Algorithms, HwSignature, testing::Values(164, 166, 198, 199, 200, 218, 221, 168, 181, 61, 172),
                         [](const auto& i) { return "device" + std::to_string(i.param); });

TEST_F(HwTest, SignatureChecksOfTwoAndThreeBytes)
{
    Start(at89s51);
    comm->SigChkSeq();
    EXPECT_EQ(PacketsOf(0x06).at(0).bytes, (std::vector<std::uint8_t>{0x06, 0x00, 0x30, 0x00, 0x32, 0x55}));
    EXPECT_TRUE(Shown().empty());

    // A wrong third byte: the text shows what came and what was expected.
    Start(at89s51, {}, [](Cfg& cfg) { cfg.signature[2] = 0x07; });
    EXPECT_THROW(comm->SigChkSeq(), clExcptType<clVXTargetErr>);
    ASSERT_EQ(ShownNumbers(), std::vector<unsigned>{ceSignature});
    EXPECT_EQ(Shown()[0].Text.value_or(""),
              "Device signature mismatch.\n \nSignature bytes:\nFirst ->       1Eh   Expected  1Eh\n"
              "Second ->  51h   Expected  51h\nThird ->      07h   Expected  06h");

    NewScript();
    Start(mcu87C51);
    comm->SigChkSeq();
    EXPECT_EQ(PacketsOf(0x06).at(0).bytes, (std::vector<std::uint8_t>{0x06, 0x00, 0x30, 0x00, 0x31, 0x55}));
    EXPECT_TRUE(Shown().empty());
    ExpectCleanWire();
}

struct EraseCase {
    std::uint16_t code;
    int space;
    std::uint32_t first, last;       // command range; first > last: the whole buffer
    std::vector<ERR_RESULT> answers;  // to the questions, in order
    std::vector<unsigned> questions;
    std::string trace;
};

class HwErase : public HwTest, public testing::WithParamInterface<EraseCase> {};

TEST_P(HwErase, SendsTheErasesOfItsAlgorithm)
{
    const EraseCase& c = GetParam();
    Start(c.code);
    for (ERR_RESULT a : c.answers)
        script->Answer(a);
    auto buf = Buffer(c.space);
    if (c.first <= c.last)
        buf->SetCmdAddresses(clAdrs(c.first), clAdrs(c.last));
    comm->EraseSeq(*buf);
    EXPECT_EQ(EraseTrace(Log()), c.trace);
    EXPECT_EQ(ShownNumbers(), c.questions);
    ExpectCleanWire();
}

namespace {

// Page erases of 64 and sector erases of 1 KB over first..last, as traced.
std::string Pieces(std::uint32_t first, std::uint32_t last, std::uint32_t n, const char* mode)
{
    std::string out;
    char item[40];
    for (std::uint32_t a = first; a <= last; a += n) {
        const std::uint32_t b = std::min(a + n - 1, last);
        std::snprintf(item, sizeof item, "%s|14 0:%04X-%04X", mode, a, b);
        out += (out.empty() ? "" : "|") + std::string(item);
    }
    return out;
}

const EraseCase eraseCases[] = {
    {at89s51, 1, 1, 0, {}, {}, "14 0:0000-0FFF"},
    {at89s8252, 4, 1, 0, {}, {}, "14 0:0000-1FFF"},
    {p89c51rap, 3, 1, 0, {}, {}, "13 11|14 0:0000-0001"},
    {w78erd2, 6, 1, 0, {}, {}, "1C 0:0000-0FFF"},
    {sst89c54, 1, 1, 0, {resYes, resYes}, {ceWholeChipErase, ceEraseChipBoot}, "14 0:0000-3FFF"},
    {sst89c54, 1, 1, 0, {resYes, resCancel}, {ceWholeChipErase, ceEraseChipBoot}, ""},
    {sst89c54, 1, 1, 0, {resNo}, {ceWholeChipErase}, "13 12|14 0:0000-3FFF"},
    {sst89c54, 1, 0x10, 0x90, {}, {}, "13 13|14 0:0000-007F|13 13|14 0:0080-00FF"},
    {sst89c54, 4, 1, 0, {resYes}, {ceEraseBlockBoot}, "13 12|1C 0:F000-FFFF"},
    {sst89c54, 4, 1, 0, {resCancel}, {ceEraseBlockBoot}, ""},
    {sst89c54, 3, 1, 0, {resYes}, {ceEraseChipBoot}, "14 0:0000-3FFF"},
    {lpc932, 1, 0, 0x7FF, {}, {}, "13 13|14 0:0000-03FF|13 13|14 0:0400-07FF"},
    {lpc932, 1, 0x10, 0xC2F, {}, {},
     Pieces(0x10, 0x3FF, 64, "13 12") + "|" + Pieces(0x400, 0xBFF, 1024, "13 13") + "|" + Pieces(0xC00, 0xC2F, 64, "13 12")},
    {lpc932, 1, 0x1C00, 0x1E00, {resOk}, {ceEraseAboveBoot}, Pieces(0x1C00, 0x1E00, 64, "13 12")},
    {lpc932, 1, 0x1C00, 0x1E00, {resCancel}, {ceEraseAboveBoot}, ""},
    {lpc932, 3, 1, 0, {resYes}, {ceEraseChipBoot}, "14 0:0000-1FFF"},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Algorithms, HwErase, testing::ValuesIn(eraseCases),
                         [](const auto& i) { return CaseName(i.param.code, i.param.space, i.index); });

TEST_F(HwTest, EraseEmptiesTheDeviceAndItsFailureIsReportedOnce)
{
    Start(at89s51);
    SetCells(1, 0, Noise(0x1000, 1));
    auto buf = Buffer(1);
    comm->EraseSeq(*buf);
    EXPECT_EQ(Cells(1), std::vector<std::uint8_t>(0x1000, 0xFF));

    sim->AddFault(vxsim::Fault::OnCommand(0x14).DeviceFailure());
    EXPECT_THROW(comm->EraseSeq(*buf), clExcptType<clVXTargetErr>);
    EXPECT_EQ(ShownNumbers(), std::vector<unsigned>{ceErase});
    EXPECT_EQ(PacketsOf(0x04).size(), 1u);

    // For this one device a failure answer counts as done.
    NewScript();
    Start(lpc936, {}, [](Cfg& cfg) { cfg.faults = {vxsim::Fault::OnCommand(0x14).DeviceFailure()}; });
    buf = Buffer(3);
    comm->EraseSeq(*buf);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(PacketsOf(0x04).empty());
}

TEST_F(HwTest, ChecksumsAddTheBlocksOfEveryPageAndReadTheSmallSpaces)
{
    Start(eprom010);
    SetCells(1, 0, Noise(0x20000, 0x33));
    auto buf = Buffer(1);
    const std::vector<std::uint8_t> cells = Cells(1);
    const auto sum = static_cast<std::uint16_t>(std::accumulate(cells.begin(), cells.end(), 0u));
    EXPECT_EQ(comm->ChkSumSeq(*buf), sum);
    EXPECT_EQ(PacketsOf(0x08).size(), 2u);

    Start(pcd3755);
    SetCells(4, 0, Noise(0x80, 0x44));
    buf = Buffer(4);
    const std::vector<std::uint8_t> second = Cells(4);
    EXPECT_EQ(comm->ChkSumSeq(*buf), static_cast<std::uint16_t>(std::accumulate(second.begin(), second.end(), 0u)));
    EXPECT_TRUE(PacketsOf(0x08).empty());
    EXPECT_EQ(PacketsOf(0x19).size(), 1u);
    ExpectCleanWire();
}

// Under algorithm 88 command 0x08 serves the sector signatures of verify;
// a programmer that answers it with the byte sum gives the checksum.
TEST_F(HwTest, TheChecksumOfSectorsTakesTheByteSumForm)
{
    Start(lpc932, {}, [](Cfg& cfg) { cfg.sum88 = vxsim::Sum88::ByteSum; });
    SetCells(1, 0, Noise(0x2000, 0x66));
    auto buf = Buffer(1);
    const std::vector<std::uint8_t> cells = Cells(1);
    EXPECT_EQ(comm->ChkSumSeq(*buf), static_cast<std::uint16_t>(std::accumulate(cells.begin(), cells.end(), 0u)));
    EXPECT_TRUE(Shown().empty());
    ExpectCleanWire();
}

TEST_F(HwTest, AProgrammerThatFallsSilentMidReadIsAClearFailureAndTheBufferKeepsTheRest)
{
    Start(mcu87C51);
    SetCells(1, 0, Noise(0x1000, 9));
    auto buf = Buffer(1);
    buf->Fill(clAdrs(0), clAdrs(0xFFF), 0xA5);
    // The second block of the read gets no answer (the first 0x09 is the prolog's).
    sim->AddFault(vxsim::Fault::OnCommand(0x09).Nth(4).Silence());
    EXPECT_THROW(comm->ReadSeq(*buf), clExcptType<clVXCommExpt>);
    EXPECT_EQ(ShownNumbers(), std::vector<unsigned>{ceGeneral});
    EXPECT_EQ(comm->IsCommExist(), 0);
    const std::vector<std::uint8_t> got = Bytes(*buf);
    const std::vector<std::uint8_t> cells = Cells(1);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 0x400, cells.begin())) << "the first block is read";
    EXPECT_EQ(std::vector<std::uint8_t>(got.begin() + 0x400, got.end()), std::vector<std::uint8_t>(0xC00, 0xA5));
}

TEST_F(HwTest, AnAbortMidReadAtTheReadSpeedLeavesBothSidesAtOneSpeed)
{
    Start(mcu87C51, {"/RDBAUD:57600"}, [](Cfg& cfg) { cfg.pacing = true; });
    SetCells(1, 0, Noise(0x1000, 2));
    auto buf = Buffer(1);
    bool stopped = false;
    comm->OnProgress = [&] {
        if (comm->Seen.back().percent > 10 && !stopped) {
            stopped = true;
            comm->StopAt = comm->Seen.size() - 1;
        }
    };
    EXPECT_THROW(comm->ReadSeq(*buf), clExcptType<clXAbort>);
    EXPECT_EQ(comm->IsCommExist(), 1);
    comm->OnProgress = nullptr;
    comm->StopAt = SIZE_MAX;
    comm->ReadSeq(*buf);
    EXPECT_EQ(Bytes(*buf), Cells(1));
    EXPECT_TRUE(Shown().empty());
    ExpectCleanWire();
}

// A late byte that comes while the sequence starts is dropped, not taken for
// the answer of its first command.
TEST_F(HwTest, AStrayByteBeforeAPrologIsDropped)
{
    // The stray byte is timed to come between the probe's wait and the prolog.
    Start(mcu87C51, {}, [](Cfg& cfg) { cfg.onTime = true; });
    // After the probe of the sequence and its wait for the boot monitor.
    const vxsim::Fault probe = vxsim::Fault::OnCommand(0x00).Nth(2);
    sim->AddFault(probe.StrayByte(0x30));
    sim->AddFault(probe.Delay(std::chrono::milliseconds(560)));
    auto buf = Buffer(1);
    buf->SetCmdAddresses(clAdrs(0), clAdrs(0xFF));
    comm->ReadSeq(*buf);
    EXPECT_TRUE(Shown().empty());
    const vxsim::Transcript log = Log();
    EXPECT_TRUE(std::any_of(log.Bytes().begin(), log.Bytes().end(),
                            [](const vxsim::ByteRecord& r) { return (r.flags & vxsim::kInjected) != 0; }));
    ExpectCleanWire();
}

TEST_F(HwTest, TheTailOfAnAbortedReadDoesNotDisturbTheNextSequence)
{
    Start(mcu87C51, {}, [](Cfg& cfg) { cfg.pacing = true; });
    auto buf = Buffer(1);
    buf->SetCmdAddresses(clAdrs(0), clAdrs(0x3FF));
    comm->StopAt = 0;  // the first report of the read stops it
    EXPECT_THROW(comm->ReadSeq(*buf), clExcptType<clXAbort>);
    comm->StopAt = SIZE_MAX;
    buf->SetCmdAddresses(clAdrs(0), clAdrs(0xF));
    comm->ReadSeq(*buf);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(vxsim::NoAnomalies(Log()));
}

// A log that cannot be written goes off while the operations run on; the user
// hears of it once, when the operation that lost it ends.
TEST_F(HwTest, ALostLogIsToldOnceAtTheEndOfTheOperation)
{
    ScratchDir dir;
    Start(mcu87C51, {"/COMMLOG:" + (dir.Get() / "run.log").string()});
    auto buf = Buffer(1);
    {
        // A full disk: the log may not grow beyond what it holds.
        const FileSizeLimit full(std::filesystem::file_size(dir.Get() / "run.log"));
        comm->BlnkChkSeq(*buf);
    }
    comm->ChkSumSeq(*buf);
    EXPECT_EQ(ShownNumbers(), std::vector<unsigned>{ceLogStream});
}
