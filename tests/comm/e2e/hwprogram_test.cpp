// Programming and verify against the simulated programmer: every space, the
// options before each block, the fast path from the programmer's image
// memory and what clears it, device failures with their one report,
// differences found by verify, and stops in the middle.

#include "e2e/hwfixture.h"

#include <algorithm>

#include "vxcommer.h"
#include "vxcommex.h"

namespace {

using Cfg = vxsim::Config;

constexpr std::uint16_t mcu87C51 = 61;    // algorithm 0x19, pulse 5, lock bits, encryption table
constexpr std::uint16_t eprom010 = 10;    // 128 KB EPROM
constexpr std::uint16_t pcd3755 = 43;     // a second area (space 4)
constexpr std::uint16_t w78erd2 = 56;     // a boot area (space 6)
constexpr std::uint16_t p89c51rap = 172;  // configuration bytes (space 3)
constexpr std::uint16_t at89s51 = 164;
constexpr std::uint16_t lpc932 = 212;     // algorithm 88: pages of 64, sectors checked by CRC

// The transcript index of the first byte of the n-th (from 1) packet of
// this command and first parameter.
std::size_t PacketStart(const vxsim::Transcript& log, int command, int param, int nth = 1)
{
    // The count falls only on a full match, since it stands last in the condition; a negative
    // parameter matches any. With nth 2 the first match leaves 1 and the second leaves 0, and the
    // start of that one is returned.
    for (const vxsim::Packet& p : log.Packets())
        if (p.machine == vxsim::Machine::Firmware && p.command == command && p.bytes.size() > 1 &&
            (param < 0 || p.bytes[1] == param) && --nth == 0)
            return p.first;
    ADD_FAILURE() << "no such packet " << command;
    return log.Bytes().size();
}

std::string CaseName(std::uint16_t code, int space, std::size_t index)
{
    return "device" + std::to_string(code) + "_space" + std::to_string(space) + "_" + std::to_string(index);
}

}  // namespace

struct PgmCase {
    std::uint16_t code;
    int space;
    std::uint32_t last = 0;  // of the command range from the buffer's start; 0 the whole buffer
};

class HwProgramSpace : public HwTest, public testing::WithParamInterface<PgmCase> {};

// Programs a pattern into one memory space and compares the simulated cells with the buffer
// directly, apart from the object's own verify, so that an error common to programming and verify
// still shows.
TEST_P(HwProgramSpace, ProgramsTheDeviceAndVerifiesIt)
{
    const PgmCase& c = GetParam();
    Start(c.code);
    auto buf = Buffer(c.space);
    Pattern(*buf, 0x21);
    if (c.last)
        buf->SetCmdAddresses(buf->GetStartAdrs(), clAdrs(c.last));
    const std::uint16_t result = comm->ProgramSeq(*buf);
    const std::vector<std::uint8_t> cells = Cells(c.space);
    const std::vector<std::uint8_t> want = Bytes(*buf);
    ASSERT_GE(cells.size(), want.size());
    EXPECT_EQ(std::vector<std::uint8_t>(cells.begin(), cells.begin() + want.size()), want);
    const std::uint16_t sum = buf->ChkSum(buf->GetCmdStartAdrs(), buf->GetCmdStopAdrs());
    // Only the main space ends with the checksum of the device; the sectors
    // of algorithm 88 are checked by verify alone.
    const bool finalVerify = c.space == 1 && c.code != lpc932;
    // Spaces 3, 4 and 6 return the buffer's sum though no checksum is asked of the device; spaces
    // 2 and 5 and algorithm 88 return 0.
    EXPECT_EQ(result, c.space == 2 || c.space == 5 || c.code == lpc932 ? 0 : sum);
    // Counted before the verify below, which for the sectors of algorithm 88 sends 0x08 too.
    EXPECT_EQ(PacketsOf(0x08).size(), finalVerify ? 1u : 0u);
    if (c.space != 2 && c.space != 5)
        comm->VerifySeq(*buf);
    EXPECT_TRUE(Shown().empty());
    ExpectCleanWire();
}

