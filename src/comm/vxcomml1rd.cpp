// The programmer's protocol: the operations that leave the device as it is
// or only erase it: blank check, signature check, erase, checksum and read.

#include <cstdio>

#include "cladrs.h"
#include "clerrmngr.h"
#include "clexpt.h"
#include "vexabuff.h"
#include "vxassert.h"
#include "vxcommdll.h"
#include "vxcommer.h"
#include "vxcommex.h"
#include "vxcomml1.h"
#include "vxcomml1ops.h"
#include "vxport.h"

using namespace l1;

namespace {

// cmdErase goes with the main space and, after modeConfigErase, with space 3; cmdEraseSecond
// serves spaces 4 and 6.
constexpr std::uint8_t cmdErase = 0x14;
constexpr std::uint8_t cmdEraseSecond = 0x1C;

// The only read speed besides the connection's.
constexpr std::uint32_t fastReadBaud = 57600;

bool OneOf(std::uint16_t v, std::initializer_list<std::uint16_t> set)
{
    for (const std::uint16_t s : set)
        if (v == s)
            return true;
    return false;
}

}  // namespace

// Read and Verify share this table, so they accept the same spaces. On false, code and sid stay as
// they were, and both callers throw before sending anything.
bool clVXCommLL1::ReadCommand(std::uint32_t space, std::uint8_t& code, int& sid)
{
    switch (space) {
    case 1: code = 0x09; sid = sidReadData; return true;
    case 3: code = 0x16; sid = sidReadConfig; return true;
    case 4: code = 0x19; sid = sidReadSpace4; return true;
    case 6: code = 0x1D; sid = sidReadSpace6; return true;
    default: return false;
    }
}

// Rounds the limit down to a multiple of the alignment: 2048 with an alignment of 48 gives 2016,
// while 1024 with 2048 gives 0 and throws. The alignment is a divisor and must not be 0.
std::uint32_t clVXCommLL1::BlockLength(std::uint32_t most, const clVXHugeBufIntr& buf)
{
    // A block alignment larger than the block leaves no block length at all.
    const std::uint32_t alignment = buf.GetBlkAlignment();
    const std::uint32_t n = most - most % alignment;
    if (n == 0)
        VX_THROW(clXRange());
    return n;
}

// A block's share of the operation in percent: 1024 bytes of 4096 make a phase of 25. The division
// is done in floating point, as integers would give 0.
void clVXCommLL1::BlockPhase(const clAdrs& first, const clAdrs& last, std::uint32_t whole)
{
    SetProgressPhase(static_cast<double>((last - first) + 1) / whole * 100.0);
}

void clVXCommLL1::BlockStart(const clAdrs& first)
{
    CmdSetAlg();
    CmdSetPage(first.GetHiWord());
}

// Any configured read rate other than 57600 counts as no fast read, and the connection's speed
// stays.
bool clVXCommLL1::FastRead() const
{
    std::uint32_t baud = 0;
    return GetReadBaud(baud) && baud == fastReadBaud;
}

// The programmer is told while both sides still run at the old speed; only then does the host
// change. In the other order the command would go out at a speed the programmer is not yet using.
void clVXCommLL1::ReadSpeedUp()
{
    if (SavedLine.BaudRate != fastReadBaud)
        CmdSetMode(modeReadFast);
    SetLineSpeed(fastReadBaud);
}

void clVXCommLL1::ReadSpeedDown()
{
    // This command still travels at 57600 baud, and the host follows afterwards. A connection that
    // already runs at 57600 needs no command in either direction.
    if (SavedLine.BaudRate != fastReadBaud)
        CmdSetMode(modeReadBack);
    SetLineSpeed(SavedLine.BaudRate);
}

