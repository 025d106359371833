/*
 * Joins Qt's file dialog and a side panel in one window for picking a file to load or save. The
 * base constructor fills the type list and embeds the file dialog; the derived constructor then
 * builds its panel and calls Place last, which lays out both and runs TypeChanged for the first
 * time. After that Qt's signals drive the flow: a new filter goes through FilterSelected to
 * TypeChanged, a chosen file through FileAccepted to accept(). FilterIdx, Type and the default
 * suffix describe one entry of Types and must change together.
 */
#include "prjdlg.h"

#include <algorithm>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QShowEvent>
#include <QTreeView>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "clexpt.h"
#include "srvvexa.h"
#include "vexaopts.h"
#include "vxsrvc.h"
#include "vxctlname.h"
#include "vxhelp.h"

namespace {


// Returns the widget it was given, so that a control can be created, named and stored in one
// expression. ShowHelp finds a control's topic by this name, so a panel control without it falls
// back to the topic of whatever encloses it.
template <class W>
W* Named(W* w, int id)
{
    w->setObjectName(CtlName(id));
    return w;
}

}  // namespace

TvexaFileDlg::TvexaFileDlg(QWidget* parent, const FileDlgData& data, const QString& caption,
                           const QString& spaceName, HelpService* help, int helpCtx,
                           std::vector<std::pair<int, int>> pairs)
    : QDialog(parent), Types(data.types), Help(help), HelpCtx(helpCtx), Pairs(std::move(pairs))
{
    setWindowTitle(spaceName.isEmpty() ? caption : caption + " (" + spaceName + ")");
    for (const FileTypeEntry& entry : Types)
        Filters << QtNameFilter(entry);
    // The index is 1-based and anything out of range becomes 1: with three types, 0 and 4 both
    // select the first entry. An empty list also gives 1, which is why each later use of Types or
    // Filters here checks for emptiness first.
    FilterIdx = data.filterIdx >= 1 && data.filterIdx <= static_cast<int>(Types.size()) ? data.filterIdx : 1;
    Type = Types.empty() ? 0 : Types[static_cast<std::size_t>(FilterIdx - 1)].code;

    // Qt's own file dialog, embedded: a widget of this dialog, not a window.
    Files = new QFileDialog(this);
    // A QFileDialog is a top-level window by default, even with a parent; this flag makes it a
    // child that the layout can hold.
    Files->setWindowFlags(Qt::Widget);
    Files->setObjectName("fileDialog");
    Files->setOption(QFileDialog::DontUseNativeDialog);
    Files->setNameFilters(Filters);
    if (!Filters.isEmpty())
        Files->selectNameFilter(Filters[FilterIdx - 1]);
    if (!data.fileName.isEmpty()) {
        const QFileInfo start(data.fileName);
        Files->setDirectory(start.absolutePath());
        Files->selectFile(start.fileName());
    }
    // Qt appends this suffix to a typed name that has none, so it has to follow the selected type;
    // FilterSelected renews it.
    if (!Types.empty())
        Files->setDefaultSuffix(DefaultSuffix(Types[static_cast<std::size_t>(FilterIdx - 1)]));
    connect(Files, &QFileDialog::filterSelected, this, &TvexaFileDlg::FilterSelected);
    // FileAccepted is virtual, and a connection through the member pointer still calls the
    // override, so the save dialog needs no connection of its own.
    connect(Files, &QFileDialog::fileSelected, this, &TvexaFileDlg::FileAccepted);
    connect(Files, &QFileDialog::rejected, this, &QDialog::reject);
}