INSTANTIATE_TEST_SUITE_P(Spaces, HwProgramSpace,
                         testing::Values(PgmCase{mcu87C51, 1}, PgmCase{mcu87C51, 2}, PgmCase{mcu87C51, 5},
                                         PgmCase{p89c51rap, 3}, PgmCase{pcd3755, 4}, PgmCase{w78erd2, 6},
                                         PgmCase{lpc932, 1, 0x3FF}),
                         [](const auto& i) { return CaseName(i.param.code, i.param.space, i.index); });

TEST_F(HwTest, EveryProgrammedBlockCarriesTheOptions)
{
    Start(mcu87C51, {"/VPP:1275", "/QUICKPULSE"});
    auto buf = Buffer(1);
    Pattern(*buf, 1);
    buf->SetCmdAddresses(clAdrs(0), clAdrs(0xFF));
    comm->ProgramSeq(*buf);
    const vxsim::Transcript log = Log();
    // The four bytes after 0A or 08 are the first and the last address, high byte first, so 00 00
    // 00 FF is 0 to FFh; ?*256 stands for the data of the block, whatever its value.
    EXPECT_TRUE(vxsim::Exchange(log, PacketStart(log, 0x13, 0x08),
                                "> 13 08 55 | 01 19 55 | 13 09 55 | 0D 05 55 | 13 0B 55 | 0D 00 55 | 13 0C 55 | 13 0D 55"
                                "> 0A 00 00 00 FF ?*256 55 < 30"
                                "> 01 19 55 | 0D 00 55 | 08 00 00 00 FF 55 < 08 ? ?"));

    // The pulse of the switch replaces the device's; 0 sends none.
    Start(eprom010, {"/FPGM:0"});
    buf = Buffer(1);
    Pattern(*buf, 2);
    buf->SetCmdAddresses(clAdrs(0xFF00), clAdrs(0x100FF));
    comm->ProgramSeq(*buf);
    const vxsim::Transcript log2 = Log();
    // The addresses on the wire have 16 bits, so the range is split at 10000h: FF00h to 100FFh
    // goes as FF00 to FFFF after 0D 00 and as 0000 to 00FF after 0D 01. The checksums are taken in
    // the same two parts.
    EXPECT_TRUE(vxsim::Exchange(log2, PacketStart(log2, 0x13, 0x08),
                                "> 13 08 55 | 01 0A 55 | 13 09 55 | 0D 00 55 | 0A FF 00 FF FF ?*256 55 < 30"
                                "> 01 0A 55 | 13 09 55 | 0D 01 55 | 0A 00 00 00 FF ?*256 55 < 30"
                                "> 01 0A 55 | 0D 00 55 | 08 FF 00 FF FF 55 < 08 ? ?"
                                "> 01 0A 55 | 0D 01 55 | 08 00 00 00 FF 55 < 08 ? ?"));
    ExpectCleanWire();
}

// A range that is already in the image memory is programmed by command 0x17, which carries the
// addresses but no data. The buffer is bound to the object here, and after an edit the data itself
// is sent again.
TEST_F(HwTest, TheSecondProgrammingOfTheSameRangeComesFromTheImageMemory)
{
    Start(mcu87C51, {}, [](Cfg& cfg) { cfg.identity = "VEXA "; });
    auto buf = Buffer(1, true);
    Pattern(*buf, 3);
    buf->SetCmdAddresses(clAdrs(0), clAdrs(0xFF));
    comm->ProgramSeq(*buf);
    const std::uint16_t again = comm->ProgramSeq(*buf);
    EXPECT_EQ(again, buf->ChkSum(clAdrs(0), clAdrs(0xFF)));
    const vxsim::Transcript log = Log();
    // Before the fast path the first and the last four bytes of the range are read for the check
    // of the image, 0 to 3 and FCh to FFh, each between 13 01 and 13 00.
    EXPECT_TRUE(vxsim::Exchange(log, PacketStart(log, 0x13, 0x01),
                                "> 13 01 55 | 01 19 55 | 0D 00 55 | 09 00 00 00 03 55 < 09 ?*4 > 13 00 55"
                                "> 13 01 55 | 01 19 55 | 0D 00 55 | 09 00 FC 00 FF 55 < 09 ?*4 > 13 00 55"
                                "> 01 19 55 | 13 09 55 | 0D 05 55 | 13 0B 55 | 0D 00 55 | 0D 00 55 | 13 0E 55 | 0D 00 55"
                                "> 17 00 00 00 FF 55 < 30"
                                "> 01 19 55 | 0D 00 55 | 08 00 00 00 FF 55 < 08 ? ?"));
    EXPECT_EQ(PacketsOf(0x0A).size(), 1u);

    // Edits of the bound buffer reach the device with the next programming.
    unsigned char b = 0;
    buf->GetCode(clAdrs(0x10), clAdrs(0x10), &b);
    // Both edits only clear bits, which an EPROM cell can take without an erase: with seed 3 the
    // byte at 10h goes from 73h to 03h.
    buf->Modify(clAdrs(0x10), static_cast<unsigned char>(b & 0x0F));
    buf->Fill(clAdrs(0x20), clAdrs(0x2F), 0x00);
    comm->ProgramSeq(*buf);
    EXPECT_EQ(PacketsOf(0x0A).size(), 2u);
    // Still the one from before the edits, so the third programming did not use the image.
    EXPECT_EQ(PacketsOf(0x17).size(), 1u);
    const std::vector<std::uint8_t> cells = Cells(1);
    EXPECT_EQ(cells[0x10], b & 0x0F);
    EXPECT_EQ(std::vector<std::uint8_t>(cells.begin() + 0x20, cells.begin() + 0x30), std::vector<std::uint8_t>(16, 0));
    EXPECT_TRUE(Shown().empty());
    ExpectCleanWire();
}

