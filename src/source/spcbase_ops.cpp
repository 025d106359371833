// The page interface of the space pages: the device operations with their
// automatic steps, the dump window, and what a page tells the main dialog
// about its buffer.

#include <QEventLoop>
#include <QHideEvent>
#include <QPointer>
#include <QShowEvent>

#include "dbase32.h"
#include "dumpopt.h"
#include "dumpwnd.h"
#include "sbasedlg.h"
#include "spcaction.h"
#include "spctext.h"
#include "vexabuff.h"
#include "vxassert.h"
#include "vxsrvc.h"

namespace {

// Reference type of a buffer that holds data no file holds.
constexpr std::uint8_t kRefNoFile = 0xFE;

}  // namespace

// Carries out the steps in the order of the list. Nothing here catches a failure, so one that a
// step throws skips all later steps: a failed blank check, for example, programs nothing. The
// order is therefore decided entirely by the planner that built the list.
void clSpcBaseDlg::RunSteps(const std::vector<SpcStep>& steps)
{
    VX_ASSERT(m_pBuf != nullptr);
    clVXComm& comm = m_pService->GetComm();
    for (const SpcStep step : steps) {
        switch (step) {
        case SpcStep::SigChk:
            comm.SigChkSeq();
            break;
        case SpcStep::Erase:
            comm.EraseSeq(*m_pBuf);
            break;
        case SpcStep::BlnkChk:
            comm.BlnkChkSeq(*m_pBuf);
            break;
        case SpcStep::Program:
            Program();
            break;
        }
    }
}

// Joins the project's automatic steps with what the chip's database record allows, turning the
// integer flags into bool. Both are asked for on each call, so a change of device or options
// counts at the next operation. The page's own answers and its space number are left for the
// caller to fill in, as DoProgram does.
ProgramSteps clSpcBaseDlg::DeviceSteps() const
{
    const AutoStepOpts opts = m_pService->GetAutoSteps();
    const clDBChipInfo chip = m_pService->GetDataBase().GetChipInfo(m_pService->GetChipId());
    ProgramSteps in;
    in.autoSigChk = opts.sigChk != 0;
    in.autoErase = opts.erase != 0;
    in.autoBlkChk = opts.blkChk != 0;
    in.sigChkAvail = chip.IsSigChkAvail() != 0;
    in.eraseAvail = chip.IsEraseAvail() != 0;
    return in;
}

void clSpcBaseDlg::DoProgram()
{
    ProgramSteps in = DeviceSteps();
    // The page's answers go into the plan beside the device's, since a page can lack an erase or
    // blank check of its own.
    in.pageErases = IsActionAvail(actErase);
    in.pageBlnkChks = IsActionAvail(actBlnkChk);
    in.spaceNo = GetSpaceNo();
    RunSteps(PlanProgram(in));
}

// Writes the buffer without any automatic step. RunSteps calls it as one step of a plan, so
// planning in here would run the checks twice.
void clSpcBaseDlg::Program()
{
    VX_ASSERT(m_pBuf != nullptr);
    (void)m_pService->GetComm().ProgramSeq(*m_pBuf);
}

void clSpcBaseDlg::Dump(bool flyOver, QWidget** openDump)
{
    VX_ASSERT(m_pBuf != nullptr);
    // Cleared first so that the test after the loop tells of edits made in this window, not of
    // earlier ones.
    if (m_pDmpOpt)
        m_pDmpOpt->DataEdited = false;
    const QString title = "Dump - " + QString::fromLatin1(m_pBuf->GetName());
    // The window blocks the program's other windows while it is open, and
    // its own event loop serves them all meanwhile.
    QPointer<clDumpWindow> wnd = new clDumpWindow(m_pDmpOpt, flyOver, window(), m_pBuf, title);
    wnd->setWindowModality(Qt::WindowModal);
    // The caller can reach the window while the loop below runs; the pointer is set back to null
    // once the window is gone.
    if (openDump)
        *openDump = wnd;
    QEventLoop loop;
    connect(wnd, &clDumpWindow::Closed, &loop, &QEventLoop::quit);
    // The window can also be destroyed without being closed, for instance together with its
    // parent. Without this second connection the loop would then go on with nothing left to end
    // it.
    connect(wnd, &QObject::destroyed, &loop, &QEventLoop::quit);
    wnd->show();
    wnd->activateWindow();
    loop.exec();
    // The QPointer is null if the window was destroyed during the loop, and deleting null does
    // nothing.
    delete wnd.data();
    if (openDump)
        *openDump = nullptr;
    // After an edit the buffer no longer matches its file, so the file name is emptied and the
    // reference marked as data that no file holds.
    if (m_pDmpOpt && m_pDmpOpt->DataEdited) {
        m_pService->SetRefFile(GetSpaceNo(), QString(), kRefNoFile);
        m_pService->PostRefFileChanged();
    }
}

