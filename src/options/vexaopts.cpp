/*
 * Fills a group with the project's options: a few general ones, one set repeated for spaces 1 to
 * 6, and the page options. Each is identified by a space number combined with a constant, or by an
 * id its class supplies itself. The order of the calls matters, because options of equal priority
 * are saved in the order they were added.
 */
#include "vexaopts.h"

#include <memory>

#include "cladrs.h"

THBuffOpt::THBuffOpt(clVXComm* comm, std::uint32_t space) : TBscOpt<clVXHugeBuffer>(SpaceOptId(space, spcBuffer), 0)
{
    // The option's value is created with a null pointer and an empty text, so the buffer gets its
    // space and programmer link here, in place.
    clVXHugeBuffer& buffer = GetValue();
    buffer.SetSpaceId(space);
    buffer.SetComm(comm);
    buffer.SetAutoFill(0xFF, 1);
    buffer.SetParams(1, clAdrs(0u));
}

namespace {

template <class Opt, class... Args>
void AddOpt(TBscOptGrp& group, Args&&... args)
{
    // The group takes ownership, and its answer is not passed on to the caller.
    group.Add(std::make_unique<Opt>(std::forward<Args>(args)...));
}

}  // namespace

void AddVexaOptions(TBscOptGrp& group, clVXComm* comm)
{
    AddOpt<TProjDesc>(group);
    AddOpt<TChipID>(group);
    // k serves as the buffer's space and as part of each id, which keeps the 19 options of one
    // space apart from those of the next. All six buffers share the one comm pointer, which is not
    // owned here.
    for (std::uint32_t k = 1; k <= 6; ++k) {
        AddOpt<THBuffOpt>(group, comm, k);
        AddOpt<clRefLoad>(group, SpaceOptId(k, spcRefLoad));
        AddOpt<clRefType>(group, SpaceOptId(k, spcRefType));
        AddOpt<TSpcCLThree>(group, SpaceOptId(k, spcCLThree));
        AddOpt<TSpcCLState>(group, SpaceOptId(k, spcCLState));
        AddOpt<clLastFill>(group, SpaceOptId(k, spcLastFill));
        // The dump-window options, in the order older files hold them.
        AddOpt<TViewModeOpt>(group, SpaceOptId(k, spcViewMode));
        AddOpt<TLineWidthOpt>(group, SpaceOptId(k, spcLineWidth));
        AddOpt<TEndianTypeOpt>(group, SpaceOptId(k, spcEndianType));
        AddOpt<TDumpStartOpt>(group, SpaceOptId(k, spcDumpStart));
        AddOpt<TBinModeOpt>(group, SpaceOptId(k, spcBinMode));
        AddOpt<TCurAdrsOpt>(group, SpaceOptId(k, spcCurAdrs));
        AddOpt<TFindOpt>(group, SpaceOptId(k, spcFind));
        AddOpt<TReplaceOpt>(group, SpaceOptId(k, spcReplace));
        AddOpt<TGotoOpt>(group, SpaceOptId(k, spcGoto));
        AddOpt<TDumpX>(group, SpaceOptId(k, spcDumpX));
        AddOpt<TDumpY>(group, SpaceOptId(k, spcDumpY));
        AddOpt<TDumpW>(group, SpaceOptId(k, spcDumpW));
        AddOpt<TDumpH>(group, SpaceOptId(k, spcDumpH));
    }
    // Space 0 lies outside the loop and gets this option alone.
    AddOpt<clRefLoad>(group, SpaceOptId(0, spcRefLoad));
    // The page options: start and stop addresses of spaces 1, 4 and 6, the
    // encryption box (2), the lock bits (5) and the clock bit (3).
    AddOpt<TStartEdit>(group, SpaceOptId(1, spcPage1));
    AddOpt<TStopEdit>(group, SpaceOptId(1, spcPage2));
    // One class serves all the check boxes; only the id tells them apart, so no pair of space and
    // page may be used twice.
    AddOpt<TChkBxOpt>(group, SpaceOptId(2, spcPage1));
    AddOpt<TChkBxOpt>(group, SpaceOptId(5, spcPage1));
    AddOpt<TChkBxOpt>(group, SpaceOptId(5, spcPage2));
    AddOpt<TChkBxOpt>(group, SpaceOptId(5, spcPage3));
    AddOpt<TStartEdit>(group, SpaceOptId(4, spcPage1));
    AddOpt<TStopEdit>(group, SpaceOptId(4, spcPage2));
    AddOpt<TChkBxOpt>(group, SpaceOptId(3, spcPage2));
    AddOpt<TStartEdit>(group, SpaceOptId(6, spcPage1));
    AddOpt<TStopEdit>(group, SpaceOptId(6, spcPage2));
    AddOpt<TAutoSigChk>(group);
    AddOpt<TAutoErase>(group);
    AddOpt<TAutoBlkChk>(group);
}