// Called from catch blocks that rethrow, so its own failures are swallowed: they must not replace
// the error that led here.
void clVXCommLL1::ReadSpeedBack() noexcept
{
    // After a failure or a stop at the read speed: the programmer may still
    // be sending the rest of its block. Both sides go back to the
    // connection's speed, as far as the line still lets them. The host may
    // not have reached the read speed although the programmer has (its own
    // change failed after the switch command), so it takes it again to be
    // heard.
    try {
        // Throws if the programmer keeps sending past the limit; the attempt to restore the speed
        // is made even then.
        WaitQuiet();
    } catch (...) {
    }
    try {
        SetLineSpeed(fastReadBaud);
        ReadSpeedDown();
    } catch (...) {
        try {
            // If the programmer could not be told, at least the host returns to the connection's
            // speed.
            SetLineSpeed(SavedLine.BaudRate);
        } catch (...) {
        }
    }
}

// Spaces 1 and 4 are checked by a command to the programmer; for 3 and 6 the host reads a few
// cells and compares them itself.
void clVXCommLL1::BlnkChk(const clVXHugeBufIntr& buf)
{
    switch (buf.GetSpaceId()) {
    case 1:
    case 4:
        BlnkChkRange(buf);
        return;
    case 3:
    case 6:
        BlnkChkBytes(buf);
        return;
    default:
        VX_THROW(clXRange());  // the space has no blank check
    }
}

void clVXCommLL1::BlnkChkRange(const clVXHugeBufIntr& buf)
{
    PushProgressOn(0);
    PushSeqID(sidBlnkChk);
    clAdrs first = buf.GetCmdStartAdrs();
    clAdrs last = buf.GetCmdStopAdrs();
    std::uint32_t block = 65536;
    if (AlgId == algSectors) {
        // The algorithm with sectors is checked in whole sectors: 0x0480 to 0x04FF becomes 0x0400
        // to 0x07FF, one block of 1024.
        first = clAdrs(first.GetLinear() & sectorWindow);
        last = clAdrs(last.GetLinear() | sectorMask);
        block = 1024;
    }
    const std::uint8_t code = buf.GetSpaceId() == 1 ? 0x07 : 0x1A;
    const std::uint32_t whole = (last - first) + 1;
    SplitInit(first, last);
    clAdrs a, b;
    while (SplitNext(a, b, block)) {
        BlockPhase(a, b, whole);
        BlockStart(a);
        CmdBlnkChk(a, b, code);
    }
    PopSeqID();
    PopProgress();
}

void clVXCommLL1::BlnkChkBytes(const clVXHugeBufIntr& buf)
{
    PushProgressOn(0);
    PushSeqID(sidBlnkChk);
    // A few fixed cells, by the algorithm, whatever the command range.
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    // Algorithms not listed have just cell 0 checked, as first and last stay 0. For 72 and 97 it
    // is the single cell 0xFC.
    switch (AlgId) {
    case 55: last = 1; break;
    case 68: case 90: last = 2; break;
    case 70: last = 4; break;
    case 88: last = 10; break;
    case 72: case 97: first = last = 0xFC; break;
    default: break;
    }
    const std::uint32_t n = last - first + 1;
    const std::uint32_t whole = (buf.GetCmdStopAdrs() - buf.GetCmdStartAdrs()) + 1;
    SetProgressPhase(static_cast<double>(n) / whole * 100.0);
    clVXHugeBuffer device(nullptr, "BlankCheck");
    clVXHugeBuffer erased(nullptr, "Erased");
    for (clVXHugeBuffer* b : {&device, &erased}) {
        if (!b->SetParams(n, clAdrs(first)))
            VX_THROW(clXAlloc());
        b->SetSpaceId(buf.GetSpaceId());
        b->SetBlkAlignment(buf.GetBlkAlignment());
    }
    // Runs with sidBlnkChk as the caller's id, so Read pushes no progress setting of its own, and
    // it clears FastPgmEn.
    Read(device);
    // CnfgEraseVal is the erase value SetupDevice found for space 3; it is used for space 6 as
    // well.
    erased.Fill(clAdrs(first), clAdrs(last), CnfgEraseVal);
    clAdrs diff;
    if (!device.CmpBuffer(clAdrs(first), clAdrs(last), erased, diff)) {
        // The throw skips PopSeqID on purpose of the epilog: it finds sidBlnkChk still current
        // and, with DevFail set, reports that the device is not blank.
        DevFail = 1;
        VX_THROW(clVXTargetFail());
    }
    PopSeqID();
    PopProgress();
}

