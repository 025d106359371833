#include "maindia.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include "vexabuff.h"
#include "vxgauge.h"
#include "vxsound.h"
#include "vxwndreg.h"

QString CtlName(int id) { return QStringLiteral("ctl%1").arg(id); }

namespace {

// The fields and values of the dialog show their text in a sunken box.
QLabel* MakeField(int id, QWidget* parent)
{
    auto* field = new QLabel(parent);
    field->setObjectName(CtlName(id));
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setMinimumHeight(20);
    return field;
}

QLabel* MakeStatic(int id, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(CtlName(id));
    return label;
}

}  // namespace

MainDia::MainDia(int argc, char** argv, const pl::Module* dbModule) : QWidget(nullptr), clService(argc, argv, dbModule)
{
    setObjectName("dlg2");
    BuildControls();
    SetPrcssId(clWndRegistry::Instance().Register(this));
    SetGauge(Gauge);
    ConnectCommands();
    CreateSpcBuffers();
}

MainDia::~MainDia()
{
    SetGauge(nullptr);
    clWndRegistry::Instance().Unregister(GetPrcssId());
}

bool MainDia::CanClose() const { return ButtonsEnabled != 0; }

void MainDia::SetStatusColour(const QColor& colour)
{
    StatusColour = colour;
    QPalette palette = StatusLine->palette();
    palette.setColor(QPalette::WindowText, colour);
    StatusLine->setPalette(palette);
}

QString MainDia::GetStatusText() const { return StatusLine->text(); }

QPushButton* MainDia::MakeButton(int id, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), this);
    button->setObjectName(CtlName(id));
    // Enter presses no button of the main dialog.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setMinimumSize(96, 26);
    return button;
}

void MainDia::BuildControls()
{
    // The device and the project's description.
    auto* device = MakeField(ctlDevice, this);
    DeviceStatic = device;
    QFont bold = device->font();
    bold.setBold(true);
    device->setFont(bold);
    DescrStatic = MakeField(ctlDescr, this);

    // The space tabs above the area in which the pages are shown.
    TabCtrl = new QTabBar(this);
    TabCtrl->setObjectName(CtlName(ctlTabs));
    TabCtrl->setExpanding(false);
    TabCtrl->setDrawBase(false);
    auto* pageArea = new QFrame(this);
    pageArea->setObjectName("pageArea");
    pageArea->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    pageArea->setMinimumSize(400, 200);
    // The pages lie on top of each other in one cell; one at a time is shown.
    new QGridLayout(pageArea);
    PageArea = pageArea;

    // The operation buttons, two columns and five rows.
    SettingsBttn = MakeButton(ctlSettings, "Se&ttings");
    MemoryBttn = MakeButton(ctlMemory, "&Memory");
    OpenBttn = MakeButton(ctlOpen, "&Open");
    SaveBttn = MakeButton(ctlSave, "&Save");
    ProgramBttn = MakeButton(ctlProgram, "&Program");
    ReadBttn = MakeButton(ctlRead, "&Read");
    ChkSumBttn = MakeButton(ctlChkSum, "Chec&ksum");
    VerifyBttn = MakeButton(ctlVerify, "&Verify");
    BlnkChkBttn = MakeButton(ctlBlnkChk, "&Blank Check");
    EraseBttn = MakeButton(ctlErase, "&Erase");
    // Shown in place of the button of a running operation.
    CancelBttn = MakeButton(ctlCancel, "&Cancel");
    CancelBttn->hide();
    auto* buttons = new QGridLayout;
    buttons->setSpacing(6);
    const QPushButton* grid[5][2] = {
        {SettingsBttn, MemoryBttn}, {OpenBttn, SaveBttn}, {ProgramBttn, ReadBttn},
        {ChkSumBttn, VerifyBttn},   {BlnkChkBttn, EraseBttn},
    };
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 2; ++col)
            buttons->addWidget(const_cast<QPushButton*>(grid[row][col]), row, col);
    }
    buttons->setRowStretch(5, 1);

    // Project, data file, and the size and checksum of the space shown.
    auto* files = new QGridLayout;
    files->setHorizontalSpacing(6);
    files->addWidget(new QLabel("Project:", this), 0, 0);
    files->addWidget(MakeField(ctlProject, this), 0, 1, 1, 3);
    files->addWidget(new QLabel("Hex/Bin file:", this), 1, 0);
    files->addWidget(MakeField(ctlHexBinFile, this), 1, 1, 1, 3);
    files->addWidget(MakeStatic(ctlSizeName, QString(), this), 2, 0);
    files->addWidget(MakeField(ctlSizeVal, this), 2, 1);
    files->addWidget(MakeStatic(ctlChkSumName, QString(), this), 2, 2);
    files->addWidget(MakeField(ctlChkSumVal, this), 2, 3);
    files->setColumnStretch(1, 1);
    files->setColumnStretch(3, 1);

    // The status line, the connection indicator beside it, and the gauge on
    // the place of its placeholder.
    StatusLine = MakeField(ctlStatus, this);
    StatusLine->setFont(bold);
    SetStatusColour(StatusColour);
    ConnIndicator = new QPushButton(this);
    ConnIndicator->setObjectName(CtlName(ctlConnIndicator));
    ConnIndicator->setAutoDefault(false);
    ConnIndicator->setFocusPolicy(Qt::NoFocus);
    ConnIndicator->setFixedSize(26, 26);
    GaugeStatic = MakeStatic(ctlGaugeStatic, "gauge", this);
    Gauge = new TVxGauge(this);
    Gauge->setFixedHeight(20);
    auto* gaugePlace = new QStackedLayout;
    gaugePlace->addWidget(GaugeStatic);
    gaugePlace->addWidget(Gauge);
    gaugePlace->setCurrentWidget(Gauge);

    auto* pages = new QVBoxLayout;
    pages->setSpacing(0);
    pages->addWidget(TabCtrl);
    pages->addWidget(pageArea, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(pages, 1);
    middle->addLayout(buttons);
    auto* status = new QHBoxLayout;
    status->addWidget(StatusLine, 1);
    status->addWidget(ConnIndicator);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(8, 8, 8, 8);
    top->setSpacing(6);
    top->addWidget(device);
    top->addWidget(DescrStatic);
    top->addLayout(middle, 1);
    top->addLayout(files);
    top->addLayout(status);
    top->addLayout(gaugePlace);
}
