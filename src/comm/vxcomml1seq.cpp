// Progress and sequence tracking of the programmer's protocol: the step ids,
// progress reporting with its phases, the block splitter and the switch
// queries.

#include <algorithm>
#include <cmath>

#include "clexpt.h"
#include "vxassert.h"
#include "vxcomml1.h"
#include "vxcommsw.h"

namespace {

constexpr std::uint32_t kRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};

// The steps in which a stop waits for the running block to end.
bool IsProgrammingStep(int id)
{
    return id == sidPgmData || id == sidPgmLock || id == sidPgmConfig || id == sidPgmSpace6;
}

}  // namespace

void clBaudCollection::Init()
{
    for (std::uint32_t rate : kRates)
        Entries.emplace_back(rate, rate);
}

int clBaudCollection::FindBaud(std::uint32_t id, std::uint32_t& baud) const
{
    for (const clBasicBaud& e : Entries)
        if (e.GetId() == id) {
            baud = e.GetBaud();
            return 1;
        }
    return 0;
}

void clVXCommLL1::PushSeqID(int id)
{
    SeqIDStack.push_back(CurSeqID);
    CurSeqID.SetValue(id);
}

void clVXCommLL1::PopSeqID()
{
    if (SeqIDStack.empty())
        return;
    CurSeqID = SeqIDStack.back();
    SeqIDStack.pop_back();
}

void clVXCommLL1::PushProgressOn(std::uint32_t start)
{
    PushProgressOn();
    Overall = start;
}

void clVXCommLL1::PushProgressOn()
{
    ProgressFlgStack.push_back(CurProgressFlg);
    CurProgressFlg.SetValue(1);
}

void clVXCommLL1::PushProgressOff()
{
    ProgressFlgStack.push_back(CurProgressFlg);
    CurProgressFlg.SetValue(0);
}

void clVXCommLL1::PopProgress()
{
    if (ProgressFlgStack.empty())
        return;
    CurProgressFlg = ProgressFlgStack.back();
    ProgressFlgStack.pop_back();
}

void clVXCommLL1::SetProgressPhase(double share)
{
    if (CurProgressFlg.GetValue() == 0)
        return;
    PhaseOffset = Overall;
    PhaseScale = share;
}

int clVXCommLL1::ReportProgress(double percent, const clAdrs& address)
{
    if (CurProgressFlg.GetValue() == 0)
        return 1;
    Overall = 0.01 * PhaseScale * percent + PhaseOffset;
    if (std::ceil(Overall) > 100.0)
        Overall = 100.0;
    // A share below 0 (a phase whose transfer has not really begun) shows
    // as 0, never as a wrapped-around number.
    const double shown = std::clamp(std::ceil(Overall), 0.0, 100.0);
    const int answer = CommProgress(static_cast<unsigned char>(shown), address, ProgressSeqID);
    if (answer != 0)
        return answer;
    // A programming step finishes its block first; every other step stops here.
    if (IsProgrammingStep(CurSeqID.GetValue()))
        return 0;
    VX_THROW(clXAbort());
}

void clVXCommLL1::SplitInit(const clAdrs& start, const clAdrs& stop)
{
    VX_ASSERT(start <= stop);
    SplitCur = start;
    SplitStop = stop;
    SplitBlkEn = 1;
}

int clVXCommLL1::SplitNext(clAdrs& blockStart, clAdrs& blockStop, std::uint32_t n)
{
    VX_ASSERT(SplitBlkEn == 1);
    if (n == 0)
        VX_THROW(clXRange());  // a zero length would never get past its first block
    const std::uint32_t curPage = SplitCur.GetHiWord();
    const std::uint32_t curOff = SplitCur.GetLoWord();
    const std::uint32_t stopPage = SplitStop.GetHiWord();
    const std::uint32_t stopOff = SplitStop.GetLoWord();
    blockStart = SplitCur;
    std::uint32_t endOff;
    if (curPage == stopPage) {
        if (stopOff < curOff) {
            SplitBlkEn = 0;
            return 0;
        }
        endOff = stopOff - curOff + 1 > n ? curOff + n - 1 : stopOff;
    } else {
        if (stopPage < curPage) {
            SplitBlkEn = 0;
            return 0;
        }
        endOff = 0x10000 - curOff > n ? curOff + n - 1 : 0xFFFF;
    }
    blockStop = clAdrs(curPage * 0x10000 + endOff);
    if (blockStop.GetLinear() == 0xFFFFFFFF) {
        // The last address of all has no next one; starting over at 0 would
        // never end. What is left of the range is nothing.
        SplitCur = blockStop;
        SplitStop = blockStop - 1;
    } else
        SplitCur = blockStop + 1;
    return 1;
}

bool clVXCommLL1::SwitchGiven(const char* id) const
{
    return CommSwtch && CommSwtch->IsSwtchExist(clSwtchId(id));
}

bool clVXCommLL1::SwitchLong(const char* id, std::int32_t& value) const
{
    return CommSwtch && CommSwtch->SwtchEquLong(clSwtchId(id), value);
}

namespace {

int BaudSwitch(bool given, std::int32_t value, std::uint32_t& baud)
{
    if (!given)
        return 0;
    clBaudCollection table;
    table.Init();
    static_cast<void>(table.FindBaud(static_cast<std::uint32_t>(value), baud));
    return 1;
}

}  // namespace

int clVXCommLL1::GetReadBaud(std::uint32_t& baud) const
{
    std::int32_t value = 0;
    const bool given = SwitchLong(swRdBaud, value);
    return BaudSwitch(given, value, baud);
}

int clVXCommLL1::GetSimBaud(std::uint32_t& baud) const
{
    std::int32_t value = 0;
    const bool given = SwitchLong(swSimBaud, value);
    return BaudSwitch(given, value, baud);
}

int clVXCommLL1::GetFpgm(std::int32_t& value) const { return SwitchLong(swFpgm, value) ? 1 : 0; }
int clVXCommLL1::GetVpp(std::int32_t& value) const { return SwitchLong(swVpp, value) ? 1 : 0; }
int clVXCommLL1::IsNoFb() const { return SwitchGiven(swNoFb) ? 1 : 0; }
int clVXCommLL1::IsQuickPulse() const { return SwitchGiven(swQuickPulse) ? 1 : 0; }
int clVXCommLL1::IsNoFst() const { return SwitchGiven(swNoFst) ? 1 : 0; }
int clVXCommLL1::IsNoVfy() const { return SwitchGiven(swNoVfy) ? 1 : 0; }
int clVXCommLL1::IsIgnoreAdp() const { return SwitchGiven(swIgnoreAdp) ? 1 : 0; }
int clVXCommLL1::IsDelaySmallBuf() const { return SwitchGiven(swDelaySmallBuf) ? 1 : 0; }