// Reads two or three bytes from 0x30 on, depending on the algorithm, and compares them with what
// the database and the tables below expect. The mismatch text is stored before the comparison, so
// it is also set when the signature is right.
void clVXCommLL1::SigChk()
{
    PushProgressOn(0);
    PushSeqID(sidSigChk);
    const bool three = OneOf(AlgId, {71, 80, 81, 85, 86, 90, 93});
    const std::uint32_t n = three ? 3 : 2;
    clHugeBuffer<unsigned char> sig("Signature");
    if (!sig.SetParams(n, clAdrs(0x30)))
        VX_THROW(clXAlloc());
    CmdSetAlg();
    CmdReadBlock(clAdrs(0x30), clAdrs(0x30 + n - 1), sig);
    unsigned char b[3] = {0, 0, 0};
    sig.GetCode(clAdrs(0x30), clAdrs(0x30 + n - 1), b);

    // The vendor's code is shown; any of the known codes is accepted.
    static constexpr unsigned char vendorCode[12] = {0, 0, 0x15, 0x1E, 0x89, 0xDA, 0x58, 0xC5, 0xD5, 0xBF, 0xDA, 0xD5};
    // Used for the text only. The bound keeps a vendor number of 12 or more out of the table and
    // shows 0 instead.
    const unsigned e1 = VndrNo < 12 ? vendorCode[VndrNo] : 0;
    const unsigned e2 = DeviceId & 0xFFu;
    unsigned e3 = 0;
    // The third byte follows from the algorithm, and for 85, 90 and 93 also from the chip:
    // algorithm 85 with chip 0xC8 expects 0xFC. An unlisted chip expects 0 under 85 and 90, but
    // 0xEC under 93.
    switch (AlgId) {
    case 71: case 86: e3 = 6; break;
    case 80: e3 = 5; break;
    case 81: e3 = 7; break;
    case 85:
        e3 = ChipCode == 0xC7 ? 0xFA : ChipCode == 0xC8 ? 0xFC : ChipCode == 0xC9 ? 0xFD : ChipCode == 0xCA ? 0xFE : 0;
        break;
    case 90:
        e3 = ChipCode == 0xDA ? 0x8F : ChipCode == 0xDB ? 0x8C : ChipCode == 0xDC ? 0x8A : ChipCode == 0xDD ? 0x82 : 0;
        break;
    case 93:
        e3 = ChipCode == 0xFD ? 0xF7 : ChipCode == 0xFE ? 0xFB : 0xEC;
        break;
    default:
        break;
    }
    char text[1024];
    if (three)
        std::snprintf(text, sizeof text,
                      "Device signature mismatch.\n \nSignature bytes:\nFirst ->       %.2Xh   Expected  %.2Xh\n"
                      "Second ->  %.2Xh   Expected  %.2Xh\nThird ->      %.2Xh   Expected  %.2Xh",
                      b[0], e1, b[1], e2, b[2], e3);
    else
        std::snprintf(text, sizeof text,
                      "Device signature mismatch.\n \nSignature bytes:\nFirst ->       %.2Xh   Expected  %.Xh\n"
                      "Second ->  %.2Xh   Expected  %.2Xh",
                      b[0], e1, b[1], e2);
    SetSigErrText(text);

    const bool maker = OneOf(b[0], {0x15, 0x89, 0x58, 0xD5, 0xBF, 0xDA, 0x1E, 0xC5});
    if (!maker || b[1] != DeviceId || (three && b[2] != e3)) {
        // sidSigChk stays current through the throw, which makes the epilog raise ceSignature.
        DevFail = 1;
        VX_THROW(clVXTargetErr());
    }
    PopSeqID();
    PopProgress();
}

