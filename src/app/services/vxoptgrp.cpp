/*
 * Walks the options once per save pass and reports the priority for the next pass.
 */
#include "vxoptgrp.h"

#include "vxsrvc.h"

clVxOptGrp::clVxOptGrp(TResId name) : TBscOptGrp(std::move(name)) {}

clVxOptGrp::~clVxOptGrp() = default;

void clVxOptGrp::SavePass(std::ostream& stream, const clPriority& current, clPriority& next)
{
    if (IsOff()) {
        next.Assign(current);
        return;
    }
    // Equal to current means nothing lower was found yet. With current 5 and candidates 3 and 4,
    // best ends at 4, the highest still below current.
    clPriority best(current);
    for (const auto& option : Children()) {
        if (option->IsOff())
            continue;
        clPriority own;
        option->GetPriority(own);
        if (m_pService != nullptr && own.IsEqual(current))
            m_pService->StepProgress();
        clPriority candidate(current);
        option->SavePass(stream, current, candidate);
        if (candidate.IsLess(current) && (candidate.IsGreater(best) || best.IsEqual(current)))
            best.Assign(candidate);
    }
    next.Assign(best);
}
