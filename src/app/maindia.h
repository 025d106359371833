#pragma once

// The main dialog: the client of the frame window. It shows the device line,
// the tabs of the space pages, the operation buttons, the status line and
// the gauge, and it is the service hub of the whole program. It is a plain
// widget, not a dialog: Esc and Enter do not close it or press a button.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QColor>
#include <QString>
#include <QWidget>

#include "opguard.h"
#include "opstate.h"
#include "spchndlr.h"
#include "vxcommport.h"
#include "vxsndact.h"
#include "vxctlname.h"
#include "vxsrvc.h"

class QLabel;
class QElapsedTimer;
class QFrame;
class HelpService;
class SoundSink;
class clVXHugeBuffer;
class QPushButton;
class QTabBar;
class TVxGauge;
class TChipID;
class TProjDesc;
class TAutoSigChk;
class TAutoBlkChk;
class TAutoErase;
class clRefLoad;
class clRefType;
class clLastFill;
class TSpcCLState;
class TSpcCLThree;
class TStartEdit;
class TStopEdit;

// The ids of the main dialog's controls; each control carries its id as its
// object name "ctl<id>".
enum MAIN_CTL : int {
    ctlGauge = 1,
    ctlDescr = 129,
    ctlCancel = 134,
    ctlSettings = 135,
    ctlMemory = 136,
    ctlOpen = 137,
    ctlSave = 138,
    ctlProgram = 139,
    ctlRead = 140,
    ctlChkSum = 141,
    ctlVerify = 142,
    ctlBlnkChk = 143,
    ctlErase = 144,
    ctlTabs = 145,
    ctlDevice = 146,
    ctlSizeVal = 147,
    ctlChkSumVal = 148,
    ctlProject = 149,
    ctlHexBinFile = 150,
    ctlStatus = 151,
    ctlGaugeStatic = 152,
    ctlConnIndicator = 153,
    ctlSizeName = 156,
    ctlChkSumName = 157,
};

// The status line's colours: black while busy, green when ready, red after
// an error.
inline const QColor kStatusBusy(0, 0, 0);
inline const QColor kStatusReady(0, 128, 0);
inline const QColor kStatusError(255, 0, 0);

class MainDia : public QWidget, public clService {
    Q_OBJECT
public:
    // The number of space handlers: the All page and the spaces 1 to 6.
    static constexpr int kSpaces = 7;

    // argv as the program holds it after Qt removed its own options; it must
    // outlive the dialog.
    MainDia(int argc, char** argv, const pl::Module* dbModule);
    ~MainDia() override;

    // The frame passes system commands on only while no operation runs.
    bool IsSysCmdEnabled() const { return SysCmdEnabled; }
    // Whether the program may close now: not while an operation runs, nor
    // when the user cancels the question to save a changed project or the
    // project could not be saved.
    [[nodiscard]] bool CanClose();

    // The operation buttons and Cancel look flat until the mouse is over
    // them (fly-over), or always raised.
    void SetFlyover(bool on);
    int GetFlyover() const { return FlyoverButtons; }

    // The status line's colour.
    void SetStatusColour(const QColor& colour);
    QString GetStatusText() const;

    clSpcHandler& GetSpcHandler(int space) { return SpcHandlers.at(static_cast<std::size_t>(space)); }

    // Start-up (before the frame is shown): the demonstration protocol, the
    // gauge, the sounds and settings, the device, then "Ready"; the
    // connection follows once the event loop runs (EvStartupDone).
    void SetupWindow();
    // The least time the splash stays from the start of SetupWindow.
    void SetSplashMinMs(int ms) { SplashMinMs = ms; }
    // Where the sounds of the actions go; the default plays them.
    void SetSoundSink(std::unique_ptr<SoundSink> sink);
    // Told every sound action asked for (tests record them), before Mute.
    void SetActionSoundHook(std::function<void(int action)> hook) { ActionSoundHook = std::move(hook); }

    // Connects: port 0 searches the port table; then Synchronize unless
    // only the demonstration protocol answered.
    void EvReconnect(int port);
    void EvStartupDone();
    // Loads a project file and brings device, pages and buffers in line
    // with it; true when the whole file was read.
    bool LoadProject(const QString& path);
    // The Open command's project: a file that does not read whole is told,
    // and the project on screen stays exactly as it was.
    bool OpenProject(const QString& path);
    // Fills the space buffers as their last-fill options say (not those that
    // hold data no file holds).
    void InitSpcBuffers();