// The questions differ in what counts as consent: for ceEraseAboveBoot any answer but cancel, for
// the others only yes.
bool clVXCommLL1::Agrees(std::uint16_t question)
{
    switch (question) {
    case ceWholeChipErase:
        return Ask(question, errNote, optYes | optNo) == resYes;
    case ceEraseAboveBoot:
        return Ask(question, errWarning, optCancel | optYes) != resCancel;
    default:
        return Ask(question, errWarning, optCancel | optYes) == resYes;
    }
}

// The total is passed in, not taken from first and last, because EraseSectors may cover one range
// with several calls whose phases must add up to 100.
void clVXCommLL1::EraseBlocks(const clAdrs& first, const clAdrs& last, std::uint32_t block, std::uint8_t mode,
                              std::uint8_t code, std::uint32_t whole)
{
    SplitInit(first, last);
    clAdrs a, b;
    while (SplitNext(a, b, block)) {
        BlockPhase(a, b, whole);
        BlockStart(a);
        CmdSetMode(mode);
        CmdErase(a, b, code);
    }
}

// The order of the branches decides. Space 3 of the listed algorithms comes first, then the
// algorithms with blocks, sectors or a boot area; what is left erases the whole main space.
void clVXCommLL1::Erase(const clVXHugeBufIntr& buf)
{
    PushProgressOn(0);
    PushSeqID(sidErase);
    SetProgressPhase(100.0);
    CmdSetMode(modeEraseSetup);
    CmdSetAlg();
    CmdSetPage(DataStop.GetHiWord());
    const std::uint32_t space = buf.GetSpaceId();
    const clAdrs start = buf.GetCmdStartAdrs();
    const clAdrs stop = buf.GetCmdStopAdrs();
    if (space == 3 && OneOf(AlgId, {55, 68, 70, 72, 90, 97})) {
        CmdSetMode(modeConfigErase);
        CmdErase(start, stop, cmdErase);
    } else if (AlgId == algBlocks && (space == 1 || space == 4)) {
        EraseBlocks128(buf);
    } else if (AlgId == algSectors && space == 1) {
        EraseSectors(buf);
    } else if ((AlgId == algBlocks && space == 3) || AlgId == algSectors) {
        // Also reached by the algorithm with sectors for spaces other than 1, hence the question:
        // the erase covers the whole main space. A refusal erases nothing but still passes through
        // the clean-up below.
        if (Agrees(ceEraseChipBoot))
            CmdErase(DataStart, DataStop, cmdErase);
    } else if (AlgId == algBoot && space == 6) {
        CmdErase(Spc6Start, Spc6Stop, cmdEraseSecond);
    } else {
        // The whole main space, whatever the buffer.
        CmdErase(DataStart, DataStop, cmdErase);
    }
    // Ends the set-up mode sent at the start, also when the user declined.
    CmdSetMode(modeNormal);
    PopSeqID();
    PopProgress();
}