TEST_F(HwTest, AShortRangeIsCheckedByteForByteAndNoFastSwitchNeverTakesThePath)
{
    Start(mcu87C51, {}, [](Cfg& cfg) { cfg.identity = "VEXA "; });
    auto buf = Buffer(1);
    Pattern(*buf, 4);
    buf->SetCmdAddresses(clAdrs(0), clAdrs(5));
    comm->ProgramSeq(*buf);
    comm->ProgramSeq(*buf);
    const std::vector<vxsim::Packet> reads = PacketsOf(0x09);
    // Six bytes are read in one piece, 0 to 5, where two samples of four would overlap at 2 and 3.
    // The check is the last read in the log because the final verify uses 0x08.
    EXPECT_EQ(reads.back().bytes, (std::vector<std::uint8_t>{0x09, 0x00, 0x00, 0x00, 0x05, 0x55}));
    EXPECT_EQ(PacketsOf(0x17).size(), 1u);

    Start(mcu87C51, {"/NOFST"}, [](Cfg& cfg) { cfg.identity = "VEXA "; });
    // The buffer is not bound, so it can be used again with the object that Start has just made;
    // the counts of the new programmer begin at zero.
    comm->ProgramSeq(*buf);
    comm->ProgramSeq(*buf);
    EXPECT_TRUE(PacketsOf(0x17).empty());
    EXPECT_EQ(PacketsOf(0x0A).size(), 2u);
}

// Each case lets one programming command fail in the device and expects a single report, one
// status request (0x04) and a connection that stays up.
TEST_F(HwTest, DeviceFailuresOfProgrammingAreReportedOnceByTheEpilog)
{
    struct Case {
        std::uint16_t code;
        int space;
        std::uint8_t command;
        std::uint32_t first, last;
        unsigned report;
        const char* text;  // null: the table's
    } cases[] = {
        {eprom010, 1, 0x0A, 0x10000, 0x100FF, cePgmData, "Programming data error at 10000h."},
        {p89c51rap, 3, 0x15, 0, 1, cePgmData, "Programming data error at 0000h."},
        {w78erd2, 6, 0x1E, 0x100, 0x1FF, cePgmData, "Programming data error at 0100h."},
        {mcu87C51, 5, 0x0B, 0, 2, ceSecurity, nullptr},
    };
    for (const Case& c : cases) {
        NewScript();
        Start(c.code, {}, [&](Cfg& cfg) { cfg.faults = {vxsim::Fault::OnCommand(c.command).DeviceFailure()}; });
        auto buf = Buffer(c.space);
        Pattern(*buf, 5);
        // The range starts at the block that fails, and the text gives its address in full: the
        // first case shows 10000h, though the wire carries only 0000 after selecting the upper 64
        // KB.
        buf->SetCmdAddresses(clAdrs(c.first), clAdrs(c.last));
        try {
            comm->ProgramSeq(*buf);
            ADD_FAILURE() << "no device failure";
        } catch (clExcptType<clVXTargetFail>&) {
            // Only the lock bits (0x0B) raise the target error; the data commands raise the target
            // failure.
            EXPECT_NE(c.command, 0x0B);
        } catch (clExcptType<clVXTargetErr>&) {
            EXPECT_EQ(c.command, 0x0B);
        }
        ASSERT_EQ(ShownNumbers(), std::vector<unsigned>{c.report}) << c.code;
        if (c.text) {
            EXPECT_EQ(Shown()[0].Text.value_or(""), c.text);
        }
        EXPECT_EQ(PacketsOf(0x04).size(), 1u);
        EXPECT_EQ(comm->GetProtocol(), 1);
    }
}

