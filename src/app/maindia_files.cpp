// The Open and Save commands of the main dialog: a data file into the
// current space or a project, and the Save button of the current page.

#include <QPushButton>

#include "clexpt.h"
#include "maindia.h"
#include "prjdlg.h"
#include "prjtrial.h"
#include "sbasedlg.h"
#include "vexabuff.h"
#include "vexaopts.h"
#include "vxerr.h"
#include "vxerrmngr.h"
#include "vxreg.h"

namespace {

constexpr std::uint16_t kFillFailedStr = 7;  // "Buffer initialization has failed."
constexpr int kFillUnchanged = 1;

}  // namespace

void MainDia::CmOpen()
{
    clSpcBaseDlg* page = GetCurSpcDlg();
    if (Closing || !page)
        return;
    const int space = page->GetSpaceNo();
    // The page's own buffer: the security page's block is not its buffer's.
    clVXHugeBuffer* buf = page->GetBuf();
    EnableButtons(0);
    SetStatusColour(kStatusBusy);
    const int lastFill = page->GetLastFill();
    OpState.Result(opOpen);
    TvexaOpenDlg dlg(this, page->SetupLoadDlg(), lastFill, page->IsSubRange(),
                     space >= 1 ? page->GetName(256) : QString(), GetHelp());
    const int result = RunGuardedOp(
        [&] {
            if (dlg.exec() != QDialog::Accepted)
                return;
            const int type = dlg.GetFileType();
            if (type == ftProject && !QuerySaveProject())
                return;
            const int fill = dlg.GetFill();
            // A project brings its own buffers: only a data file is read
            // into a buffer filled first.
            if (type != ftProject && fill != kFillUnchanged && buf && buf->GetLength() != 0) {
                const auto fillFailed = [this] {
                    clVexaErr report(GetPrcssId(), kFillFailedStr, errError, optOk);
                    (void)(ErrMngr << report);
                };
                try {
                    buf->Fill(buf->GetStartAdrs(), buf->GetStartAdrs() + (buf->GetLength() - 1),
                              static_cast<unsigned char>(fill));
                } catch (const clExcptType<clXSize>&) {
                    fillFailed();
                } catch (const clExcptType<clXConstructor>&) {
                    fillFailed();
                } catch (const clExcptType<clXAlloc>&) {
                    fillFailed();
                }
            }
            const QString file = dlg.GetFileName();
            if (type == ftProject) {
                // The pages may be built anew for the project's device.
                page = nullptr;
                if (OpenProject(file)) {
                    RegSetString("Settings", "lastPrj", file);
                    ClearModified();
                }
            } else if (type == ftBinary) {
                (void)page->LoadBin(file);
            } else {
                (void)page->LoadHex(file, type);
            }
            if (page)
                page->SetLastFill(static_cast<std::uint8_t>(fill));
            EvRefFileChanged();
        },
        FailHooks());
    if (page)
        page->SetLoadFilterIdx(dlg.GetFilterIndex());
    if (result != opReady)
        OpState.Result(result);
    EnableButtons(1);
    EvBufferChanged();
    OpState.Result(opIdle);
    SetStatusColour(kStatusReady);
    Progress(0, "Ready");
    FocusBttn(OpenBttn);
}

bool MainDia::OpenProject(const QString& path)
{
    // The project on screen goes only for one that reads whole.
    if (const std::optional<std::uint16_t> fault = TryProjectFile(path)) {
        clVexaErr report(GetPrcssId(), *fault, errError, optOk);
        (void)(ErrMngr << report);
        return false;
    }
    return LoadProject(path);
}

void MainDia::CmSave()
{
    if (Closing)
        return;
    EnableButtons(0);
    SetStatusColour(kStatusBusy);
    OpState.Result(opSave);
    const int result = RunGuardedOp(
        [&] {
            if (clSpcBaseDlg* page = GetCurSpcDlg())
                page->SaveAs();
        },
        FailHooks());
    if (result != opReady)
        OpState.Result(result);
    EnableButtons(1);
    OpState.Result(opIdle);
    SetStatusColour(kStatusReady);
    Progress(0, "Ready");
    FocusBttn(SaveBttn);
}
