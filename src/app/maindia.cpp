#include "maindia.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "clerrntfy.h"
#include "dumpopt.h"
#include "vexabuff.h"
#include "vexaopts.h"
#include "vxassert.h"
#include "vxbuttons.h"
#include "vxgauge.h"
#include "vxhelp.h"
#include "vxoptgrp.h"
#include "vxsound.h"
#include "vxwndreg.h"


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

// The option of class Opt with the id, which the group must hold.
template <class Opt>
Opt* Need(const clVxOptGrp& group, std::uint32_t id)
{
    Opt* option = group.Find<Opt>(id);
    VX_ASSERT(option != nullptr);
    return option;
}

// The dump-window options of space k, both flags false.
std::unique_ptr<TDumpOptSet> DumpOptions(const clVxOptGrp& group, std::uint32_t k)
{
    auto set = std::make_unique<TDumpOptSet>();
    set->ViewMode = Need<TViewModeOpt>(group, SpaceOptId(k, spcViewMode));
    set->LineWidth = Need<TLineWidthOpt>(group, SpaceOptId(k, spcLineWidth));
    set->EndianType = Need<TEndianTypeOpt>(group, SpaceOptId(k, spcEndianType));
    set->DumpStart = Need<TDumpStartOpt>(group, SpaceOptId(k, spcDumpStart));
    set->BinMode = Need<TBinModeOpt>(group, SpaceOptId(k, spcBinMode));
    set->CurAdrs = Need<TCurAdrsOpt>(group, SpaceOptId(k, spcCurAdrs));
    set->Find = Need<TFindOpt>(group, SpaceOptId(k, spcFind));
    set->Replace = Need<TReplaceOpt>(group, SpaceOptId(k, spcReplace));
    set->Goto = Need<TGotoOpt>(group, SpaceOptId(k, spcGoto));
    set->DumpX = Need<TDumpX>(group, SpaceOptId(k, spcDumpX));
    set->DumpY = Need<TDumpY>(group, SpaceOptId(k, spcDumpY));
    set->DumpW = Need<TDumpW>(group, SpaceOptId(k, spcDumpW));
    set->DumpH = Need<TDumpH>(group, SpaceOptId(k, spcDumpH));
    return set;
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
    CreateOptions();
    BuildControls();
    SetPrcssId(clWndRegistry::Instance().Register(this));
    SetGauge(Gauge);
    ConnectCommands();
    ConnectCloseAndHelp();
    connect(MemoryBttn, &QPushButton::clicked, this, &MainDia::CmMemory);
}

MainDia::~MainDia()
{
    SetGauge(nullptr);
    clWndRegistry::Instance().Unregister(GetPrcssId());
}

void MainDia::CreateOptions()
{
    auto group = std::make_unique<clVxOptGrp>(TResId{2u});
    AddVexaOptions(*group, &GetComm());
    ProjDescOpt = Need<TProjDesc>(*group, kOptProjDesc);
    ChipIdOpt = Need<TChipID>(*group, kOptChipId);
    AutoSigChkOpt = Need<TAutoSigChk>(*group, kOptAutoSigChk);
    AutoBlkChkOpt = Need<TAutoBlkChk>(*group, kOptAutoBlkChk);
    AutoEraseOpt = Need<TAutoErase>(*group, kOptAutoErase);
    for (std::uint32_t k = 1; k < kSpaces; ++k) {
        RefLoadOpts[k] = Need<clRefLoad>(*group, SpaceOptId(k, spcRefLoad));
        RefTypeOpts[k] = Need<clRefType>(*group, SpaceOptId(k, spcRefType));
        LastFillOpts[k] = Need<clLastFill>(*group, SpaceOptId(k, spcLastFill));
        CLStateOpts[k] = Need<TSpcCLState>(*group, SpaceOptId(k, spcCLState));
        CLThreeOpts[k] = Need<TSpcCLThree>(*group, SpaceOptId(k, spcCLThree));
    }
    for (std::uint32_t k : {1u, 4u, 6u}) {
        StartEditOpts[k] = Need<TStartEdit>(*group, SpaceOptId(k, spcPage1));
        StopEditOpts[k] = Need<TStopEdit>(*group, SpaceOptId(k, spcPage2));
    }
    for (std::uint32_t k = 1; k < kSpaces; ++k) {
        clSpcHandler& handler = SpcHandlers[k];
        handler.SetBuf(&Need<THBuffOpt>(*group, SpaceOptId(k, spcBuffer))->GetValue());
        handler.SetDmpOpt(DumpOptions(*group, k));
    }
    AddGroup(std::move(group));
}

QLabel* MainDia::MakePathField(int id)
{
    // A path field takes the width the window gives it, whatever the path's
    // length, and shortens the path to it each time that width changes.
    QLabel* field = MakeField(id, this);
    field->setSizePolicy(QSizePolicy::Ignored, field->sizePolicy().verticalPolicy());
    field->installEventFilter(this);
    return field;
}

bool MainDia::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Resize) {
        for (const int id : {ctlProject, ctlHexBinFile}) {
            auto* field = qobject_cast<QLabel*>(watched);
            if (field && field->objectName() == CtlName(id))
                FitPathText(field->toolTip(), id);
        }
    }
    return QWidget::eventFilter(watched, e);
}

