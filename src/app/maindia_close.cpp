// The main dialog's closing: the question to quit, the question to save a
// changed project on both ways out, the settings kept at the end, the end
// after an escaped exception; its help by F1 and the help items of the
// frame; the sounds of report dialogs; the Project and Description fields.

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

#include "maindia.h"
#include "sbasedlg.h"
#include "prjdlg.h"
#include "vexaopts.h"
#include "vxerr.h"
#include "vxerrmngr.h"
#include "vxhelp.h"
#include "vxreg.h"
#include "vxsndact.h"
#include "vxtipday.h"

namespace {

// The topics of the main dialog's controls for F1; the other controls show
// their page's.
struct HelpEntry {
    int ctl;
    int ctx;          // a topic's context, or 0 with key
    const char* key;  // a keyword's topic
};
constexpr HelpEntry kF1Help[] = {
    {133, 149, nullptr},       {ctlSettings, 0, "Settings command"},
    {ctlMemory, 122, nullptr}, {ctlOpen, 10, nullptr},
    {ctlSave, 11, nullptr},    {ctlProgram, 13, nullptr},
    {ctlRead, 14, nullptr},    {ctlChkSum, 15, nullptr},
    {ctlVerify, 16, nullptr},  {ctlBlnkChk, 17, nullptr},
    {ctlErase, 18, nullptr},
};

// The control id of a widget named "ctl<id>", else 0.
int CtlIdOf(const QWidget* w)
{
    const QString name = w->objectName();
    return name.startsWith("ctl") ? name.mid(3).toInt() : 0;
}

}  // namespace

void MainDia::ConnectCloseAndHelp()
{
    Help = MakeHelpWindowService();
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &MainDia::HelpForFocus);
    connect(this, &MainDia::ErrNotify, this, &MainDia::EvErrNotify);
    connect(OpenBttn, &QPushButton::clicked, this, &MainDia::CmOpen);
    connect(SaveBttn, &QPushButton::clicked, this, &MainDia::CmSave);
}

void MainDia::SetHelpService(std::unique_ptr<HelpService> help) { Help = std::move(help); }

void MainDia::CmQuit()
{
    if (Closing || Fatal)
        return;
    clVexaErr quit(GetPrcssId(), 5, errNote, optOk | optCancel);
    if ((ErrMngr << quit) != resOk)
        return;
    if (!QuerySaveProject())
        return;
    Closing = 1;
    SaveSettings();
    SaveSounds();
    // The frame keeps its position and closes; it asks nothing again.
    window()->close();
}

bool MainDia::CanClose()
{
    if (Fatal)
        return true;
    if (ButtonsEnabled == 0)
        return false;
    if (Closing)
        return true;
    if (!QuerySaveProject())
        return false;
    Closing = 1;
    SaveSettings();
    SaveSounds();
    return true;
}

void MainDia::SaveSettings()
{
    if (ComPort >= 0)
        RegSetDword("Hardware", "comPort", static_cast<std::uint32_t>(ComPort));
    RegSetDword("Settings", "Flyover Buttons", static_cast<std::uint32_t>(FlyoverButtons));
    RegSetDword("Actions Sounds", "Mute", static_cast<std::uint32_t>(Mute));
    RegSetDword("Settings", "Tip Mode", TipMode);
}

void MainDia::SaveSounds()
{
    for (const clSndActInfo& act : SndActions)
        RegSetString("Actions Sounds", QString::fromStdString(act.GetValueName()),
                     QString::fromStdString(FormatSoundValue(act)));
}

bool MainDia::QuerySaveProject(std::uint16_t questionStr)
{
    for (const clSpcHandler& h : SpcHandlers) {
        if (const clSpcBaseDlg* page = h.GetDlg()) {
            PrjModified = PrjModified || page->IsModified();
            ViewModified = ViewModified || page->IsViewModified();
        }
    }
    int answer = resYes;
    if (PrjModified) {
        ViewModified = false;
        clVexaErr question(GetPrcssId(), questionStr, errError, optCancel | optYes | optNo);
        answer = ErrMngr << question;
    }
    if (answer == resCancel)
        return false;
    if (!ViewModified && !(PrjModified && answer == resYes))
        return true;

    SetStatusColour(kStatusBusy);
    Progress(0, "Saving");
    QString path;
    QString descr = GetPrjDescr();
    // Only changed views: written without a question into the project on
    // screen, when there is one on disk.
    int option = 0;
    if (PrjModified) {
        FileDlgData data;
        data.types = ProjectFileTypes();
        data.fileName = RegGetString("Settings", "lastPrj", QString());
        TvexaSaveDlg dlg(this, data, IsRefFileExist(), QString(), descr, GetHelp());
        if (dlg.exec() != QDialog::Accepted) {
            SetStatusColour(kStatusReady);
            Progress(0, "Ready");
            return false;
        }
        path = dlg.GetFileName();
        option = dlg.GetSaveOption();
        descr = dlg.GetDescription();
    } else {
        path = PrjOnDisk;
    }
    if (path.isEmpty())
        return true;
    if (!SaveProjectFile(*this, path, option, descr)) {
        SetStatusColour(kStatusError);
        Progress(0, "Error");
        return false;
    }
    SetStatusColour(kStatusReady);
    Progress(0, "Ready");
    return true;
}