TEST_F(HwTest, AFastProgrammingThatFailsIsReportedAsAProgrammingError)
{
    Start(mcu87C51, {}, [](Cfg& cfg) { cfg.identity = "VEXA "; });
    auto buf = Buffer(1);
    Pattern(*buf, 13);
    buf->SetCmdAddresses(clAdrs(0), clAdrs(0xFF));
    comm->ProgramSeq(*buf);
    sim->AddFault(vxsim::Fault::OnCommand(0x17).DeviceFailure());
    // The second programming takes the fast path and so meets the fault on 0x17; the first sent
    // its data with 0x0A.
    EXPECT_THROW(comm->ProgramSeq(*buf), clExcptType<clVXTargetFail>);
    EXPECT_EQ(ShownNumbers(), std::vector<unsigned>{cePgmData});
    EXPECT_EQ(PacketsOf(0x04).size(), 1u);
}

TEST_F(HwTest, VerifyTellsEveryDifferenceAndFailsAtTheEnd)
{
    Start(mcu87C51);
    auto buf = Buffer(1);
    Pattern(*buf, 6);
    // The device gets the pattern before the buffer is edited, so just the three bytes below
    // differ; the pattern has no zero there, at 410h for example it has 7Ah.
    SetCells(1, 0, Bytes(*buf));
    for (std::uint32_t a : {0x410u, 0x411u, 0x7FFu})
        buf->Modify(clAdrs(a), 0x00);
    // One answer for each difference; the verify goes on after each and fails once the range is
    // done.
    for (int i = 0; i < 3; ++i)
        script->Answer(resOk);
    EXPECT_THROW(comm->VerifySeq(*buf), clExcptType<clVXTargetFail>);
    ASSERT_EQ(ShownNumbers(), (std::vector<unsigned>{ceVerifyAt, ceVerifyAt, ceVerifyAt}));
    char text[160];
    std::snprintf(text, sizeof text, "Data verify has failed at address 0410h\nDevice value: %02Xh\nBuffer value: 00h\nContinue ?",
                  Cells(1)[0x410]);
    EXPECT_EQ(Shown()[0].Text.value_or(""), text);
    EXPECT_EQ(PacketsOf(0x04).size(), 1u) << "the epilog asks the status and adds no report";

    NewScript();
    script->Answer(resAbort);
    EXPECT_THROW(comm->VerifySeq(*buf), clExcptType<clXAbort>);
    EXPECT_EQ(ShownNumbers(), std::vector<unsigned>{ceVerifyAt});
    EXPECT_EQ(comm->GetProtocol(), 1);
    ExpectCleanWire();
}

TEST_F(HwTest, VerifyOfSectorsComparesTheirSignatures)
{
    Start(lpc932);
    auto buf = Buffer(1);
    Pattern(*buf, 7);
    SetCells(1, 0, Bytes(*buf));
    // The range is widened to whole sectors of 400h bytes: 100h to 200h lies in the first, so 0 to
    // 3FFh is asked for.
    buf->SetCmdAddresses(clAdrs(0x100), clAdrs(0x200));
    comm->VerifySeq(*buf);
    ASSERT_EQ(PacketsOf(0x08).size(), 1u);
    EXPECT_EQ(PacketsOf(0x08)[0].bytes, (std::vector<std::uint8_t>{0x08, 0x00, 0x00, 0x03, 0xFF, 0x55}));
    EXPECT_TRUE(Shown().empty());

    buf->Modify(clAdrs(0x123), 0x00);
    EXPECT_THROW(comm->VerifySeq(*buf), clExcptType<clVXTargetFail>);
    EXPECT_EQ(ShownNumbers(), std::vector<unsigned>{ceSectVerify});
    ExpectCleanWire();
}