// A buffer that spans its whole area is erased with one command, anything smaller in blocks of 128
// bytes.
void clVXCommLL1::EraseBlocks128(const clVXHugeBufIntr& buf)
{
    const bool main = buf.GetSpaceId() == 1;
    const clAdrs start = buf.GetCmdStartAdrs();
    const clAdrs stop = buf.GetCmdStopAdrs();
    const clAdrs& whole0 = main ? DataStart : Spc4Start;
    const clAdrs& whole1 = main ? DataStop : Spc4Stop;
    const std::uint8_t code = main ? cmdErase : cmdEraseSecond;
    if (start == whole0 && stop == whole1) {
        if (main) {
            // Two questions, three outcomes: yes and yes erases everything, yes and then no erases
            // nothing, and no to the first goes on to the page erase below.
            if (Agrees(ceWholeChipErase)) {
                if (Agrees(ceEraseChipBoot))
                    CmdErase(DataStart, DataStop, cmdErase);
                return;
            }
        } else if (!Agrees(ceEraseBlockBoot)) {
            return;
        }
        // The application part only, or the second area, at once.
        CmdSetMode(modePageErase);
        CmdErase(whole0, whole1, code);
        return;
    }
    // Widens the range to full blocks: 0x0123 to 0x0190 becomes 0x0100 to 0x01FF, two blocks.
    // Neighbouring bytes in those blocks are erased too.
    const clAdrs first(start.GetLinear() & ~0x7Fu);
    const clAdrs last((stop.GetLinear() & ~0x7Fu) + 0x7F);
    if (!main && first.GetLinear() < 0x1F00 && !Agrees(ceEraseBlockBoot))
        return;
    EraseBlocks(first, last, 128, modeSectorErase, code, (last - first) + 1);
}

// Uses the 1 KB erase for sectors the range covers completely and 64-byte pages for ragged ends,
// so the rest of a partly covered sector is kept.
void clVXCommLL1::EraseSectors(const clVXHugeBufIntr& buf)
{
    const std::uint32_t start = buf.GetCmdStartAdrs().GetLinear();
    const std::uint32_t stop = buf.GetCmdStopAdrs().GetLinear();
    if (stop > bootLimit && !Agrees(ceEraseAboveBoot))
        return;
    const std::uint32_t s = start & ~sectorMask;
    const std::uint32_t e = (stop & ~sectorMask) + sectorMask;
    // k is the length in full kilobytes, m the number of sectors touched. For 0x0200 to 0x0BFF, k
    // is 2 and m is 3.
    const auto k = static_cast<std::uint8_t>((stop - start + 1) / 1024);
    const auto m = static_cast<std::uint8_t>((e - s + 1) / 1024);
    const std::uint32_t whole = stop - start + 1;
    const auto pages = [&](std::uint32_t a, std::uint32_t b) {
        EraseBlocks(clAdrs(a), clAdrs(b), 64, modePageErase, cmdErase, whole);
    };
    const auto sectors = [&](std::uint32_t a, std::uint32_t b) {
        EraseBlocks(clAdrs(a), clAdrs(b), 1024, modeSectorErase, cmdErase, whole);
    };
    const bool startOn = start == s;
    const bool stopOn = stop == e;
    // Less than 1 KB cannot fill a sector, so pages do it all.
    if (k == 0) {
        pages(start, stop);
    } else if (startOn && stopOn) {
        sectors(start, stop);
    } else if (startOn) {
        // e - 1023 is where the last sector begins. For 0x0000 to 0x05FF, the sector up to 0x03FF
        // goes at once and 0x0400 to 0x05FF by pages.
        sectors(start, e - 1023 - 1);
        pages(e - 1023, stop);
    } else if (stopOn) {
        // The mirror case: 0x0200 to 0x0BFF gives pages up to 0x03FF, then two sectors from
        // 0x0400.
        pages(start, s + 1023);
        sectors(s + 1024, stop);
    } else if (m < 3) {
        // Two ragged ends in two sectors leave no full one between them: for 0x0100 to 0x0700 the
        // middle would run from 0x0400 to 0x03FF.
        pages(start, stop);
    } else {
        // With three or more sectors the middle is not empty: 0x0100 to 0x0AFF gives pages to
        // 0x03FF, the sector at 0x0400, and pages from 0x0800.
        pages(start, s + 1023);
        sectors(s + 1024, e - 1023 - 1);
        pages(e - 1023, stop);
    }
}

std::uint16_t clVXCommLL1::ChkSum(const clVXHugeBufIntr& buf)
{
    switch (buf.GetSpaceId()) {
    case 1:
        return ChkSumData(buf);
    case 3:
    case 4:
    case 6:
        return ChkSumRead(buf);
    default:
        VX_THROW(clXRange());  // the space has no checksum
    }
}