void MainDia::EvFatal()
{
    // Commands refuse from now on, a running operation ends at its next
    // step, and nothing asks to be saved.
    Fatal = true;
    Closing = 1;
    // An open dump window goes first; the page that opened it deletes it.
    if (DumpWnd)
        DumpWnd->close();
    if (ButtonsEnabled == 0)
        GetComm().Abort(true);
    ClearModified();
}

QString MainDia::GetPrjDescr() const { return DescrStatic->text().left(kPrjDescrMax); }

bool MainDia::IsRefFileExist() const
{
    for (std::size_t k = 1; k < kSpaces; ++k) {
        if (!RefLoadOpts[k] || !RefTypeOpts[k])
            continue;
        const std::uint8_t type = RefTypeOpts[k]->GetValue();
        if (!RefLoadOpts[k]->GetValue().empty() && type != ftNoFile && type != ftNone)
            return true;
    }
    return false;
}

void MainDia::EvProjectChanged(const QString& descr, const QString& path)
{
    SetPrjDescr(descr);
    SetPrjPath(path);
    PrjOnDisk = path;
}

void MainDia::SetPrjDescr(const QString& text)
{
    DescrStatic->setText(text.left(kPrjDescrMax));
    GetComm().WrPrjDescrSeq(text.left(kPrjDescrMax).toLocal8Bit().constData());
}

void MainDia::SetPrjPath(const QString& path)
{
    PrjPath = path.isEmpty() ? path : QDir::cleanPath(QDir::current().absoluteFilePath(path));
    FitPathText(PrjPath, ctlProject);
}

void MainDia::FitPathText(const QString& path, int id)
{
    auto* field = findChild<QLabel*>(CtlName(id));
    if (!field)
        return;
    field->setToolTip(path);
    const QFontMetrics metrics(field->font());
    const int width = field->contentsRect().width();
    // Before the window is laid out the field has no width of its own yet;
    // it is fitted again when it gets one.
    if (width <= 0 || metrics.horizontalAdvance(path) <= width || !path.contains('/')) {
        field->setText(path);
        return;
    }
    // The root and "...", then the longest tail that fits, cut at a
    // separator; the file name alone when none does.
    const QString prefix = path.startsWith('/') ? QStringLiteral("/...") : QStringLiteral("...");
    QString shown;
    for (qsizetype at = path.indexOf('/', 1); at >= 0; at = path.indexOf('/', at + 1)) {
        shown = prefix + path.mid(at);
        if (metrics.horizontalAdvance(shown) <= width)
            break;
    }
    field->setText(shown);
}

void MainDia::HelpForFocus()
{
    if (!Help)
        return;
    const QWidget* focus = focusWidget();
    if (focus) {
        const int id = CtlIdOf(focus);
        for (const HelpEntry& e : kF1Help) {
            if (e.ctl != id)
                continue;
            if (e.key)
                Help->key(QString::fromLatin1(e.key));
            else
                Help->context(e.ctx);
            return;
        }
    }
    const clSpcBaseDlg* page = GetCurSpcDlg();
    if (const int ctx = page ? page->GetHelpCtxFor(focus) : 0)
        Help->context(ctx);
}

void MainDia::ExecHelpMenu(const QPoint& at)
{
    QMenu menu(this);
    menu.setObjectName("helpMenu");
    if (Help) {
        menu.addAction("Help &Contents", this, [this] { Help->contents(); });
        menu.addAction("&Keyword Search", this, [this] { Help->partialKey(QString()); });
        menu.addAction("&Using Help", this, [this] { Help->helpOnHelp(); });
    }
    menu.addAction("&Tip of the day", this, [this] { ShowTipOfDay(this, TipMode); });
    menu.exec(at);
}

void MainDia::EvErrNotify(int errType)
{
    switch (errType) {
    case errNote:
        PlayActionSound(15);
        break;
    case errWarning:
        PlayActionSound(16);
        break;
    case errError:
    case errInternal:
    case errFatal:
        PlayActionSound(14);
        break;
    default:
        break;
    }
}