    // Selects the device and rebuilds its buffers, tabs and pages (newPrj:
    // a new project starts with it).
    void SetChip(std::uint16_t id, bool newPrj);
    std::uint16_t GetChipId() const override { return ChipId; }
    clVXHugeBuffer* GetSpcBuf(int space) const;
    clSpcBaseDlg* GetCurSpcDlg() const;
    [[nodiscard]] int GetOpState() const { return OpState.Get(); }
    [[nodiscard]] int GetComPort() const { return ComPort; }

    // The commands of the operation buttons.
    void CmProgram();
    void CmRead();
    void CmChkSum();
    void CmVerify();
    void CmBlnkChk();
    void CmErase();
    // Esc and the Cancel button: an abort request while an operation runs.
    void CmCancel();
    // Open: a data file into the current space, or a project (maindia_files.cpp).
    void CmOpen();
    // Save: the current page's Save button.
    void CmSave();
    // The Settings dialog; what it changed is applied after OK.
    void CmSettings();
    // The Memory button: the dump window of the current page, until it
    // closes (maindia_memory.cpp).
    void CmMemory();
    // The open dump window; null when none.
    QWidget* GetDumpWnd() const { return DumpWnd; }

    // clService
    AutoStepOpts GetAutoSteps() const override;
    void SetAutoSteps(const AutoStepOpts& opts);
    void SetRefFile(int space, const QString& name, std::uint8_t type) override;
    QString GetRefName(int space) const override;
    void EvBufferChanged() override;
    void PostRefFileChanged() override;
    void TransferSpcOpt(int direction) override;
    void SetModified() override { PrjModified = true; }
    void ClearModified() override;

    void EvTabSelChange();
    void EvRefFileChanged();

    // Closing, help and sounds (maindia_close.cpp).
    // Asks to save a changed project and saves it: false when the user
    // cancelled or the project could not be written. The question is the
    // report of that id (the closing one unless told).
    [[nodiscard]] bool QuerySaveProject(std::uint16_t question = 6);
    [[nodiscard]] QString GetPrjDescr() const override;
    [[nodiscard]] bool IsRefFileExist() const override;
    void EvProjectChanged(const QString& descr, const QString& path) override;
    [[nodiscard]] HelpService* GetHelp() const override { return Help.get(); }
    // Where help is shown; the default is the program's help window.
    void SetHelpService(std::unique_ptr<HelpService> help);
    void SetPrjDescr(const QString& text);
    void SetPrjPath(const QString& path);
    // The project file on disk that is on screen: loaded or saved in this
    // run; empty while there is none.
    void SetPrjOnDisk(const QString& path) { PrjOnDisk = path; }
    // The help items of the frame's context menu, at the screen position.
    void ExecHelpMenu(const QPoint& at);
    // An exception escaped to the event loop: the program only winds down,
    // asking nothing and saving nothing.
    void EvFatal();
    void EvErrNotify(int errType);

signals:
    // A report of this severity (ERR_TYPE) is about to be shown with the
    // main dialog as its window.
    void ErrNotify(int errType);

protected:
    bool event(QEvent* e) override;
    // The path fields fit their paths again whenever their width changes.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Every option of a project, in the order of the project file, in one
    // group of the server; each space's handler gets its buffer and the
    // record of its dump-window options.
    void CreateOptions();
    void BuildControls();
    QLabel* MakePathField(int id);
    QPushButton* MakeButton(int id, const char* text);
    QPushButton* OpButton(int id) const;
    void ConnectCommands();

    // Closing and help (maindia_close.cpp).
    void ConnectCloseAndHelp();
    // The question to quit, the save question, then the settings: the
    // program closes.
    void CmQuit();
    void SaveSettings();
    void SaveSounds();
    // F1: the topic of the control that has the focus.
    void HelpForFocus();
    // The path in the field, shortened from the left to its width.
    void FitPathText(const QString& path, int id);

    // Operations (maindia_ops.cpp).
    OpFailHooks FailHooks(bool fallbackOnTargetErr = false);
    void ConnectDemo();
    void EnableButtons(int enable);
    void EnableOpButtons(int enable);
    void UpdateEraseButton();
    void SetOpState(int code);
    void UpdateCommIndicator();
    void Synchronize();
    void ShowChkSum(std::uint16_t sum);
    template <class Op, class After>
    void RunDeviceCmd(int code, QPushButton* button, Op&& op, After&& afterOp);
    bool IsDeviceErasable();
    void PlayActionSound(int action);
    void FocusBttn(QPushButton* button);