TEST_F(HwTest, AFinalVerifyThatDiffersIsReportedByItselfOnly)
{
    Start(mcu87C51);
    auto buf = Buffer(1);
    Pattern(*buf, 8);
    buf->SetCmdAddresses(clAdrs(0), clAdrs(0xFF));
    bool edited = false;
    // The buffer changes while the device's checksum is taken.
    comm->OnProgress = [&] {
        // The label marks the time when the data is in the device but not yet compared; the flag
        // keeps the edit to a single progress report.
        if (!edited && comm->Seen.back().text == "Verifying") {
            edited = true;
            buf->Modify(clAdrs(0), 0x12);
        }
    };
    EXPECT_THROW(comm->ProgramSeq(*buf), clExcptType<clVXTargetFail>);
    EXPECT_TRUE(edited);
    EXPECT_EQ(ShownNumbers(), std::vector<unsigned>{ceFinalVerify});
    // The host finds this difference itself, so the programmer's status is not asked.
    EXPECT_TRUE(PacketsOf(0x04).empty());
}

TEST_F(HwTest, AStopDuringTheFinalVerifyLeavesTheLabelsOfLaterOperationsAlone)
{
    Start(mcu87C51);
    auto buf = Buffer(1);
    Pattern(*buf, 8);
    buf->SetCmdAddresses(clAdrs(0), clAdrs(0xFF));
    comm->OnProgress = [&] {
        // StopAt is an index into Seen, and SIZE_MAX means no stop. The present report is the last
        // in Seen, hence the size less one; the test for SIZE_MAX keeps the first choice.
        if (comm->Seen.back().text == "Verifying" && comm->StopAt == SIZE_MAX)
            comm->StopAt = comm->Seen.size() - 1;
    };
    EXPECT_THROW(comm->ProgramSeq(*buf), clExcptType<clXAbort>);
    comm->OnProgress = nullptr;
    comm->StopAt = SIZE_MAX;
    comm->Seen.clear();
    comm->ReadSeq(*buf);
    ASSERT_FALSE(comm->Seen.empty());
    for (const Progress& p : comm->Seen)
        EXPECT_EQ(p.text, "Reading");
}

// A block alignment above the read block (1024) still programs in blocks of
// 2048; the check of the image memory before the next programming reads a
// few bytes, which no alignment concerns.
TEST_F(HwTest, AnAlignmentAboveTheReadBlockProgramsAgainAndAgain)
{
    for (const std::uint16_t alignment : {1025, 2048}) {
        SCOPED_TRACE(alignment);
        Start(mcu87C51);
        auto buf = Buffer(1, true);
        buf->SetBlkAlignment(alignment);
        Pattern(*buf, 13);
        buf->SetCmdAddresses(clAdrs(0), clAdrs(0x07FF));
        const std::uint16_t sum = buf->ChkSum(clAdrs(0), clAdrs(0x07FF));
        EXPECT_EQ(comm->ProgramSeq(*buf), sum);
        EXPECT_EQ(comm->ProgramSeq(*buf), sum);
        EXPECT_EQ(PacketsOf(0x17).size(), 1u) << "the second came from the image memory";
        // After the edit the data has to be sent again; a fast programming would leave the old 30h
        // at address 5.
        buf->Modify(clAdrs(5), 0x00);
        EXPECT_EQ(comm->ProgramSeq(*buf), buf->ChkSum(clAdrs(0), clAdrs(0x07FF)));
        const std::vector<std::uint8_t> cells = Cells(1);
        ASSERT_GE(cells.size(), 0x800u);
        EXPECT_EQ(std::vector<std::uint8_t>(cells.begin(), cells.begin() + 0x800), Bytes(*buf));
        EXPECT_TRUE(Shown().empty());
    }
}