bool MainDia::event(QEvent* e)
{
    if (e->type() == WM_ERRNOTIFY) {
        emit ErrNotify(static_cast<clErrNotifyEvent*>(e)->GetErrType());
        return true;
    }
    return QWidget::event(e);
}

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
    // The operation buttons move the focus with the arrow keys, in two
    // columns of five: up, down, left and right neighbour of each.
    struct Neighbours {
        int Id, Up, Down, Left, Right;
    };
    static constexpr Neighbours group[] = {
        {ctlSettings, 0, ctlOpen, 0, ctlMemory},          {ctlMemory, 0, ctlSave, ctlSettings, 0},
        {ctlOpen, ctlSettings, ctlProgram, 0, ctlSave},   {ctlSave, ctlMemory, ctlRead, ctlOpen, 0},
        {ctlProgram, ctlOpen, ctlChkSum, 0, ctlRead},     {ctlRead, ctlSave, ctlVerify, ctlProgram, 0},
        {ctlChkSum, ctlProgram, ctlBlnkChk, 0, ctlVerify}, {ctlVerify, ctlRead, ctlErase, ctlChkSum, 0},
        {ctlBlnkChk, ctlChkSum, 0, 0, ctlErase},          {ctlErase, ctlVerify, 0, ctlBlnkChk, 0},
    };
    clQZExplBttn* button = nullptr;
    for (const Neighbours& n : group) {
        if (n.Id == id)
            button = new clGroupButton(n.Up, n.Down, n.Left, n.Right, this, id, QString::fromLatin1(text));
    }
    if (button == nullptr)
        button = new clQZExplBttn(this, id, QString::fromLatin1(text));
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
    auto* heading = new QGridLayout;
    heading->setHorizontalSpacing(6);
    heading->addWidget(new QLabel("Device:", this), 0, 0);
    heading->addWidget(device, 0, 1);
    heading->addWidget(new QLabel("Description:", this), 1, 0);
    heading->addWidget(DescrStatic, 1, 1);
    heading->setColumnStretch(1, 1);

    // The space tabs above the area in which the pages are shown.
    TabCtrl = new QTabBar(this);
    TabCtrl->setObjectName(CtlName(ctlTabs));
    TabCtrl->setExpanding(false);
    TabCtrl->setDrawBase(false);
    // The room of a row of tabs from the start: the frame's fixed size is
    // taken before the device's tabs exist.
    TabCtrl->addTab(QStringLiteral("Data"));
    TabCtrl->setMinimumHeight(TabCtrl->sizeHint().height());
    TabCtrl->removeTab(0);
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
        for (int col = 0; col < 2; ++col) {
            auto* button = const_cast<QPushButton*>(grid[row][col]);
            // A button hidden under Cancel keeps its place in the grid.
            QSizePolicy policy = button->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            button->setSizePolicy(policy);
            buttons->addWidget(button, row, col);
        }
    }
    buttons->setRowStretch(5, 1);

    // Project, data file, and the size and checksum of the space shown.
    auto* files = new QGridLayout;
    files->setHorizontalSpacing(6);
    files->addWidget(new QLabel("Project:", this), 0, 0);
    files->addWidget(MakePathField(ctlProject), 0, 1, 1, 3);
    files->addWidget(new QLabel("Hex/Bin file:", this), 1, 0);
    files->addWidget(MakePathField(ctlHexBinFile), 1, 1, 1, 3);
    files->addWidget(MakeStatic(ctlSizeName, QString(), this), 2, 0);
    files->addWidget(MakeField(ctlSizeVal, this), 2, 1);
    files->addWidget(MakeStatic(ctlChkSumName, QString(), this), 2, 2);
    files->addWidget(MakeField(ctlChkSumVal, this), 2, 3);
    files->setColumnStretch(1, 1);
    files->setColumnStretch(3, 1);

    // The status line, the connection indicator beside it, and the gauge in
    // the place of its placeholder, which only names that place.
    StatusLine = MakeField(ctlStatus, this);
    StatusLine->setFont(bold);
    SetStatusColour(StatusColour);
    ConnIndicator = new QPushButton(this);
    ConnIndicator->setObjectName(CtlName(ctlConnIndicator));
    ConnIndicator->setAutoDefault(false);
    ConnIndicator->setFocusPolicy(Qt::NoFocus);
    ConnIndicator->setFixedSize(26, 26);
    GaugeStatic = MakeStatic(ctlGaugeStatic, "gauge", this);
    GaugeStatic->hide();
    Gauge = new TVxGauge(this);
    Gauge->setFixedHeight(20);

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
    top->addLayout(heading);
    top->addLayout(middle, 1);
    top->addLayout(files);
    top->addLayout(status);
    top->addWidget(Gauge);
}

void MainDia::SetFlyover(bool on)
{
    FlyoverButtons = on ? 1 : 0;
    for (QPushButton* button : {CancelBttn, SettingsBttn, MemoryBttn, OpenBttn, SaveBttn, ProgramBttn, ReadBttn,
                                ChkSumBttn, VerifyBttn, BlnkChkBttn, EraseBttn}) {
        if (auto* flyover = qobject_cast<clQZExplBttn*>(button)) {
            flyover->SetFlyover(on);
            flyover->update();
        }
    }
}
