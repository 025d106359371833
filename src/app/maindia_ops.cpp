// The main dialog's operation commands: the state machine behind the
// operation buttons, the status line and its colours, the button states in
// each connection state, the connection indicator and Synchronize.

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>

#include "dbase32.h"
#include "maindia.h"
#include "sbasedlg.h"
#include "spcaction.h"
#include "vxbuttons.h"
#include "vexabuff.h"
#include "vxerr.h"
#include "vxfaces.h"
#include "vxerrmngr.h"
#include "vxgauge.h"
#include "vxsound.h"

namespace {

// The connection indicator's picture: a lamp, green for the programmer (or
// no connection), yellow for the demonstration mode asked for, red for the
// fall-back to it.
QIcon IndicatorIcon(int bitmap)
{
    QPixmap lamp(16, 16);
    // A new pixmap has undefined contents, so it is cleared before the lamp is drawn.
    lamp.fill(Qt::transparent);
    QPainter p(&lamp);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(vga::Black));
    p.setBrush(QColor(bitmap == 1152 ? vga::LtYellow : bitmap == 1153 ? vga::LtRed : vga::LtGreen));
    // The half-pixel offsets centre the one-pixel outline on whole pixels, which keeps it crisp
    // under antialiasing.
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(lamp);
}

// Red is in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor FromColorRef(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

// Null means that no button belongs to the id, which SetOpState relies on. EnableOpButtons uses
// the result unchecked, so each control in kOpButtons needs a case here.
QPushButton* MainDia::OpButton(int id) const
{
    switch (id) {
    case ctlSettings: return SettingsBttn;
    case ctlMemory: return MemoryBttn;
    case ctlOpen: return OpenBttn;
    case ctlSave: return SaveBttn;
    case ctlProgram: return ProgramBttn;
    case ctlRead: return ReadBttn;
    case ctlChkSum: return ChkSumBttn;
    case ctlVerify: return VerifyBttn;
    case ctlBlnkChk: return BlnkChkBttn;
    case ctlErase: return EraseBttn;
    default: return nullptr;
    }
}

// The hooks hold this dialog's pointer and must not outlive it. They are returned by value, so a
// caller can clear catchAbort for its own call alone.
OpFailHooks MainDia::FailHooks(bool fallbackOnTargetErr)
{
    OpFailHooks hooks;
    hooks.demoFallback = [this] { ConnectDemo(); };
    hooks.updateIndicator = [this] { UpdateCommIndicator(); };
    hooks.fallbackOnTargetErr = fallbackOnTargetErr;
    return hooks;
}

// Runs as a hook while another failure is being handled, so its own failures end here.
void MainDia::ConnectDemo()
{
    try {
        GetComm().Connect(DemoPortCfg);
    } catch (const clBscExpt&) {
    } catch (const std::exception&) {
    }
}

// Tabs stand in the order of the device's records, not of the spaces, so the page is found by its
// stored tab index. The result is null when there is no tab, and callers must test for that.
clSpcBaseDlg* MainDia::GetCurSpcDlg() const
{
    const int idx = TabCtrl->currentIndex();
    if (idx < 0)
        return nullptr;
    for (const clSpcHandler& h : SpcHandlers)
        if (h.GetDlg() && h.GetTabIdx() == idx)
            return h.GetDlg();
    return nullptr;
}

bool MainDia::IsDeviceErasable()
{
    try {
        return GetDataBase().GetChipInfo(ChipId).IsEraseAvail() != 0;
    } catch (const clBscExpt&) {
        // A failed lookup counts as not erasable, which keeps the Erase button off.
        return false;
    }
}

void MainDia::SetOpState(int code)
{
    const OpShow show = OpState.Set(code);
    // An abort request left from before would otherwise stop the operation now starting.
    if (show.clearAbort)
        GetComm().Abort(false);
    if (show.hideCancel)
        CancelBttn->hide();
    SetStatusColour(FromColorRef(show.colour));
    if (show.setText)
        Progress(0, show.text.c_str());
    // Cancel takes the place of the operation's own button. The position is relative to the
    // button's parent, so Cancel must have the same parent; raise puts it above its neighbours.
    if (QPushButton* button = OpButton(show.cancelAt)) {
        CancelBttn->setGeometry(QRect(button->pos(), button->size()));
        CancelBttn->show();
        CancelBttn->raise();
        CancelBttn->setFocus();
    }
    // Paints at once: the operation that follows runs before control is back in the event loop,
    // where an ordinary update would wait.
    repaint();
}