// The programmer adds up each block of at most 64 KB and the host adds the results. The sum wraps
// at 16 bits, so 0xFFF0 plus 0x0020 gives 0x0010.
std::uint16_t clVXCommLL1::ChkSumData(const clVXHugeBufIntr& buf)
{
    VX_ASSERT(buf.GetSpaceId() == 1);
    PushProgressOn(0);
    PushSeqID(sidChkSum);
    const clAdrs first = buf.GetCmdStartAdrs();
    const clAdrs last = buf.GetCmdStopAdrs();
    const std::uint32_t whole = (last - first) + 1;
    std::uint16_t sum = 0;
    SplitInit(first, last);
    clAdrs a, b;
    while (SplitNext(a, b, 65536)) {
        BlockPhase(a, b, whole);
        BlockStart(a);
        sum = static_cast<std::uint16_t>(sum + CmdChkSum(a, b));
    }
    PopSeqID();
    PopProgress();
    return sum;
}

// No checksum command is used for these spaces: the range is read into a work buffer with the same
// addresses and summed there, which leaves the caller's buffer untouched.
std::uint16_t clVXCommLL1::ChkSumRead(const clVXHugeBufIntr& buf)
{
    PushProgressOn(0);
    PushSeqID(sidChkSum);
    clVXHugeBuffer work(nullptr, "ChkSum");
    if (!work.SetParams(buf.GetLength(), buf.GetStartAdrs()))
        VX_THROW(clXAlloc());
    work.SetSpaceId(buf.GetSpaceId());
    work.SetBlkAlignment(buf.GetBlkAlignment());
    work.SetCmdAddresses(buf.GetCmdStartAdrs(), buf.GetCmdStopAdrs());
    Read(work);
    const std::uint16_t sum = work.ChkSum(buf.GetCmdStartAdrs(), buf.GetCmdStopAdrs());
    PopSeqID();
    PopProgress();
    return sum;
}

void clVXCommLL1::Read(clVXHugeBufIntr& buf)
{
    std::uint8_t code = 0;
    int sid = 0;
    if (!ReadCommand(buf.GetSpaceId(), code, sid))
        VX_THROW(clXRange());  // the space cannot be read
    const std::uint32_t block = BlockLength(1024, buf);
    // Taken before PushSeqID below makes this read the current sequence; the choices about
    // progress and FastPgmEn depend on who called.
    const int caller = CurSeqID.GetValue();
    const bool own = caller == sidSysInfo || caller == sidFastPgmRead;
    // A read of its own, or the operation of a sequence (whose prolog left
    // progress off), reports its progress and can be stopped; inside
    // another operation it reports as that operation does.
    if (own)
        PushProgressOff();
    else if (caller == sidNone || caller == sidProlog)
        PushProgressOn(0);
    // A read asked for from outside ends the fast path. The two internal reads must not: each
    // prolog reads the system information, and clearing the flag there would rule out fast
    // programming for good.
    if (!own)
        FastPgmEn = 0;
    PushSeqID(sid);

    const bool fast = FastRead();
    const clAdrs first = buf.GetCmdStartAdrs();
    const clAdrs last = buf.GetCmdStopAdrs();
    const std::uint32_t whole = (last - first) + 1;
    try {
        // Inside the try, because a switch that fails halfway can leave the two sides at different
        // speeds, which ReadSpeedBack then mends as far as it can.
        if (fast)
            ReadSpeedUp();
        SplitInit(first, last);
        clAdrs a, b;
        while (SplitNext(a, b, block)) {
            BlockPhase(a, b, whole);
            BlockStart(a);
            CmdRead(a, b, buf, code);
            Wait(50);
        }
    } catch (...) {
        if (fast)
            ReadSpeedBack();
        throw;
    }
    if (fast)
        ReadSpeedDown();
    PopSeqID();
    PopProgress();
}