TEST_F(HwTest, ProgrammingAboveTheBootLoaderAsksFirst)
{
    Start(lpc932);
    auto buf = Buffer(1);
    Pattern(*buf, 9);
    buf->SetCmdAddresses(clAdrs(0x1C00), clAdrs(0x1E00));
    script->Answer(resCancel);
    // Both runs return 0, the cancelled one and, for algorithm 88, the completed one, so the count
    // of 0x0A packets is what tells them apart.
    EXPECT_EQ(comm->ProgramSeq(*buf), 0);
    EXPECT_EQ(ShownNumbers(), std::vector<unsigned>{cePgmAboveBoot});
    EXPECT_TRUE(PacketsOf(0x0A).empty());

    NewScript();
    script->Answer(resYes);
    EXPECT_EQ(comm->ProgramSeq(*buf), 0);
    // 1C00h to 1E00h is 513 bytes: eight blocks of 64 and one byte in a ninth.
    EXPECT_EQ(PacketsOf(0x0A).size(), 9u) << "blocks of 64";
    EXPECT_TRUE(PacketsOf(0x08).empty()) << "no final verify";
    ExpectCleanWire();
}

TEST_F(HwTest, AStopDuringBlockProgrammingCompletesTheBlock)
{
    Start(mcu87C51);
    auto buf = Buffer(1);
    Pattern(*buf, 10);
    comm->OnProgress = [&] {
        // Stops at the first report above 0 percent, which falls within the first block: the
        // checks below find one 0x0A packet and 2048 programmed cells.
        if (comm->Seen.back().percent > 0 && comm->StopAt == SIZE_MAX)
            comm->StopAt = comm->Seen.size() - 1;
    };
    EXPECT_THROW(comm->ProgramSeq(*buf), clExcptType<clXAbort>);
    EXPECT_EQ(PacketsOf(0x0A).size(), 1u);
    const std::vector<std::uint8_t> cells = Cells(1);
    const std::vector<std::uint8_t> want = Bytes(*buf);
    EXPECT_TRUE(std::equal(want.begin(), want.begin() + 0x800, cells.begin())) << "the first block is whole";
    EXPECT_EQ(std::vector<std::uint8_t>(cells.begin() + 0x800, cells.end()), std::vector<std::uint8_t>(0x800, 0xFF));

    // The programmer is still in step with the host.
    comm->OnProgress = nullptr;
    comm->StopAt = SIZE_MAX;
    comm->ReadSeq(*buf);
    EXPECT_TRUE(Shown().empty());
    ExpectCleanWire();
}

TEST_F(HwTest, AStopDuringFastProgrammingEndsAtOnce)
{
    Start(mcu87C51, {}, [](Cfg& cfg) { cfg.identity = "VEXA "; });
    auto buf = Buffer(1);
    Pattern(*buf, 11);
    buf->SetCmdAddresses(clAdrs(0), clAdrs(0xFF));
    comm->ProgramSeq(*buf);
    comm->Seen.clear();
    // Seen is empty again, so index 0 is the first report of the second programming; without the
    // clearing that index would already lie behind.
    comm->StopAt = 0;
    EXPECT_THROW(comm->ProgramSeq(*buf), clExcptType<clXAbort>);
    // The fast command had gone out before the stop; the checksum below then shows that the
    // programmer still answers.
    EXPECT_EQ(PacketsOf(0x17).size(), 1u);
    comm->StopAt = SIZE_MAX;
    EXPECT_EQ(comm->ChkSumSeq(*buf), buf->ChkSum(clAdrs(0), clAdrs(0xFF)));
}

// Fills the waits of blank check, erase and programming with busy marks: each wait must still end
// with its answer, and the device must hold the data.
TEST_F(HwTest, ExcessiveBusyMarksNeverEndAWait)
{
    Start(at89s51, {}, [](Cfg& cfg) { cfg.busyMarks = vxsim::BusyMarks::Excessive; });
    auto buf = Buffer(1);
    comm->BlnkChkSeq(*buf);
    comm->EraseSeq(*buf);
    Pattern(*buf, 12);
    comm->ProgramSeq(*buf);
    EXPECT_EQ(std::vector<std::uint8_t>(Cells(1)), Bytes(*buf));
    std::size_t marks = 0;
    const vxsim::Transcript log = Log();
    // Makes sure that the marks were really sent; with few of them the test would prove nothing.
    for (const vxsim::ByteRecord& r : log.Bytes())
        marks += (r.flags & vxsim::kBusy) ? 1 : 0;
    EXPECT_GT(marks, 40u);
    EXPECT_TRUE(Shown().empty());
    for (const Progress& p : comm->Seen)
        EXPECT_LE(p.percent, 100u);
    ExpectCleanWire();
}