void clSpcBaseDlg::Read()
{
    VX_ASSERT(m_pBuf != nullptr);
    // If the read throws, the reference file and the modified mark stay as they were.
    m_pService->GetComm().ReadSeq(*m_pBuf);
    // Only once the device's bytes are in.
    m_pService->SetRefFile(GetRefBlock(), QString(), kRefNoFile);
    m_bModified = true;
    m_pService->PostRefFileChanged();
}

// Takes the sum through the communication object, whereas GetChkSum further down sums the buffer
// without it.
std::uint32_t clSpcBaseDlg::ChkSum()
{
    VX_ASSERT(m_pBuf != nullptr);
    return m_pService->GetComm().ChkSumSeq(*m_pBuf);
}

void clSpcBaseDlg::Verify()
{
    VX_ASSERT(m_pBuf != nullptr);
    m_pService->GetComm().VerifySeq(*m_pBuf);
}

void clSpcBaseDlg::BlnkChk()
{
    VX_ASSERT(m_pBuf != nullptr);
    m_pService->GetComm().BlnkChkSeq(*m_pBuf);
}

// The automatic erase and blank check options play no part here, as the user asked for the erase
// itself; the signature check alone may come before it.
void clSpcBaseDlg::Erase()
{
    const ProgramSteps in = DeviceSteps();
    RunSteps(PlanErase(in.autoSigChk, in.sigChkAvail));
}

void clSpcBaseDlg::Refresh() { update(); }

void clSpcBaseDlg::TransferOpt(int) {}

// Changes come from two sources: the page's own flag, set by a read for example, and edits noted
// in the dump-option record, which may be null.
bool clSpcBaseDlg::IsModified() const { return m_bModified || (m_pDmpOpt && m_pDmpOpt->DataEdited); }

void clSpcBaseDlg::ClearModified()
{
    m_bModified = false;
    if (m_pDmpOpt) {
        m_pDmpOpt->DataEdited = false;
        m_pDmpOpt->ViewChanged = false;
    }
}

bool clSpcBaseDlg::IsViewModified() const { return m_pDmpOpt && m_pDmpOpt->ViewChanged; }

QString clSpcBaseDlg::GetRefFile() const { return m_pService->GetRefName(GetRefBlock()); }

QString clSpcBaseDlg::GetName(int max) const
{
    if (!m_pBuf)
        return {};
    return QString::fromStdString(CutText(m_pBuf->GetName(), max));
}

bool clSpcBaseDlg::IsBufAvail() const { return m_pBuf && m_pBuf->GetLength() != 0; }

QString clSpcBaseDlg::GetSizeText(int max) const
{
    if (!m_pBuf)
        return {};
    return QString::fromStdString(CutText(SizeText(m_pBuf->GetLength()), max));
}

// Sums the range between the command start and stop addresses, which need not be the whole buffer.
// A missing or empty buffer gives 0 before any address is asked for.
std::uint16_t clSpcBaseDlg::GetChkSum() const
{
    if (!m_pBuf || m_pBuf->GetLength() == 0)
        return 0;
    return m_pBuf->ChkSum(m_pBuf->GetCmdStartAdrs(), m_pBuf->GetCmdStopAdrs());
}

int clSpcBaseDlg::GetHelpCtxFor(const QWidget* w) const { return w && isAncestorOf(w) ? GetHelpCtx() : 0; }

// Remembers which child had the focus, so that showEvent can give it back when the page is shown
// again. If the focus is not inside the page, the child remembered earlier is kept.
void clSpcBaseDlg::hideEvent(QHideEvent* e)
{
    QWidget* focus = focusWidget();
    if (focus && isAncestorOf(focus))
        m_hLastFocus = focus;
    QWidget::hideEvent(e);
}

void clSpcBaseDlg::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_hLastFocus)
        m_hLastFocus->setFocus();
}
