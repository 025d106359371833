#include "spcsteps.h"

#include <gtest/gtest.h>

namespace {

using S = SpcStep;

ProgramSteps Everything(int space)
{
    ProgramSteps in;
    in.autoSigChk = in.autoErase = in.autoBlkChk = true;
    in.sigChkAvail = in.eraseAvail = in.pageErases = in.pageBlnkChks = true;
    in.spaceNo = space;
    return in;
}

TEST(ProgramSteps, AllStepsInOrderOnTheDataSpace)
{
    EXPECT_EQ(PlanProgram(Everything(1)), (std::vector<S>{S::SigChk, S::Erase, S::BlnkChk, S::Program}));
}

TEST(ProgramSteps, OnlyTheDataSpaceErases)
{
    for (int space : {3, 4, 6})
        EXPECT_EQ(PlanProgram(Everything(space)), (std::vector<S>{S::SigChk, S::BlnkChk, S::Program}))
            << "space " << space;
}

TEST(ProgramSteps, EachConditionDropsItsStep)
{
    ProgramSteps noSig = Everything(1);
    noSig.sigChkAvail = false;
    EXPECT_EQ(PlanProgram(noSig), (std::vector<S>{S::Erase, S::BlnkChk, S::Program}));

    ProgramSteps notErasable = Everything(1);
    notErasable.eraseAvail = false;
    EXPECT_EQ(PlanProgram(notErasable), (std::vector<S>{S::SigChk, S::BlnkChk, S::Program}));

    ProgramSteps pageNoErase = Everything(1);
    pageNoErase.pageErases = false;
    EXPECT_EQ(PlanProgram(pageNoErase), (std::vector<S>{S::SigChk, S::BlnkChk, S::Program}));

    ProgramSteps noBlank = Everything(1);
    noBlank.pageBlnkChks = false;
    EXPECT_EQ(PlanProgram(noBlank), (std::vector<S>{S::SigChk, S::Erase, S::Program}));

    // The defaults of a new project: signature and blank check, no erase.
    ProgramSteps defaults = Everything(1);
    defaults.autoErase = false;
    EXPECT_EQ(PlanProgram(defaults), (std::vector<S>{S::SigChk, S::BlnkChk, S::Program}));
}

TEST(EraseSteps, SignatureCheckOnlyWhenAskedAndAvailable)
{
    EXPECT_EQ(PlanErase(true, true), (std::vector<S>{S::SigChk, S::Erase}));
    EXPECT_EQ(PlanErase(true, false), (std::vector<S>{S::Erase}));
    EXPECT_EQ(PlanErase(false, true), (std::vector<S>{S::Erase}));
}

}  // namespace