// Call this at the end of a derived constructor: TypeChanged touches the panel's controls, so they
// must all exist by now. The panel must already have a QVBoxLayout, as the Help button is appended
// to it.
void TvexaFileDlg::Place(QWidget* panel)
{
    auto* helpBttn = Named(new QPushButton("&Help", panel), ctlFdHelp);
    // Push buttons in a QDialog are auto-default, so without this the Enter key could open the
    // help instead of confirming the file.
    helpBttn->setAutoDefault(false);
    // The Help button shows the dialog's topic.
    connect(helpBttn, &QPushButton::clicked, this, [this] {
        if (Help)
            Help->context(HelpCtx);
    });
    auto* side = qobject_cast<QVBoxLayout*>(panel->layout());
    side->addStretch(1);
    side->addWidget(helpBttn, 0, Qt::AlignRight);
    auto* top = new QHBoxLayout(this);
    top->addWidget(Files, 1);
    top->addWidget(panel);
    // A dialog inside another one is not shown with it by itself.
    Files->setVisible(true);
    // The list's columns are as wide as what they show.
    if (auto* details = Files->findChild<QTreeView*>())
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Fits the controls to the initial type. The base constructor could not do this, because the
    // function is still pure virtual there.
    TypeChanged();
}

void TvexaFileDlg::FilterSelected(const QString& filter)
{
    // Filters has the same order as Types, so a position in one is valid in the other. Text that
    // is not in the list leaves the current type unchanged.
    const int idx = static_cast<int>(Filters.indexOf(filter));
    if (idx < 0)
        return;
    FilterIdx = idx + 1;
    const FileTypeEntry& entry = Types[static_cast<std::size_t>(idx)];
    Type = entry.code;
    Files->setDefaultSuffix(DefaultSuffix(entry));
    TypeChanged();
}

void TvexaFileDlg::FileAccepted(const QString& name)
{
    // Stored before accept(), which ends the dialog and lets the caller read the name.
    FileName = QFileInfo(name).absoluteFilePath();
    accept();
}

void TvexaFileDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first placement is computed here. Spontaneous show events come from the window
    // system, for instance on restoring a minimised window, and must not undo a position the user
    // has chosen.
    const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    if (!main || e->spontaneous())
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(main->frameGeometry().center());
    if (const QScreen* screen = main->screen()) {
        const QRect room = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. On a screen spanning 0 to 1919, a frame 800 wide may start at 0 to 1119;
        // one 2000 wide would give -81, so the bound becomes 0 and the frame sticks to the left
        // edge.
        frame.moveLeft(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() - frame.width())));
        frame.moveTop(std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - frame.height())));
    }
    move(frame.topLeft());
}

