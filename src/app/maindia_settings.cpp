// The Settings command of the main dialog: the dialog runs with the
// program's settings, and after OK the choices are applied in order: the
// frequency, the automatic steps, the port (a reconnect), the device (a new
// project) and the button style.

#include <QFile>
#include <QPushButton>

#include "maindia.h"
#include "vexaopts.h"
#include "vxerr.h"
#include "vxerrmngr.h"
#include "vxsetdlg.h"
#include "vxsnddlg.h"
#include "vxsound.h"

namespace {

constexpr std::uint16_t kSaveBeforeDeviceStr = 16;  // "... Save before selecting another device ?"

}  // namespace

void MainDia::CmSettings()
{
    if (Closing)
        return;
    clSoftOptions options;
    options.ComPort = ComPort;
    options.PortCount = GetPortCnt();
    options.Flyover = FlyoverButtons != 0;
    options.Mute = Mute != 0;
    const AutoStepOpts before = GetAutoSteps();
    options.AutoSigChk = before.sigChk;
    options.AutoErase = before.erase;
    options.AutoBlkChk = before.blkChk;
    options.FreqText = clVxSndDlg::HeldFreqText();
    EnableButtons(0);
    if (!Sounds)
        Sounds = MakeAudioSoundSink();
    clSettingDlg dlg(this, GetDataBase(), GetComm(), SndActions, options, GetSwtch().IsFreq() != 0, *Sounds);
    dlg.ShowDevice(ChipId);
    SetStatusColour(kStatusBusy);
    const bool ok = dlg.exec() == QDialog::Accepted;
    SetStatusColour(kStatusReady);
    Progress(0, "Ready");
    if (dlg.IsCommFailed()) {
        ConnectDemo();
        UpdateCommIndicator();
    }
    if (ok) {
        ApplyFrequency(dlg, GetComm());
        const int port = dlg.GetComPort();
        const std::uint16_t chip = dlg.GetChipId();
        Mute = dlg.GetMute() != 0;
        const AutoStepOpts after{dlg.GetAutoSigChk(), dlg.GetAutoErase(), dlg.GetAutoBlkChk()};
        if (after.sigChk != before.sigChk || after.erase != before.erase || after.blkChk != before.blkChk)
            PrjModified = true;
        SetAutoSteps(after);
        if (port != -1) {
            ComPort = port;
            EvReconnect(port);
        }
        // A new device starts a new project: a changed one is offered for
        // saving first.
        if (chip != 0 && QuerySaveProject(kSaveBeforeDeviceStr)) {
            SetChip(chip, true);
            for (int k = 1; k < kSpaces; ++k) {
                CLStateOpts[k]->GetValue() = 1;
                CLThreeOpts[k]->GetValue() = false;
            }
            ClearModified();
        }
        if ((dlg.GetFlyover() != 0) != (FlyoverButtons != 0))
            SetFlyover(dlg.GetFlyover() != 0);
        update();
    }
    EnableButtons(1);
    // The result of the dialog's own failure is not left behind for the
    // next command.
    OpState.Result(opIdle);
    FocusBttn(SettingsBttn);
}
