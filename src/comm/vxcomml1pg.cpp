// The programmer's protocol: programming of every space, the fast path from
// the programmer's image memory, and verify.

#include "cladrs.h"
#include "clerrmngr.h"
#include "clexpt.h"
#include "vexabuff.h"
#include "vxcommdll.h"
#include "vxcommer.h"
#include "vxcommex.h"
#include "vxcomml1.h"
#include "vxcomml1ops.h"

using namespace l1;

namespace {

// FastPgmSize counts in units of this many bytes: a size of 2 admits ranges up to 65536 bytes.
constexpr std::uint32_t imageUnit = 32768;

// The operations below only read the caller's buffer; the byte image takes
// its lock for reading through operations that are not const.
clHugeBuffer<unsigned char>& Reading(const clVXHugeBufIntr& buf) { return const_cast<clVXHugeBufIntr&>(buf); }

}  // namespace

// The result depends on the space: spaces 3, 4 and 6 return the buffer's own checksum, space 1 the
// one the device gave or 0 if none was asked for, and lock bits and the encryption table return 0.
std::uint16_t clVXCommLL1::Program(const clVXHugeBufIntr& buf)
{
    switch (buf.GetSpaceId()) {
    case 1:
        return ProgramData(buf);
    case 3:
    case 4:
    case 6:
        return ProgramSpace(buf);
    case 5:
        return ProgramLockBits(buf);
    case 2:
        return ProgramEncTable(buf);
    default:
        VX_THROW(clXRange());  // the space cannot be programmed
    }
}

// A value from the options wins over the PgmPulse that SetupDevice took from the database. An
// option of 0 wins too, and SendPulse then sends nothing.
std::uint16_t clVXCommLL1::PulseValue() const
{
    std::int32_t v = 0;
    return GetFpgm(v) ? static_cast<std::uint16_t>(v) : PgmPulse;
}

// The pulse travels as a page value, which modePulse then takes up. This overwrites the page, so
// callers must set the real page afterwards.
void clVXCommLL1::SendPulse(std::uint16_t pulse)
{
    if (pulse == 0)
        return;
    CmdSetPage(pulse);
    CmdSetMode(modePulse);
}

void clVXCommLL1::SendVpp()
{
    std::int32_t vpp = 0;
    if (!GetVpp(vpp))
        return;
    // Only 5 and 1275 have a command; another value sends nothing.
    if (vpp == 5)
        CmdSetMode(modeVpp5);
    else if (vpp == 1275)
        CmdSetMode(modeVpp1275);
}

// The pulse has to go first, because it uses the page that the next line sets for the block.
void clVXCommLL1::SendPgmOptions(std::uint16_t pulse, const clAdrs& first)
{
    SendPulse(pulse);
    CmdSetPage(first.GetHiWord());
    if (IsQuickPulse())
        CmdSetMode(modeQuickPulse);
    SendVpp();
}

void clVXCommLL1::SetPgmMode()
{
    CmdSetMode(modeProgram);
    PgmModeEn = 1;
}

// Sends the range in aligned blocks of at most 2048 bytes, repeating algorithm, pulse, page and
// options before each one. The returned sum comes from the buffer and proves nothing about the
// device.
std::uint16_t clVXCommLL1::ProgramSpace(const clVXHugeBufIntr& buf)
{
    const std::uint32_t block = BlockLength(2048, buf);
    const clAdrs first = buf.GetCmdStartAdrs();
    const clAdrs last = buf.GetCmdStopAdrs();
    const std::uint16_t sum = buf.ChkSum(first, last);
    // These defaults serve space 4, which therefore shares its sequence id with the main space.
    std::uint8_t code = 0x18;
    int sid = sidPgmData;
    if (buf.GetSpaceId() == 3) {
        code = 0x15;
        sid = sidPgmConfig;
    } else if (buf.GetSpaceId() == 6) {
        code = 0x1E;
        sid = sidPgmSpace6;
    }
    PushProgressOn(0);
    PushSeqID(sid);
    const std::uint16_t pulse = PulseValue();
    const std::uint32_t whole = (last - first) + 1;
    SplitInit(first, last);
    clAdrs a, b;
    while (SplitNext(a, b, block)) {
        BlockPhase(a, b, whole);
        CmdSetAlg();
        SendPgmOptions(pulse, a);
        CmdPgm(a, b, buf, code);
    }
    PopSeqID();
    PopProgress();
    return sum;
}

std::uint16_t clVXCommLL1::ProgramLockBits(const clVXHugeBufIntr& buf)
{
    PushProgressOn(0);
    PushSeqID(sidPgmLock);
    SetProgressPhase(100.0);
    CmdSetAlg();
    CmdPgmLock(buf);
    PopSeqID();
    PopProgress();
    return 0;
}

