// The main dialog's start-up, connection and device set-up: the window
// set-up before the frame is shown, the connection once the event loop runs,
// and the rebuild of buffers, tabs and pages for a device.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QTabBar>
#include <QThread>

#include "dbase32.h"
#include "maindia.h"
#include "optctlqt.h"
#include "portdiag.h"
#include "spcadrsdlg.h"
#include "spcscrtydlg.h"
#include "startup.h"
#include "vexabuff.h"
#include "vexaopts.h"
#include "vxpump.h"
#include "vxsplash.h"
#include "sbasedlg.h"
#include "vxerr.h"
#include "vxerrmngr.h"
#include "vxgauge.h"
#include "vxreg.h"
#include "vxsound.h"
#include "vxstrings.h"
#include "vxtipday.h"
#include "vxwait.h"

namespace {

// The space number of the lock bits, whose buffer has no page of its own.
constexpr int kLockBitSpace = 5;

}  // namespace

clVXHugeBuffer* MainDia::GetSpcBuf(int space) const
{
    for (const clSpcHandler& h : SpcHandlers)
        if (h.GetBuf() && h.GetBuf()->GetSpaceId() == static_cast<std::uint32_t>(space))
            return h.GetBuf();
    return nullptr;
}

void MainDia::WaitSplash(const QElapsedTimer& started)
{
    // The splash stays its least time; the windows keep being painted
    // meanwhile, and the user cannot act: the main window is not shown yet.
    while (started.elapsed() < SplashMinMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(10);
    }
}

void MainDia::SetupWindow()
{
    QElapsedTimer started;
    started.start();
    // The splash while the program starts.
    clStartupDlg splash;
    splash.show();
    splash.SetText("Initializing memory");
    setUpdatesEnabled(false);
    // The demonstration protocol until the programmer is connected.
    ConnectDemo();
    Gauge->setRange(0, 100);
    // The Mute setting is read before the first sound, so that a muted
    // program starts silent.
    splash.SetText("Reading options");
    Mute = RegGetDword("Actions Sounds", "Mute", 0) != 0;
    SndActions = DefaultSoundActions();
    LoadSoundActions(SndActions);
    if (!Sounds)
        Sounds = MakeAudioSoundSink();
    PlayActionSound(17);

    // The project: the "P:" switch when its file exists, else the last one.
    const QString cwd = QDir::currentPath();
    std::optional<QString> project;
    if (const char* value = nullptr; GetSwtch().GetPrjFile(value) == 1 && value)
        project = ResolvePrjSwitch(QFile::decodeName(value), cwd);
    PrjPath = project.value_or(RegGetString("Settings", "lastPrj", cwd + "/DEFAULT.vxf"));
    SetFlyover(RegGetDword("Settings", "Flyover Buttons", 1) != 0);
    TipMode = RegGetDword("Settings", "Tip Mode", 2);

    splash.SetText("Loading last project");
    (void)LoadProject(PrjPath);
    try {
        GetComm().SetupDevice(ChipId);
    } catch (const clExcptType<clDbBadId>&) {
        if (ChipId != 1)
            SetChip(1, true);
    } catch (const clBscExpt&) {
    }

    // Reports are shown from now on.
    if (!ErrMngr.GetInstance())
        ErrMngr.OpenErrMngr(GetNotifier(), &GetProgramModule());
    OpState.Result(opIdle);
    SetStatusColour(kStatusReady);
    Progress(0, "Ready");

    splash.SetText("Please wait...");
    WaitSplash(started);
    ChoosePort();
    EnableButtons(0);
    setUpdatesEnabled(true);
    update();
    SetupDone = true;
    Gauge->SetProgress(0, nullptr);
    UpdateCommIndicator();
    ClearModified();
    QMetaObject::invokeMethod(this, &MainDia::EvStartupDone, Qt::QueuedConnection);
}

void MainDia::ChoosePort()
{
    std::int32_t com = 0;
    if (GetSwtch().GetConnCom(com) == 1)
        ComPort = com;
    else
        ComPort = static_cast<int>(RegGetDword("Hardware", "comPort", 0));
    if (GetSwtch().IsScan())
        ComPort = 0;
}

void MainDia::EvReconnect(int port)
{
    if (!SetupDone || Closing)
        return;
    EnableButtons(0);
    SetStatusColour(kStatusBusy);
    clVxSrvcComm& comm = GetComm();
    if (port == 0) {
        const std::vector<VX_PORT_CFG>& table = GetPorts();
        try {
            const VX_PORT_CFG found = comm.SearchConnect(static_cast<int>(table.size()) - 1, table.data());
            // Under "Demo" every port "answers": the stored port stays.
            if (!comm.IsForceDemo())
                ComPort = found.Port == -1 ? 0 : found.Port;
        } catch (const clBscExpt&) {
            if (!comm.IsForceDemo())
                ComPort = 0;
        }
    } else {
        try {
            comm.Connect(VX_PORT_CFG{port, 1, 0});
        } catch (const clBscExpt&) {
        }
    }
    if (comm.GetProtocol() == 1 && !comm.IsForceDemo())
        AnsweredPort = port != 0 ? port : ComPort;
    TellPortFaults(port);
    EnableButtons(1);
    SetStatusColour(kStatusReady);
    if (comm.GetProtocol() != -1)
        Synchronize();
    UpdateCommIndicator();
    SetStatusColour(kStatusReady);
    Progress(0, "Ready");
}