void MainDia::EnableOpButtons(int enable)
{
    clVxSrvcComm& comm = GetComm();
    const bool connection = ConnectionFlag(comm.GetProtocol(), comm.IsForceDemo() != 0);
    clSpcBaseDlg* page = GetCurSpcDlg();
    const bool erasable = IsDeviceErasable();
    for (const OpButtonRule& rule : kOpButtons) {
        // Without a page no action is allowed.
        const bool allows = page && page->IsActionAvail(rule.action);
        OpButton(rule.ctlId)->setEnabled(OpButtonEnabled(rule, enable != 0, connection, allows, erasable));
    }
    // The pages and the tab bar go off with the buttons, so the user cannot edit or change the
    // page during an operation.
    for (clSpcHandler& h : SpcHandlers)
        if (h.GetDlg())
            h.GetDlg()->setEnabled(enable != 0);
    TabCtrl->setEnabled(enable != 0);
}

void MainDia::UpdateEraseButton()
{
    clVxSrvcComm& comm = GetComm();
    const bool connection = ConnectionFlag(comm.GetProtocol(), comm.IsForceDemo() != 0);
    clSpcBaseDlg* page = GetCurSpcDlg();
    // Entry 8 of the table has to stay the rule for Erase; in another order this button would
    // follow a different rule.
    const OpButtonRule& rule = kOpButtons[8];
    EraseBttn->setEnabled(OpButtonEnabled(rule, ButtonsEnabled != 0, connection,
                                          page && page->IsActionAvail(actErase), IsDeviceErasable()));
}

void MainDia::EnableButtons(int enable)
{
    // Both flags are set before the guarded step because it reads them: UpdateEraseButton uses
    // ButtonsEnabled and UpdateCommIndicator uses SysCmdEnabled. Calls are not counted, so one
    // call with 1 ends any number of calls with 0.
    ButtonsEnabled = enable;
    SysCmdEnabled = enable != 0;
    OpFailHooks hooks = FailHooks();
    hooks.catchAbort = false;
    const int result = RunGuardedOp(
        [&] {
            EnableOpButtons(enable);
            if (enable) {
                UpdateEraseButton();
                TransferSpcOpt(1);
                Gauge->SetProgress(0, nullptr);
                UpdateCommIndicator();
                // The sound depends on the result still held in OpState, so a command must record
                // its result before it enables the buttons and go back to idle only afterwards.
                if (const int sound = OpSound(OpState.Get()))
                    PlayActionSound(sound);
            } else {
                TransferSpcOpt(0);
            }
        },
        hooks);
    if (result != opReady)
        OpState.Result(result);
}

void MainDia::UpdateCommIndicator()
{
    clVxSrvcComm& comm = GetComm();
    const int p = comm.GetProtocol();
    // Follows SysCmdEnabled, so an update in the middle of an operation does not turn the buttons
    // on.
    EnableOpButtons(SysCmdEnabled ? 1 : 0);
    const bool forced = comm.IsForceDemo() != 0;
    QString tip;
    if (p == 1)
        tip = tr("Connected to the programmer");
    else if (p == -2)
        tip = tr("Not connected");
    else if (forced)
        tip = tr("Demonstration mode");
    else
        tip = tr("Off line: no programmer connected") + PortReport;
    ConnIndicator->setToolTip(tip);
    ConnIndicator->setAccessibleName(tip);
    // The tip is renewed on each call, as its text also depends on PortReport; the picture is
    // drawn again only for a new protocol number.
    if (p == ShownProtocol)
        return;
    const int bitmap = IndicatorBitmap(p, forced);
    ConnIndicator->setIcon(IndicatorIcon(bitmap));
    ConnIndicator->setProperty("protocol", p);
    ConnIndicator->setProperty("forcedDemo", forced);
    ConnIndicator->setProperty("bitmap", bitmap);
    ShownProtocol = p;
}