void TvexaFileDlg::keyPressEvent(QKeyEvent* e)
{
    // Only plain F1 is taken; everything else, such as Escape, keeps QDialog's handling.
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        ShowHelp();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TvexaFileDlg::ShowHelp()
{
    if (!Help)
        return;
    // The control with the focus, or the panel control it lies in, has its
    // own topic; anything else shows the dialog's.
    int ctx = HelpCtx;
    // The walk goes from the innermost widget outwards, so the nearest named control wins. With
    // the focus on the 0xFF button of the open dialog, id 1047 matches at once and gives topic 81;
    // from inside the file list nothing matches and the dialog's topic 10 stays.
    for (const QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget()) {
        const auto pair = std::find_if(Pairs.begin(), Pairs.end(),
                                       [w](const auto& p) { return w->objectName() == CtlName(p.first); });
        if (pair != Pairs.end()) {
            ctx = pair->second;
            break;
        }
    }
    Help->context(ctx);
}

// The open dialog.

TvexaOpenDlg::TvexaOpenDlg(QWidget* parent, const FileDlgData& data, int lastFill, bool subRange,
                           const QString& spaceName, HelpService* help)
    : TvexaFileDlg(parent, data, "Load File", spaceName, help, 10,
                   {{ctlFdFillKeep, 81}, {ctlFdFillFF, 81}, {ctlFdFill00, 81}, {ctlFdFillGroup, 81},
                    {ctlFdClipWarn, 79}, {ctlFdIconBttn, 79}, {ctlFdDescrText, 80}, {ctlFdDescrLabel, 80}}),
      Server(std::make_unique<TBscOptServer>(clService::kServerName)), Fill(lastFill), SubRange(subRange)
{
    setObjectName("LoadDialog");
    // A private option tree that holds just the description, so previewing a file does not touch
    // the project in use. The server owns the group and the group owns the option; ProjDesc merely
    // points into the tree and is valid as long as Server is.
    auto* group = Server->Add(std::make_unique<TBscOptGrp>(TResId{std::string("LoadDialog")}));
    ProjDesc = group->Add(std::make_unique<TProjDesc>());
    ProjDesc->SetDefault();
    Files->setFileMode(QFileDialog::ExistingFile);
    Files->setAcceptMode(QFileDialog::AcceptOpen);

    auto* panel = new QWidget(this);
    auto* side = new QVBoxLayout(panel);
    side->setContentsMargins(0, 0, 0, 0);
    DescrLabel = Named(new QLabel("Description:", panel), ctlFdDescrLabel);
    DescrText = Named(new QLabel(panel), ctlFdDescrText);
    DescrText->setWordWrap(true);
    DescrText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    DescrText->setMinimumHeight(60);
    DescrText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    IconBttn = Named(new QPushButton(panel), ctlFdIconBttn);
    IconBttn->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    IconBttn->setIconSize(QSize(32, 32));
    IconBttn->setFixedSize(32, 32);
    IconBttn->setFlat(true);
    IconBttn->setFocusPolicy(Qt::NoFocus);
    ClipWarn = Named(new QLabel("Start/Stop adresses are not at minimum/maximum values, thus cliping will be "
                                "enabled and the file might not be loaded entirely!",
                                panel),
                     ctlFdClipWarn);
    ClipWarn->setWordWrap(true);
    auto* warn = new QHBoxLayout;
    warn->addWidget(IconBttn, 0, Qt::AlignTop);
    warn->addWidget(ClipWarn, 1);
    auto* fillGroup = Named(new QGroupBox("Initialize Buffer", panel), ctlFdFillGroup);
    Keep = Named(new QRadioButton("&unchanged", fillGroup), ctlFdFillKeep);
    FillFF = Named(new QRadioButton("&with 0xFF", fillGroup), ctlFdFillFF);
    Fill00 = Named(new QRadioButton("w&ith 0x00", fillGroup), ctlFdFill00);
    auto* fills = new QVBoxLayout(fillGroup);
    fills->addWidget(Keep);
    fills->addWidget(FillFF);
    fills->addWidget(Fill00);
    (Fill == 0xFF ? FillFF : Fill == 0 ? Fill00 : Keep)->setChecked(true);
    // setChecked does not emit clicked, so Fill keeps the value passed in until the user picks a
    // button.
    connect(Keep, &QRadioButton::clicked, this, [this] { Fill = 1; });
    connect(FillFF, &QRadioButton::clicked, this, [this] { Fill = 0xFF; });
    connect(Fill00, &QRadioButton::clicked, this, [this] { Fill = 0; });
    side->addWidget(DescrLabel);
    side->addWidget(DescrText);
    side->addLayout(warn);
    side->addWidget(fillGroup);
    panel->setFixedWidth(220);
    // Connected only now because the slot uses both ProjDesc and DescrText.
    connect(Files, &QFileDialog::currentChanged, this, &TvexaOpenDlg::ShowDescription);
    Place(panel);
}

// Defined here because the header only forward-declares TBscOptServer, and unique_ptr needs the
// complete type to delete it.
TvexaOpenDlg::~TvexaOpenDlg() = default;

// A project hides the clipping warning and disables the fill choice, but Fill itself is not
// changed, so GetFill still returns the last choice. Switching to a data type clears the
// description, and it stays empty until the file dialog reports a current file again.
void TvexaOpenDlg::TypeChanged()
{
    const bool project = Type == ftProject;
    if (!project)
        DescrText->clear();
    for (QRadioButton* r : {Keep, FillFF, Fill00})
        r->setEnabled(!project);
    DescrLabel->setVisible(project);
    DescrText->setVisible(project);
    ClipWarn->setVisible(SubRange && !project);
    IconBttn->setVisible(SubRange && !project);
}

void TvexaOpenDlg::ShowDescription(const QString& path)
{
    if (Type != ftProject)
        return;
    // A file that does not open or is no project of ours leaves the
    // description at its default, the empty text.
    try {
        // A directory or a missing path is not loaded, so the default has to be set by hand;
        // otherwise the previous file's description would remain on show.
        if (QFileInfo(path).isFile())
            (void)Server->Load(QFile::encodeName(path).constData());
        else
            ProjDesc->SetDefault();
    } catch (const clExcptType<clXDataFormat>&) {
    } catch (const clExcptType<clXIO>&) {
    } catch (const clExcptType<clXUnSuppFormat>&) {
    }
    // Reached after a caught exception too, so the label is refreshed for each path. A text of 300
    // characters is cut to 250.
    DescrText->setText(QString::fromStdString(ProjDesc->GetValue()).left(kPrjDescrMax));
}

// The save dialog.

TvexaSaveDlg::TvexaSaveDlg(QWidget* parent, const FileDlgData& data, bool hexRefAvail, const QString& spaceName,
                           const QString& description, HelpService* help)
    : TvexaFileDlg(parent, data, "Save File", spaceName, help, 11,
                   {{ctlFdSaveOnly, 78}, {ctlFdSaveImage, 78}, {ctlFdSaveHexRef, 78}, {ctlFdSaveGroup, 78},
                    {ctlFdDescrEdit, 77}, {ctlFdDescrEditLabel, 77}}),
      HexRefAvail(hexRefAvail)
{
    setObjectName("SaveDialog");
    // AnyFile permits a name that does not exist yet. In save mode Qt's dialog asks by itself
    // before an existing file is replaced.
    Files->setFileMode(QFileDialog::AnyFile);
    Files->setAcceptMode(QFileDialog::AcceptSave);

    auto* panel = new QWidget(this);
    auto* side = new QVBoxLayout(panel);
    side->setContentsMargins(0, 0, 0, 0);
    DescrEdit = Named(new QLineEdit(description.left(kPrjDescrMax), panel), ctlFdDescrEdit);
    DescrEdit->setMaxLength(kPrjDescrMax);
    DescrLabel = Named(new QLabel("D&escription:", panel), ctlFdDescrEditLabel);
    DescrLabel->setBuddy(DescrEdit);
    auto* saveGroup = Named(new QGroupBox("Save Options", panel), ctlFdSaveGroup);
    Only = Named(new QRadioButton("&only", saveGroup), ctlFdSaveOnly);
    Image = Named(new QRadioButton("and &buffer image", saveGroup), ctlFdSaveImage);
    HexRef = Named(new QRadioButton("and he&x reference", saveGroup), ctlFdSaveHexRef);
    auto* options = new QVBoxLayout(saveGroup);
    for (QRadioButton* r : {Only, Image, HexRef}) {
        options->addWidget(r);
        const int id = r == Only ? ctlFdSaveOnly : r == Image ? ctlFdSaveImage : ctlFdSaveHexRef;
        // The id is captured by value, so each button keeps its own after the loop has moved on.
        connect(r, &QRadioButton::clicked, this, [this, id] { SaveOption = id; });
    }
    // SaveOption is set next to each setChecked because checking a button from code does not emit
    // clicked. The start value is therefore 1044 with a hex reference available and 1043 without.
    if (HexRefAvail) {
        HexRef->setChecked(true);
        SaveOption = ctlFdSaveHexRef;
    } else {
        HexRef->setEnabled(false);
        Image->setChecked(true);
        SaveOption = ctlFdSaveImage;
    }
    side->addWidget(DescrLabel);
    side->addWidget(DescrEdit);
    side->addWidget(saveGroup);
    panel->setFixedWidth(220);
    Place(panel);
}

TvexaSaveDlg::~TvexaSaveDlg() = default;

void TvexaSaveDlg::TypeChanged()
{
    const bool project = Type == ftProject;
    for (QWidget* w : std::initializer_list<QWidget*>{DescrLabel, DescrEdit, Only, Image})
        w->setEnabled(project);
    // Kept out of the loop because it depends on two conditions: returning to the project type
    // must not enable a choice that has no reference file behind it.
    HexRef->setEnabled(project && HexRefAvail);
}

// The text is copied before the base version ends the dialog. Cancelling never comes through here,
// so Description is then still empty.
void TvexaSaveDlg::FileAccepted(const QString& name)
{
    // Also for a data file the field is the project's description from now on.
    Description = DescrEdit->text().left(kPrjDescrMax);
    TvexaFileDlg::FileAccepted(name);
}
