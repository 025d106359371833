/*
 * Maps a tab's space number and the device record to a page class, then builds and owns that page.
 * The page receives the buffer and dump-option pointers as they are when Create runs, so both are
 * set beforehand. The tab index belongs to the current page and falls back to -1 whenever that
 * page goes.
 */
#include "spchndlr.h"

#include "dbrecord.h"
#include "dumpopt.h"
#include "spcadrsdlg.h"
#include "spccfgdlg.h"
#include "spcscrtydlg.h"

// Only space 2 looks at recSpace. Space 3 with kind 3 gives CnfgSpec1, while spaces 0 and 5 have
// no case and give None.
SPC_PAGE ChoosePage(int spaceNo, std::uint16_t recSpace, std::uint16_t pageKind)
{
    switch (spaceNo) {
    case 1:
        if (pageKind == 1)
            return SPC_PAGE::Data;
        if (pageKind == 2)
            return SPC_PAGE::DataSpec;
        break;
    case 2:
        // The Security tab shows its page for a record of another space
        // whatever its kind, for a record of its own only with kind 1.
        if (recSpace != 2 || pageKind == 1)
            return SPC_PAGE::Scrty;
        break;
    case 3:
        switch (pageKind) {
        case 1: return SPC_PAGE::Cnfg;
        case 2: return SPC_PAGE::CnfgSpec;
        case 3: return SPC_PAGE::CnfgSpec1;
        case 4: return SPC_PAGE::CnfgSpec2;
        default: break;
        }
        break;
    case 4:
        if (pageKind == 1)
            return SPC_PAGE::Osd;
        break;
    case 6:
        if (pageKind == 1)
            return SPC_PAGE::Boot;
        break;
    default: break;
    }
    return SPC_PAGE::None;
}

// These are defaulted here because the header only declares TDumpOptSet, and unique_ptr needs the
// complete type to delete it.
clSpcHandler::clSpcHandler() = default;
clSpcHandler::clSpcHandler(clSpcHandler&&) noexcept = default;
clSpcHandler& clSpcHandler::operator=(clSpcHandler&&) noexcept = default;
clSpcHandler::~clSpcHandler() = default;

void clSpcHandler::SetDmpOpt(std::unique_ptr<TDumpOptSet> dmpOpt) { DmpOpt = std::move(dmpOpt); }

void clSpcHandler::Create(QWidget* parent, const clDBBuf& rec, clService* service, int spaceNo)
{
    // The old page goes before the choice is made, so a record without a page leaves the handler
    // empty.
    DestroyDlg();
    const SPC_PAGE page = ChoosePage(spaceNo, rec.GetSpace(), rec.GetDlgHndlId());
    if (page != SPC_PAGE::None) {
        if (FindAdrsPageKind(page))
            Dlg = std::make_unique<clSpcAdrsDlg>(service, Buf, DmpOpt.get(), parent, page);
        else if (page == SPC_PAGE::Scrty)
            Dlg = std::make_unique<clSpcScrtyDlg>(service, Buf, DmpOpt.get(), parent);
        else
            Dlg = std::make_unique<clSpcCnfgDlg>(service, Buf, DmpOpt.get(), parent, page);
        Dlg->hide();
    }
}

void clSpcHandler::DestroyDlg()
{
    Dlg.reset();
    TabIdx = -1;
}

void clSpcHandler::SetDlg(std::unique_ptr<clSpcBaseDlg> dlg)
{
    DestroyDlg();
    Dlg = std::move(dlg);
}

void clSpcHandler::SetTabIdx(int idx)
{
    // Keeps the index at -1 for as long as no page is held.
    if (Dlg)
        TabIdx = idx;
}