    // Start-up and device set-up (maindia_startup.cpp).
    void ChoosePort();
    void TellPortFaults(int port);
    void ShowChipName(std::uint16_t id);
    void AddSpcTab(int space, const QString& tabText, const QString& bufName, std::unique_ptr<clSpcBaseDlg> page);
    void InitScrtyBuf();
    // The address-range options of spaces 1, 4 and 6: the whole buffer.
    void ResetRangeOptions();
    // A new unnamed project: empty fields, no reference files, the default
    // project path, nothing on disk; changed.
    void NewProject();
    void WaitSplash(const QElapsedTimer& started);

    // The record with which set-up and the recovery after a communication
    // failure connect: the demonstration protocol.
    VX_PORT_CFG DemoPortCfg{0, 0, -1};
    // The protocol the connection indicator shows; -2 none.
    int ShownProtocol = -2;
    int ButtonsEnabled = 1;
    QWidget* DumpWnd = nullptr;
    int Closing = 0;
    int FlyoverButtons = 1;
    int Mute = 0;
    // Owned by the option group.
    TProjDesc* ProjDescOpt = nullptr;
    TChipID* ChipIdOpt = nullptr;
    TVxGauge* Gauge = nullptr;
    QLabel* GaugeStatic = nullptr;
    QLabel* DescrStatic = nullptr;
    QPushButton* OpenBttn = nullptr;
    QPushButton* SaveBttn = nullptr;
    QPushButton* ProgramBttn = nullptr;
    QPushButton* ReadBttn = nullptr;
    QPushButton* MemoryBttn = nullptr;
    QPushButton* ChkSumBttn = nullptr;
    QPushButton* VerifyBttn = nullptr;
    QPushButton* BlnkChkBttn = nullptr;
    QPushButton* EraseBttn = nullptr;
    QPushButton* SettingsBttn = nullptr;
    QPushButton* CancelBttn = nullptr;
    QPushButton* ConnIndicator = nullptr;
    QLabel* StatusLine = nullptr;
    QTabBar* TabCtrl = nullptr;
    // The project path as the Project field shows it.
    QString PrjPath;
    clOpState OpState;
    QColor StatusColour = kStatusBusy;
    std::uint16_t ChipId = 0;
    // The port to connect on; 0 searches the port table.
    int ComPort = 0;
    bool PrjModified = false;
    bool ViewModified = false;
    bool SetupDone = false;
    bool SysCmdEnabled = true;
    // Owned by the option group; by space number where per space (null
    // where the space has none).
    TAutoSigChk* AutoSigChkOpt = nullptr;
    TAutoBlkChk* AutoBlkChkOpt = nullptr;
    TAutoErase* AutoEraseOpt = nullptr;
    std::array<clRefLoad*, kSpaces> RefLoadOpts{};
    std::array<clRefType*, kSpaces> RefTypeOpts{};
    std::array<clLastFill*, kSpaces> LastFillOpts{};
    std::array<TSpcCLState*, kSpaces> CLStateOpts{};
    std::array<TSpcCLThree*, kSpaces> CLThreeOpts{};
    std::array<TStartEdit*, kSpaces> StartEditOpts{};
    std::array<TStopEdit*, kSpaces> StopEditOpts{};
    // Why the ports tried could not connect, for the connection indicator.
    QString PortReport;
    // The port on which the programmer last connected in this run; 0 none.
    int AnsweredPort = 0;
    QLabel* DeviceStatic = nullptr;
    QFrame* PageArea = nullptr;
    int SplashMinMs = 2000;
    std::unique_ptr<SoundSink> Sounds;
    std::function<void(int)> ActionSoundHook;
    std::vector<clSndActInfo> SndActions;
    // 0 no tip at start, 1 a tip, 2 the first run.
    std::uint32_t TipMode = 2;
    std::unique_ptr<HelpService> Help;
    QString PrjOnDisk;
    bool Fatal = false;
    // By space number; declared last so that the pages go before the widgets.
    std::array<clSpcHandler, kSpaces> SpcHandlers;
};
