/*
 * Carries out an operation over the checked entries of a list, in list order, reaching the spaces
 * and the device through interfaces. Offering is the common filter, so a device action is
 * available exactly when at least one checked space offers it. Checksums are added up, target
 * failures of a verify are gathered into one flag, and check states travel to and from the option
 * server by option block.
 */
#include "spcallrun.h"

#include "clexpt.h"
#include "spcaction.h"
#include "srvutil.h"
#include "vexaopts.h"
#include "vxcommex.h"

namespace {

// Room for 30 characters with the terminator.
constexpr int kEntryTextMax = 30;

}  // namespace

// A single & marks the shortcut key in a tab label and is dropped; a doubled one stands for a
// literal &. So "&Data" becomes "Data" and "R&&D" becomes "R&D". The cut to 29 characters comes
// afterwards, so dropped marks use up no room.
std::string AllEntryText(const std::string& tabText)
{
    std::string text;
    for (std::size_t i = 0; i < tabText.size(); ++i) {
        if (tabText[i] == '&') {
            if (i + 1 < tabText.size() && tabText[i + 1] == '&')
                text += tabText[++i];
            continue;
        }
        text += tabText[i];
    }
    return text.substr(0, kEntryTextMax - 1);
}

clSpcAllRun::clSpcAllRun(std::vector<clCheckListItem>& items, std::function<clAllSpace*(std::size_t)> spaceOf)
    : Items(items), SpaceOf(std::move(spaceOf))
{
}

// A checked entry with no space, or whose space does not offer the action, is passed over
// silently. The list is complete before the caller starts its first operation.
std::vector<clAllSpace*> clSpcAllRun::Offering(int action)
{
    std::vector<clAllSpace*> spaces;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (!Items[i].IsChecked())
            continue;
        clAllSpace* space = SpaceOf(i);
        if (space && space->IsActionAvail(action))
            spaces.push_back(space);
    }
    return spaces;
}

bool clSpcAllRun::IsActionAvail(int action)
{
    switch (action) {
    case actSettings:
    case actOpen:
    case actSave: return true;
    case actProgram:
    case actRead:
    case actChkSum:
    case actVerify:
    case actBlnkChk:
    case actErase: return !Offering(action).empty();
    default: return false;
    }
}

// The order matters: the signature check comes before anything that changes the device, and the
// blank check sees the result of the erase. An exception from a step ends the sequence, so a check
// that throws keeps the later spaces from being programmed.
void clSpcAllRun::DoProgram(const ProgramSteps& opts, clAllDevice& device)
{
    bool anyChecked = false;
    for (const clCheckListItem& item : Items)
        anyChecked = anyChecked || item.IsChecked();
    if (opts.autoSigChk && anyChecked && opts.sigChkAvail)
        device.SigChk();
    // One checked space that offers an erase is enough, and the erase then covers the whole
    // device, unchecked spaces included.
    if (opts.autoErase && IsActionAvail(actErase))
        device.EraseAll();
    if (opts.autoBlkChk)
        for (clAllSpace* space : Offering(actBlnkChk))
            space->BlnkChk();
    for (clAllSpace* space : Offering(actProgram))
        space->Program();
}

void clSpcAllRun::Read()
{
    for (clAllSpace* space : Offering(actRead))
        space->Read();
}

std::uint16_t clSpcAllRun::ChkSum()
{
    std::uint16_t sum = 0;
    // The sum wraps at 16 bits: 0xFFF0 plus 0x0020 gives 0x0010.
    for (clAllSpace* space : Offering(actChkSum))
        sum = static_cast<std::uint16_t>(sum + space->ChkSum());
    return sum;
}

bool clSpcAllRun::Verify()
{
    bool failed = false;
    for (clAllSpace* space : Offering(actVerify)) {
        // A target failure is noted and the loop goes on to the next space; an exception of
        // another type leaves the loop at once.
        try {
            space->Verify();
        } catch (const clExcptType<clVXTargetFail>&) {
            failed = true;
        }
    }
    return failed;
}

void clSpcAllRun::BlnkChk()
{
    for (clAllSpace* space : Offering(actBlnkChk))
        space->BlnkChk();
}

void clSpcAllRun::Erase()
{
    const std::vector<clAllSpace*> spaces = Offering(actErase);
    if (!spaces.empty())
        spaces.front()->Erase();
}

// Same filter and 16-bit wrap as ChkSum, but the spaces are asked through their GetChkSum.
std::uint16_t clSpcAllRun::GetChkSum()
{
    std::uint16_t sum = 0;
    for (clAllSpace* space : Offering(actChkSum))
        sum = static_cast<std::uint16_t>(sum + space->GetChkSum());
    return sum;
}

void clSpcAllRun::TransferOpt(int direction, clOptSrvInterface& server)
{
    for (clCheckListItem& item : Items) {
        const std::uint32_t block = item.GetData();
        // Block 0 is no memory space's option block, so such an entry has no options to move.
        if (block == 0)
            continue;
        const clID<clVXOptIDType> stateId(SpaceOptId(block, spcCLState));
        const clID<clVXOptIDType> threeId(SpaceOptId(block, spcCLThree));
        TSpcCLState state(SpaceOptId(block, spcCLState));
        TSpcCLThree three(SpaceOptId(block, spcCLThree));
        // Direction 1 copies from the server into the entries and 0 the other way; another value
        // moves nothing.
        if (direction == 1) {
            server.GetData(stateId, state);
            server.GetData(threeId, three);
            item.SetState(static_cast<int>(state.GetValue()));
            item.SetThreeState(three.GetValue());
        } else if (direction == 0) {
            state.GetValue() = static_cast<std::uint32_t>(item.GetState());
            three.GetValue() = item.IsThreeState();
            server.SetData(stateId, state);
            server.SetData(threeId, three);
        }
    }
}