// The device commands: one scheme, the page operation and its extras given.
template <class Op, class After>
void MainDia::RunDeviceCmd(int code, QPushButton* button, Op&& op, After&& afterOp)
{
    if (Closing)
        return;
    // Hidden first, because SetOpState puts Cancel in its place. A hidden widget keeps its
    // geometry, so Cancel still gets the right position and size.
    button->hide();
    EnableButtons(0);
    SetOpState(code);
    // The result is recorded before the next steps, which read it: ShowChkSum in afterOp, and
    // EnableButtons for the sound.
    OpState.Result(RunGuardedOp(
        [&] {
            if (clSpcBaseDlg* page = GetCurSpcDlg())
                op(*page);
        },
        FailHooks()));
    // Runs after a failure too, so an extra must check for itself that the operation delivered
    // something.
    afterOp();
    EnableButtons(1);
    SetOpState(opIdle);
    button->show();
    FocusBttn(button);
}

void MainDia::CmProgram()
{
    RunDeviceCmd(opProgram, ProgramBttn, [](clSpcBaseDlg& p) { p.DoProgram(); }, [] {});
}

// Follows the steps of RunDeviceCmd, with EvBufferChanged put in before the state goes back to
// idle.
void MainDia::CmRead()
{
    if (Closing)
        return;
    // Set before the read, so that one which fails or is aborted part-way also leaves the project
    // marked as modified.
    PrjModified = true;
    ReadBttn->hide();
    EnableButtons(0);
    SetOpState(opRead);
    OpState.Result(RunGuardedOp(
        [&] {
            if (clSpcBaseDlg* page = GetCurSpcDlg())
                page->Read();
        },
        FailHooks()));
    EnableButtons(1);
    EvBufferChanged();
    SetOpState(opIdle);
    ReadBttn->show();
    FocusBttn(ReadBttn);
}

void MainDia::CmChkSum()
{
    // Stays false when there is no page or the operation throws, and then no sum is shown.
    bool have = false;
    std::uint16_t sum = 0;
    RunDeviceCmd(
        opChkSum, ChkSumBttn,
        [&](clSpcBaseDlg& p) {
            // Only the low 16 bits are kept: 0x12345 is shown as 0x2345.
            sum = static_cast<std::uint16_t>(p.ChkSum() & 0xFFFF);
            have = true;
        },
        [&] {
            if (have)
                ShowChkSum(sum);
        });
}

void MainDia::CmVerify()
{
    RunDeviceCmd(opVerify, VerifyBttn, [](clSpcBaseDlg& p) { p.Verify(); }, [] {});
}

void MainDia::CmBlnkChk()
{
    RunDeviceCmd(opBlnkChk, BlnkChkBttn, [](clSpcBaseDlg& p) { p.BlnkChk(); }, [] {});
}

void MainDia::CmErase()
{
    RunDeviceCmd(opErase, EraseBttn, [](clSpcBaseDlg& p) { p.Erase(); }, [] {});
}

void MainDia::ShowChkSum(std::uint16_t sum)
{
    // Needs the result of the operation, which RunDeviceCmd has recorded by now. After an abort or
    // a failure no sum is reported.
    const int st = OpState.Get();
    if (st == opAborted || st == opFailed || st == opError)
        return;
    clVxChkSumVal report(GetPrcssId(), sum);
    ErrMngr << report;
}

void MainDia::ShowChipName(std::uint16_t id)
{
    QString text;
    // Both lookups share one try, so a missing vendor leaves the label empty rather than showing
    // half a name.
    try {
        const clDBChip chip = GetDataBase().GetChip(id);
        const clDBVndr vendor = GetDataBase().GetVndr(chip.GetVndrNo());
        text = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(chip.clDBChipHdr::GetName()),
                                              QString::fromLatin1(vendor.GetName()));
    } catch (const clBscExpt&) {
    }
    DeviceStatic->setText(text);
}