std::uint16_t clVXCommLL1::ProgramEncTable(const clVXHugeBufIntr& buf)
{
    PushProgressOn(0);
    // Shares the id of the lock bits, so the epilog reports a failure of either as ceSecurity.
    PushSeqID(sidPgmLock);
    SetProgressPhase(100.0);
    CmdSetAlg();
    CmdPgmEnc(buf);
    PopSeqID();
    PopProgress();
    return 0;
}

// Programs the main space from the programmer's image memory if that still holds this data, else
// block by block from the buffer. Afterwards the device's checksum is compared with the buffer's,
// unless verify is off or the algorithm is the one with sectors.
std::uint16_t clVXCommLL1::ProgramData(const clVXHugeBufIntr& buf)
{
    const clAdrs first = buf.GetCmdStartAdrs();
    const clAdrs last = buf.GetCmdStopAdrs();
    const std::uint32_t block = AlgId == algSectors ? 64 : BlockLength(2048, buf);
    // Asked before anything is pushed or sent, so a cancel can simply return. A range ending at
    // 0x1DFF passes without the question, one ending at 0x1E00 does not.
    if (AlgId == algSectors && last.GetLinear() > bootLimit &&
        Ask(cePgmAboveBoot, errWarning, optCancel | optYes) == resCancel)
        return 0;
    PushProgressOn(0);
    PushSeqID(sidPgmData);
    const std::uint16_t pulse = PulseValue();
    // Has to run before the branch: it clears FastPgmEn when the image no longer fits this
    // request.
    ValidateFastPgm(buf);
    if (FastPgmEn && !IsNoFst()) {
        SetProgressPhase(100.0);
        CmdSetAlg();
        SetPgmMode();
        SendPulse(pulse);
        CmdSetPage(first.GetHiWord());
        if (IsQuickPulse())
            CmdSetMode(modeQuickPulse);
        // modeFastFirst takes the last page value as the first page, so that page is sent again
        // right before it. The page of the last address follows and stays in force for the
        // command.
        CmdSetPage(first.GetHiWord());
        CmdSetMode(modeFastFirst);
        CmdSetPage(last.GetHiWord());
        SendVpp();
        PushSeqID(sidFastPgm);
        CmdFastPgm(first, last);
        PopSeqID();
    } else {
        CmdSetMode(modeBlocks);
        const std::uint32_t whole = (last - first) + 1;
        SplitInit(first, last);
        clAdrs a, b;
        while (SplitNext(a, b, block)) {
            BlockPhase(a, b, whole);
            CmdSetAlg();
            SetPgmMode();
            SendPgmOptions(pulse, a);
            CmdPgm(a, b, buf, 0x0A);
        }
        // Reached only after every block went through. With the range saved below, it lets the
        // next call try the image memory.
        FastPgmEn = 1;
    }
    PopProgress();
    PopSeqID();
    PgmModeEn = 0;
    LastPgmStart = first;
    LastPgmStop = last;

    if (IsNoVfy() || AlgId == algSectors)
        return 0;
    // Progress says "Verifying" for the checksum alone, however it ends.
    ProgressSeqID = seqVerify;
    std::uint16_t device = 0;
    try {
        device = ChkSum(buf);
    } catch (...) {
        ProgressSeqID = 0;
        throw;
    }
    ProgressSeqID = 0;
    if (buf.ChkSum(first, last) != device) {
        static_cast<void>(Ask(ceFinalVerify, errNote, optAbort));
        VX_THROW(clVXTargetFail());  // reported here: the epilog adds nothing
    }
    return device;
}

// The sequence id matters: Read sees it, keeps progress off and leaves FastPgmEn alone. Under
// another id Read would clear the very flag being validated.
void clVXCommLL1::ReadFastPgmBlock(clVXHugeBufIntr& buf)
{
    PushSeqID(sidFastPgmRead);
    CmdSetMode(modeImage);
    Read(buf);
    CmdSetMode(modeNormal);
    PopSeqID();
}

// The image counts from 0 while the buffer uses device addresses, so the n bytes at `from` are
// copied to address `at` before the comparison. n must be at least 1.
bool clVXCommLL1::ImageMatches(const clVXHugeBufIntr& buf, std::uint32_t at, const clAdrs& from, std::uint32_t n)
{
    clVXHugeBuffer image(nullptr, "ValidateFastPgm");
    clVXHugeBuffer mine(nullptr, "Temporary");
    for (clVXHugeBuffer* b : {&image, &mine}) {
        if (!b->SetParams(n, clAdrs(at)))
            VX_THROW(clXAlloc());
        b->SetSpaceId(1);
        // A few bytes of the image: the device's alignment (which may
        // exceed a read block) does not apply to them.
        b->SetBlkAlignment(1);
    }
    ReadFastPgmBlock(image);
    Reading(buf).CopyTo(from, from + (n - 1), clAdrs(at), mine);
    clAdrs diff;
    return image.CmpBuffer(clAdrs(at), clAdrs(at + n - 1), mine, diff) != 0;
}

