// The main dialog's Settings command: the Settings dialog opened on the
// current settings, and what the user chose there applied.

#include "maindia.h"
#include "vxsetdlg.h"
#include "vxsound.h"

namespace {

// The programmer frequency the dialog starts with; the Software Options page
// keeps the user's entry for the rest of the run.
const char* const kDefaultFreqText = "16000";

}  // namespace

void MainDia::CmSettings()
{
    if (Closing)
        return;
    const AutoStepOpts steps = GetAutoSteps();
    EnableButtons(0);

    clSoftOptions options;
    options.ComPort = ComPort;
    options.PortCount = GetPortCnt();
    options.Flyover = FlyoverButtons != 0 ? 1 : 0;
    options.Mute = Mute != 0 ? 1 : 0;
    options.AutoSigChk = steps.sigChk;
    options.AutoErase = steps.erase;
    options.AutoBlkChk = steps.blkChk;
    options.FreqText = kDefaultFreqText;
    if (!Sounds)
        Sounds = MakeAudioSoundSink();
    clSettingDlg dialog(this, GetDataBase(), GetComm(), SndActions, options, GetSwtch().IsFreq() != 0, *Sounds);
    SetStatusColour(kStatusBusy);
    const int result = dialog.exec();

    SetStatusColour(kStatusReady);
    Progress(0, "Ready");
    if (dialog.IsCommFailed()) {
        // The programmer stopped answering while the About page asked it.
        OpState.Result(opError);
        ConnectDemo();
        UpdateCommIndicator();
    }
    if (result == QDialog::Accepted) {
        ApplyFrequency(dialog, GetComm());
        const int port = dialog.GetComPort();
        const std::uint16_t chip = dialog.GetChipId();
        const bool flyover = dialog.GetFlyover() != 0;
        Mute = dialog.GetMute();
        const AutoStepOpts chosen{dialog.GetAutoSigChk(), dialog.GetAutoErase(), dialog.GetAutoBlkChk()};
        if (chosen.sigChk != steps.sigChk || chosen.erase != steps.erase || chosen.blkChk != steps.blkChk)
            SetModified();
        SetAutoSteps(chosen);
        if (port != -1) {
            ComPort = port;
            EvReconnect(port);
        }
        if (chip != 0) {
            SetChip(chip, true);
            ClearModified();
        }
        if (flyover != (FlyoverButtons != 0))
            SetFlyover(flyover);
        update();
    }
    EnableButtons(1);
    // The result of a failed query has been heard; it is not kept.
    SetOpState(opIdle);
}