void MainDia::Synchronize()
{
    OpState.Result(opSynchronizing);
    int result = opIdle;
    SetStatusColour(FromColorRef(clrBusy));
    Progress(0, "Synchronizing");
    EnableButtons(0);
    const OpFailHooks hooks = FailHooks(true);
    // A failed set-up does not skip the writing below. If both fail, the code of the write is the
    // one kept.
    const int setup = RunGuardedOp([&] { GetComm().SetupDevice(ChipId); }, hooks);
    if (setup != opReady)
        result = setup;
    const int write = RunGuardedOp(
        [&] {
            for (int k = 1; k <= 6; ++k) {
                clVXHugeBuffer* buf = GetSpcBuf(k);
                if (!buf || buf->GetLength() == 0)
                    continue;
                // The whole buffer is to be written, whatever range the user has chosen, so the
                // command range is widened for the call and then put back.
                const clAdrs start = buf->GetCmdStartAdrs();
                const clAdrs stop = buf->GetCmdStopAdrs();
                buf->clVXHugeBufIntr::SetCmdAddresses(buf->GetStartAdrs(),
                                                     buf->GetStartAdrs() + (buf->GetLength() - 1));
                try {
                    GetComm().WriteSeq(*buf);
                } catch (...) {
                    // Put back on failure too, then thrown again so that RunGuardedOp handles the
                    // original exception.
                    buf->clVXHugeBufIntr::SetCmdAddresses(start, stop);
                    throw;
                }
                buf->clVXHugeBufIntr::SetCmdAddresses(start, stop);
            }
        },
        hooks);
    if (write != opReady)
        result = write;
    EnableButtons(1);
    (void)SetOpState(result);
    // The failure was reported on its way; the status reads "Ready" and no
    // result code is left behind for the next command.
    OpState.Result(opIdle);
    SetStatusColour(FromColorRef(clrReady));
    Progress(0, "Ready");
}

// To be called once: Qt would add a second set of connections, and one click would then run its
// command twice.
void MainDia::ConnectCommands()
{
    connect(SettingsBttn, &QPushButton::clicked, this, &MainDia::CmSettings);
    connect(ProgramBttn, &QPushButton::clicked, this, &MainDia::CmProgram);
    connect(ReadBttn, &QPushButton::clicked, this, &MainDia::CmRead);
    connect(ChkSumBttn, &QPushButton::clicked, this, &MainDia::CmChkSum);
    connect(VerifyBttn, &QPushButton::clicked, this, &MainDia::CmVerify);
    connect(BlnkChkBttn, &QPushButton::clicked, this, &MainDia::CmBlnkChk);
    connect(EraseBttn, &QPushButton::clicked, this, &MainDia::CmErase);
    connect(CancelBttn, &QPushButton::clicked, this, &MainDia::CmCancel);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape works whichever control in the window has the focus.
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &MainDia::CmCancel);
    connect(TabCtrl, &QTabBar::currentChanged, this, [this] { EvTabSelChange(); });
}

void MainDia::CmCancel()
{
    // Only a running operation can be aborted; a request made while idle
    // would stop the next operation at its first step.
    if (ButtonsEnabled == 0) {
        // While the buttons are off Escape never quits, even when no operation is running, as
        // during the Memory window.
        if (OpState.IsBusy())
            GetComm().Abort(true);
        return;
    }
    CmQuit();
}

void MainDia::FocusBttn(QPushButton* button)
{
    button->setFocus();
    // The button under the mouse looks hot at once, the others flat.
    for (QPushButton* b : {OpenBttn, SaveBttn, ProgramBttn, ReadBttn, MemoryBttn, ChkSumBttn, VerifyBttn,
                           BlnkChkBttn, EraseBttn, SettingsBttn})
        if (auto* flyover = qobject_cast<clQZExplBttn*>(b))
            flyover->RefreshHover();
}

// Takes ownership and releases the previous sink; a null sink silences the sounds.
void MainDia::SetSoundSink(std::unique_ptr<SoundSink> sink) { Sounds = std::move(sink); }

void MainDia::PlayActionSound(int action)
{
    // The hook is told of the action even when the sound is muted or there is no sink.
    if (ActionSoundHook && action != 0)
        ActionSoundHook(action);
    if (Mute || !Sounds)
        return;
    // The search does not stop at the first match, so several entries for one action are all
    // played.
    for (const clSndActInfo& act : SndActions) {
        if (act.GetActionId() == action)
            PlaySoundAction(act, *Sounds);
    }
}
