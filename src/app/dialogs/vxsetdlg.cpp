/*
 * Builds the settings window from three pages on tabs and carries values between them and the
 * caller. The constructor hands each page its data and decides which tab opens first. The getters
 * read straight from the pages, so the software values are the edited ones only after accept has
 * run CmOk on both editing pages; the frequency text is the exception and is copied into a member
 * at that point. F1 is answered by walking from the focused control up to the dialog in search of
 * a help context.
 */
#include "vxsetdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>

#include "vxabout.h"
#include "vxchpsel.h"
#include "vxfaces.h"
#include "vxhelp.h"
#include "vxcomm.h"
#include "vxctlname.h"

namespace {

constexpr int kOkGlyph = 20;
constexpr int kCancelGlyph = 24;

QPushButton* GlyphButton(QWidget* parent, int id, const QString& text, int glyph)
{
    auto* button = new QPushButton(QIcon(QPixmap::fromImage(LoadBitmapPicture(glyph))), text, parent);
    button->setObjectName(CtlName(id));
    return button;
}

// The help contexts of the pages' controls.
const std::map<int, int>& HelpContexts(int page)
{
    // Each page numbers its controls on its own, so the maps stay apart: control 101 leads to
    // context 134 on the devices page but to 139 on the software page.
    static const std::map<int, int> devices{{101, 134}, {102, 136}, {103, 133}};
    static const std::map<int, int> software{{118, 137}, {158, 138}, {256, 138}, {159, 138}, {101, 139},
                                             {102, 140}, {133, 141}, {131, 144}, {132, 142}, {130, 143},
                                             {103, 145}, {258, 151}, {257, 150}};
    static const std::map<int, int> about{{120, 146}};
    static const std::map<int, int> none;
    switch (page) {
    case 0: return devices;
    case 1: return software;
    case 2: return about;
    default: return none;
    }
}

}  // namespace

clSettingDlg::clSettingDlg(QWidget* parent, const clDataBase& database, clVXComm& comm,
                           std::vector<clSndActInfo>& actions, const clSoftOptions& options, bool freq,
                           SoundSink& sink, HelpService* help)
    : QDialog(parent), HelpSrv(help), FreqText(options.FreqText)
{
    setObjectName(QStringLiteral("dlg7"));
    setWindowTitle(QStringLiteral("Settings"));
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(CtlName(104));
    Devices = new clChpSelDlg(Tabs, database);
    Software = new clVxSndDlg(Tabs, actions, options, freq, sink);
    About = new vexaAboutDlg(Tabs, comm, database);
    // HelpContexts picks its map by tab index, so the order of these three calls must match its
    // cases 0, 1 and 2.
    Tabs->addTab(Devices, QStringLiteral("&Devices"));
    Tabs->addTab(Software, QStringLiteral("&Software Options"));
    Tabs->addTab(About, QStringLiteral("&About"));

    auto* ok = GlyphButton(this, 1, QStringLiteral("&Ok"), kOkGlyph);
    auto* cancel = GlyphButton(this, 2, QStringLiteral("&Cancel"), kCancelGlyph);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &clSettingDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click on a device closes the dialog as OK does, once the
    // click has been handled.
    connect(Devices, &clChpSelDlg::DeviceChosen, this, &clSettingDlg::accept, Qt::QueuedConnection);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &clSettingDlg::Help);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs, 1);
    layout->addLayout(buttons);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, Tabs);
    resize(620, 460);

    // No programmer answered although one was expected: only the port can
    // be chosen, so the dialog opens there.
    if (comm.GetProtocol() == -1 && comm.IsForceDemo() == 0) {
        // The disabled page also makes ShowDevice do nothing, so a later call cannot move the
        // selection.
        Devices->setEnabled(false);
        Tabs->setCurrentWidget(Software);
        if (auto* port = Software->findChild<QComboBox*>(CtlName(118)))
            port->setFocus();
    } else {
        Tabs->setCurrentWidget(Devices);
    }
}

clSettingDlg::~clSettingDlg() = default;

void clSettingDlg::ShowDevice(std::uint16_t id)
{
    if (Devices->isEnabled())
        Devices->ShowDevice(id);
}

std::uint16_t clSettingDlg::GetChipId() const { return Devices->GetChipId(); }
int clSettingDlg::GetComPort() const { return Software->GetComPort(); }
std::uint8_t clSettingDlg::GetFlyover() const { return Software->GetOptions().Flyover; }
std::uint8_t clSettingDlg::GetMute() const { return Software->GetOptions().Mute; }
std::uint16_t clSettingDlg::GetAutoSigChk() const { return Software->GetOptions().AutoSigChk; }
std::uint16_t clSettingDlg::GetAutoErase() const { return Software->GetOptions().AutoErase; }
std::uint16_t clSettingDlg::GetAutoBlkChk() const { return Software->GetOptions().AutoBlkChk; }
bool clSettingDlg::HasFreqText() const { return Software->HasFreqField(); }
std::uint8_t clSettingDlg::IsCommFailed() const { return About->IsCommFailed(); }

void clSettingDlg::accept()
{
    // Without this check the queued call would run the pages' CmOk a second time on a closed
    // dialog. A dialog that is visible again passes, whatever its last result was.
    if (result() == QDialog::Accepted && !isVisible())
        return;  // a second OK queued behind the first
    Devices->CmOk();
    Software->CmOk();
    // CmOk has just settled the text in the page's options, so the copy must come after it.
    FreqText = Software->GetOptions().FreqText;
    QDialog::accept();
}

void clSettingDlg::Help()
{
    if (HelpSrv == nullptr)
        return;
    const auto& contexts = HelpContexts(Tabs->currentIndex());
    // The focused widget may be an inner part of a control, so its parents are tried until one has
    // a known number. On the software page a widget named ctl118 gives 118 and opens context 137;
    // a name whose rest is no number gives 0, which no map holds, and the walk goes on.
    for (const QWidget* w = QApplication::focusWidget(); w != nullptr && w != this; w = w->parentWidget()) {
        const QString name = w->objectName();
        if (!name.startsWith(QLatin1String("ctl")))
            continue;
        if (const auto found = contexts.find(name.mid(3).toInt()); found != contexts.end()) {
            HelpSrv->context(found->second);
            return;
        }
    }
    HelpSrv->contents();
}

void ApplyFrequency(const clSettingDlg& dialog, clVXComm& comm)
{
    if (dialog.HasFreqText())
        comm.SetFrequency(dialog.GetFreqText().c_str());
}
