#pragma once

// The main dialog: the client of the frame window. It shows the device line,
// the tabs of the space pages, the operation buttons, the status line and
// the gauge, and it is the service hub of the whole program. It is a plain
// widget, not a dialog: Esc and Enter do not close it or press a button.

#include <array>
#include <cstdint>

#include <QColor>
#include <QString>
#include <QWidget>

#include "spchndlr.h"
#include "vxcommport.h"
#include "vxsrvc.h"

class QLabel;
class QPushButton;
class QTabBar;
class TVxGauge;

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

// The object name of a control.
[[nodiscard]] QString CtlName(int id);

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
    // Whether the program may close now: not while an operation runs.
    [[nodiscard]] bool CanClose() const;

    // The status line's colour.
    void SetStatusColour(const QColor& colour);
    QString GetStatusText() const;

    clSpcHandler& GetSpcHandler(int space) { return SpcHandlers.at(static_cast<std::size_t>(space)); }

private:
    void BuildControls();
    QPushButton* MakeButton(int id, const char* text);

    // The record with which set-up and the recovery after a communication
    // failure connect: the demonstration protocol.
    VX_PORT_CFG DemoPortCfg{0, 0, -1};
    // The protocol the connection indicator shows; -2 none.
    int ShownProtocol = -2;
    int ButtonsEnabled = 1;
    int Closing = 0;
    int FlyoverButtons = 1;
    int Mute = 0;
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
    int OpState = 0;
    QColor StatusColour = kStatusBusy;
    std::uint16_t ChipId = 0;
    // The port to connect on; 0 searches the port table.
    int ComPort = 0;
    bool PrjModified = false;
    bool ViewModified = false;
    bool SetupDone = false;
    bool SysCmdEnabled = true;
    // By space number; declared last so that the pages go before the widgets.
    std::array<clSpcHandler, kSpaces> SpcHandlers;
};