// Can only clear FastPgmEn, never set it. The range must equal that of the last programming, fit
// the image memory and, with a size of 1, keep one high address word; only then are bytes read
// back.
void clVXCommLL1::ValidateFastPgm(const clVXHugeBufIntr& buf)
{
    if (!FastPgmEn)
        return;
    const clAdrs first = buf.GetCmdStartAdrs();
    const clAdrs last = buf.GetCmdStopAdrs();
    const std::uint32_t n = (last - first) + 1;
    const bool same = first == LastPgmStart && last == LastPgmStop;
    const bool onePage = FastPgmSize != 1 || first.GetHiWord() == last.GetHiWord();
    const bool fits = n <= FastPgmSize * imageUnit;
    bool held = same && onePage && fits;
    // Up to eight bytes are compared in full. Longer ranges are sampled at both ends: for 256
    // bytes, image offsets 0 to 3 and 252 to 255.
    if (held && n <= 8)
        held = ImageMatches(buf, 0, first, n);
    else if (held)
        held = ImageMatches(buf, 0, first, 4) && ImageMatches(buf, n - 4, last - 3, 4);
    if (!held)
        FastPgmEn = 0;
}

// Goes on after a difference, so that the user hears of each one, and throws only at the end. An
// abort answer stops it at once.
void clVXCommLL1::Verify(const clVXHugeBufIntr& buf)
{
    std::uint8_t code = 0;
    int sid = 0;
    if (!ReadCommand(buf.GetSpaceId(), code, sid))
        VX_THROW(clXRange());  // the space cannot be verified
    const std::uint32_t block = BlockLength(1024, buf);
    PushProgressOn(0);
    PushSeqID(sidVerify);
    bool ok = true;
    const bool sectors = AlgId == algSectors && buf.GetSpaceId() == 1;
    clAdrs first = buf.GetCmdStartAdrs();
    clAdrs last = buf.GetCmdStopAdrs();
    if (sectors) {
        // CRCs are taken over whole sectors, so the range widens to their bounds: 0x0410 to 0x0900
        // becomes 0x0400 to 0x0BFF.
        first = clAdrs(first.GetLinear() & sectorWindow);
        last = clAdrs(last.GetLinear() | sectorMask);
    }
    const bool fast = AlgId != algSectors && FastRead();
    const std::uint32_t whole = (last - first) + 1;
    clHugeBuffer<unsigned char> device("VfyData");
    try {
        if (fast)
            ReadSpeedUp();
        SplitInit(first, last);
        clAdrs a, b;
        while (SplitNext(a, b, block)) {
            BlockPhase(a, b, whole);
            if (!device.SetParams((b - a) + 1, a))
                VX_THROW(clXAlloc());
            BlockStart(a);
            if (sectors) {
                // The call stands before `&& ok`; the other way round, the first bad sector would
                // keep later ones from being checked.
                ok = VerifySector(buf, a, b) && ok;
                continue;
            }
            CmdRead(a, b, device, code);
            Wait(50);
            ok = VerifyBytes(buf, device, a, b) && ok;
        }
    } catch (...) {
        // Both ends leave the read speed before the exception goes on, also when the switch itself
        // failed.
        if (fast)
            ReadSpeedBack();
        throw;
    }
    if (fast)
        ReadSpeedDown();
    if (!ok) {
        DevFail = 1;
        VX_THROW(clVXTargetFail());  // every difference has been told
    }
    PopSeqID();
    PopProgress();
}

bool clVXCommLL1::VerifySector(const clVXHugeBufIntr& buf, const clAdrs& a, const clAdrs& b)
{
    const std::uint32_t device = CmdChkSum32(a, b);
    const std::uint32_t mine = Reading(buf).CalcCRC32(a, b);
    if (device == mine)
        return true;
    // The report names the sector by number: start address 0x0800 gives 2.
    clVXCommSectVfyErr report(GetPrcssId(), static_cast<unsigned char>(a.GetLinear() / 1024), device, mine);
    if ((GetCommErrMngr() << report) == resAbort)
        VX_THROW(clXAbort());
    return false;
}

// CmpBuffer yields the first difference from the cursor on; the walk resumes one byte behind it
// until the rest of the block agrees.
bool clVXCommLL1::VerifyBytes(const clVXHugeBufIntr& buf, clHugeBuffer<unsigned char>& device, const clAdrs& a,
                              const clAdrs& b)
{
    bool ok = true;
    for (clAdrs cursor = a; cursor <= b;) {
        clAdrs d;
        if (device.CmpBuffer(cursor, b, buf, d))
            break;
        unsigned char got = 0;
        unsigned char want = 0;
        device.GetCode(d, d, &got);
        Reading(buf).GetCode(d, d, &want);
        clVXCommVrfErr report(GetPrcssId(), d, got, want);
        if ((GetCommErrMngr() << report) == resAbort)
            VX_THROW(clXAbort());
        ok = false;
        // A difference in the last byte ends the walk without forming an address beyond b.
        if (d == b)
            break;
        cursor = d + 1;
    }
    return ok;
}
