#include "spcsteps.h"

std::vector<SpcStep> PlanProgram(const ProgramSteps& in)
{
    std::vector<SpcStep> steps;
    if (in.autoSigChk && in.sigChkAvail)
        steps.push_back(SpcStep::SigChk);
    // Only the main data space is erased before programming: an erase takes
    // the whole device, which the other spaces' pages must not do unasked.
    if (in.autoErase && in.pageErases && in.eraseAvail && in.spaceNo == 1)
        steps.push_back(SpcStep::Erase);
    if (in.autoBlkChk && in.pageBlnkChks)
        steps.push_back(SpcStep::BlnkChk);
    steps.push_back(SpcStep::Program);
    return steps;
}

std::vector<SpcStep> PlanErase(bool autoSigChk, bool sigChkAvail)
{
    std::vector<SpcStep> steps;
    if (autoSigChk && sigChkAvail)
        steps.push_back(SpcStep::SigChk);
    steps.push_back(SpcStep::Erase);
    return steps;
}