void MainDia::TellPortFaults(int port)
{
    PortReport.clear();
    clVxSrvcComm& comm = GetComm();
    if (comm.GetProtocol() != -1 || comm.IsForceDemo())
        return;
    // Only the demonstration protocol answered: say for each port tried
    // why, then what the user can do.
    const auto describe = [this](int com) {
        PortProbe probe = ProbePort(static_cast<unsigned>(com));
        probe.wasConnected = com == AnsweredPort;
        return QString::fromStdString(DescribePort(probe));
    };
    QStringList lines;
    if (port != 0) {
        lines << describe(port);
    } else {
        for (const VX_PORT_CFG& p : GetPorts())
            if (p.Port > 0)
                lines << describe(p.Port);
    }
    PortReport = "\n" + lines.join("\n");
    lines << QString::fromStdString(PortAdvice());
    clTextErr report(GetPrcssId(), errNote, optOk, lines.join("\n").toStdString());
    (void)(ErrMngr << report);
}

void MainDia::EvStartupDone()
{
    if (!SetupDone || Closing)
        return;
    EnableButtons(0);
    repaint();
    EvReconnect(ComPort);
    if (TipMode == 1 || TipMode == 2)
        ShowTipOfDay(this, TipMode);
    EnableButtons(1);
    UpdateCommIndicator();
    SetStatusColour(kStatusReady);
    Progress(0, "Ready");
}


bool MainDia::LoadProject(const QString& file)
{
    // A copy: the device set-up below starts a new project, which changes
    // the project path that the caller may have handed in.
    const QString path = file;
    const int kept = OpState.Get();
    OpState.Result(opLoadPrj);
    int loaded = 0;
    const auto report = [this](std::uint16_t str) {
        clVexaErr err(GetPrcssId(), str, errError, optOk);
        (void)(ErrMngr << err);
    };
    try {
        loaded = Load(QFile::encodeName(path).constData());
    } catch (const clExcptType<clXDataFormat>&) {
        report(10);
    } catch (const clExcptType<clXUnSuppFormat>&) {
        report(11);
    } catch (const clExcptType<clXAlloc>&) {
        report(7);
        // The options fell back to their defaults: they name the device and
        // the settings the pages still show again.
        ChipIdOpt->GetValue() = ChipId;
        TransferSpcOpt(0);
        OpState.Result(kept);
        return false;
    }
    QDir::setCurrent(QFileInfo(path).absolutePath());
    EventPump::pump();
    SetChip(ChipIdOpt->GetValue(), loaded != 1);
    TransferSpcOpt(1);
    SetPrjDescr(QString::fromStdString(ProjDescOpt->GetValue()));
    SetPrjPath(QFileInfo(path).absoluteFilePath());
    // Only a project read whole may be written back without a question.
    SetPrjOnDisk(loaded == 1 ? PrjPath : QString());
    InitSpcBuffers();
    OpState.Result(kept);
    return loaded == 1;
}

void MainDia::InitSpcBuffers()
{
    for (int k = 1; k < kSpaces; ++k) {
        const std::uint8_t type = RefTypeOpts[k]->GetValue();
        const std::uint8_t lastFill = LastFillOpts[k]->GetValue();
        if (type != ftNoFile) {
            std::uint8_t fill = lastFill;
            if (lastFill != 0 && lastFill != 0xFF) {
                fill = 0xFF;
                try {
                    const clDBChip chip = GetDataBase().GetChip(ChipId);
                    for (std::uint16_t i = 0; i < chip.GetBufCount(); ++i) {
                        const clDBBuf rec = GetDataBase().GetBuf(chip.GetBufNo(i));
                        if (rec.GetSpace() == k)
                            fill = rec.GetEraseVal();
                    }
                } catch (const clExcptType<clDbBadId>&) {
                }
            }
            clVXHugeBuffer* buf = GetSpcBuf(k);
            if (buf && buf->GetLength() != 0)
                buf->Fill(buf->GetStartAdrs(), buf->GetStartAdrs() + (buf->GetLength() - 1), fill);
        }
        if (clSpcBaseDlg* page = SpcHandlers[k].GetDlg()) {
            page->SetLastFill(lastFill);
            // The space's reference file is read again; one that is gone
            // is told and the space keeps its fill.
            const QString name = OptPathToQt(RefLoadOpts[k]->GetValue());
            if (!name.isEmpty() && type != ftNoFile && type != ftNone)
                (void)(type == ftBinary ? page->LoadBin(name) : page->LoadHex(name, type));
        }
    }
    // The fill above took the lock bits the project's boxes choose.
    if (auto* scrty = dynamic_cast<clSpcScrtyDlg*>(SpcHandlers[2].GetDlg()))
        scrty->KeepLockBits();
}
