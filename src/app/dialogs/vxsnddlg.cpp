/*
 * Builds and runs the page that edits port, automatic steps, button style and sounds, together
 * with its file dialog for waves. The constructor copies the caller's actions and options, fills
 * the controls and only then connects the signals. Changes to sounds and port go into the copies
 * at once, while the tick boxes and the frequency are read back in CmOk, which also writes the
 * actions to the caller's list. The row in the action list is the index into the copied actions,
 * and the position in the sound box is the kind of the chosen action; both must keep matching.
 */
#include "vxsnddlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>

#include "vxbuttons.h"
#include "vxfaces.h"
#include "vxpath.h"
#include "vxsound.h"
#include "vxctlname.h"

namespace {

constexpr int kKindRole = Qt::UserRole;
constexpr int kSoundMark = 300;
constexpr int kHighestExtraPort = 100;
const char* const kNone = "[None]";
const char* const kBeep = "[Speaker Beep]";


template <class W> W* Named(W* widget, int id)
{
    // CmOk and the settings dialog find controls again by this object name, so the number given
    // here must match theirs.
    widget->setObjectName(CtlName(id));
    return widget;
}

// The port box tells when its list closes, picked from or not: either way
// the shown port is the user's choice, so a failed port can be tried again.
class clPortBox : public QComboBox {
public:
    clPortBox(QWidget* parent, std::function<void()> closed) : QComboBox(parent), Closed(std::move(closed)) {}
    void hidePopup() override
    {
        QComboBox::hidePopup();
        Closed();
    }

private:
    std::function<void()> Closed;
};

// The action list marks an action that makes a sound.
QIcon KindIcon(int kind)
{
    static const QImage mark = LoadBitmapPicture(kSoundMark);
    if (kind != clSndActInfo::kNone)
        return QIcon(QPixmap::fromImage(mark));
    // An empty picture of the same size keeps the texts of silent and sounding actions in line.
    QPixmap blank(mark.size());
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

}  // namespace

clSndLoadDlg::clSndLoadDlg(QWidget* parent, const QString& startDir, SoundSink& sink) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Sound File"));
    Files = new QFileDialog(this, QString(), startDir, QStringLiteral("Sound File (*.wav)"));
    // Only Qt's own file dialog can be embedded; a native one would open as a window of its own.
    // The plain widget flag then makes it a part of this dialog.
    Files->setOption(QFileDialog::DontUseNativeDialog);
    Files->setWindowFlags(Qt::Widget);
    Files->setFileMode(QFileDialog::ExistingFile);
    Files->setAcceptMode(QFileDialog::AcceptOpen);
    auto* play = Named(new QPushButton(QStringLiteral("&Play"), this), 373);
    // A push button in a dialog is an automatic default unless told otherwise, and Enter could
    // then play the file instead of opening it.
    play->setAutoDefault(false);
    // The file selected in the dialog, by its absolute path.
    connect(play, &QPushButton::clicked, this, [this, &sink] {
        const QStringList selected = Files->selectedFiles();
        const QFileInfo file(selected.isEmpty() ? QString() : selected.front());
        if (file.isFile() && file.isReadable())
            sink.playWave(file.absoluteFilePath());
    });
    connect(Files, &QFileDialog::accepted, this, [this] {
        const QStringList chosen = Files->selectedFiles();
        Chosen = chosen.isEmpty() ? QString() : QFileInfo(chosen.front()).absoluteFilePath();
        accept();
    });
    connect(Files, &QFileDialog::rejected, this, &QDialog::reject);
    auto* side = new QVBoxLayout;
    side->addStretch(1);
    side->addWidget(play);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Files, 1);
    layout->addLayout(side);
}

clSndLoadDlg::~clSndLoadDlg() = default;

std::string& clVxSndDlg::HeldFreqText()
{
    static std::string held;
    return held;
}

clVxSndDlg::clVxSndDlg(QWidget* parent, std::vector<clSndActInfo>& actions, const clSoftOptions& options, bool freq,
                       SoundSink& sink)
    : QWidget(parent), MainActions(actions), Actions(actions), Options(options), Sink(sink)
{
    setObjectName(QStringLiteral("dlg5"));
    // Only the first non-empty text is taken from the options. Once something is held, it wins
    // over what later pages are given, so a value entered earlier in the run is shown again.
    if (HeldFreqText().empty())
        HeldFreqText() = options.FreqText;
    Options.FreqText = HeldFreqText();

    // General options.
    auto* general = new QGroupBox(QStringLiteral("General options"), this);
    PortBox = Named(new clPortBox(general, [this] { TakeShownPort(); }), 118);
    auto* portLabel = new QLabel(QStringLiteral("&Communication port:"), general);
    portLabel->setBuddy(PortBox);
    auto* sig = Named(new QCheckBox(QStringLiteral("S&ignature check"), general), 158);
    auto* blank = Named(new QCheckBox(QStringLiteral("&Blank check"), general), 159);
    auto* erase = Named(new QCheckBox(QStringLiteral("&Erase"), general), 256);
    auto* ignore = Named(new QCheckBox(QStringLiteral("&Ignore start/stop buttons"), general), 257);
    auto* flash = Named(new QCheckBox(QStringLiteral("&Allow flash programming"), general), 258);
    auto* standard = Named(new QRadioButton(QStringLiteral("Standar&d Buttons"), general), 101);
    auto* flyover = Named(new QRadioButton(QStringLiteral("&Fly-Over Buttons"), general), 102);

    auto* generalLayout = new QGridLayout(general);
    generalLayout->addWidget(portLabel, 0, 0);
    generalLayout->addWidget(PortBox, 0, 1);
    generalLayout->addWidget(new QLabel(QStringLiteral("Automatic options:"), general), 1, 0, 1, 2);
    generalLayout->addWidget(sig, 2, 0, 1, 2);
    generalLayout->addWidget(blank, 3, 0, 1, 2);
    generalLayout->addWidget(erase, 4, 0, 1, 2);
    generalLayout->addWidget(ignore, 5, 0, 1, 2);
    generalLayout->addWidget(flash, 6, 0, 1, 2);
    generalLayout->addWidget(new QLabel(QStringLiteral("Buttons Style:"), general), 7, 0, 1, 2);
    generalLayout->addWidget(standard, 8, 0, 1, 2);
    generalLayout->addWidget(flyover, 9, 0, 1, 2);
    // The pointer stays null without the switch, which is how HasFreqField and CmOk tell that no
    // text was offered.
    if (freq) {
        FreqField = Named(new QLineEdit(QString::fromStdString(Options.FreqText), general), 122);
        FreqField->setMaxLength(19);
        auto* freqLabel = new QLabel(QStringLiteral("Programmer fre&quency:"), general);
        freqLabel->setBuddy(FreqField);
        generalLayout->addWidget(freqLabel, 10, 0);
        generalLayout->addWidget(FreqField, 10, 1);
    }
    generalLayout->setRowStretch(11, 1);

    // Sound options.
    auto* sounds = new QGroupBox(QStringLiteral("Sound options"), this);
    ActList = Named(new QListWidget(sounds), 133);
    ActList->setIconSize(LoadBitmapPicture(kSoundMark).size());
    QPalette white = ActList->palette();
    white.setColor(QPalette::Base, Qt::white);
    ActList->setPalette(white);
    auto* actLabel = new QLabel(QStringLiteral("&Actions:"), sounds);
    actLabel->setBuddy(ActList);
    SoundBox = Named(new QComboBox(sounds), 131);
    SoundBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SoundBox->setMinimumContentsLength(16);
    // The path entry is cut to the width of the box, so a resize has to cut it anew.
    SoundBox->installEventFilter(this);
    auto* soundLabel = new QLabel(QStringLiteral("&Sound:"), sounds);
    soundLabel->setBuddy(SoundBox);
    OpenBttn = new clODFaceBttn(sounds, 132, QStringLiteral("Open"));
    PlayBttn = new clODFaceBttn(sounds, 130, QStringLiteral("Play"));
    auto* mute = Named(new QCheckBox(QStringLiteral("Mute"), sounds), 103);

    auto* soundButtons = new QHBoxLayout;
    soundButtons->addWidget(OpenBttn);
    soundButtons->addWidget(PlayBttn);
    soundButtons->addStretch(1);
    auto* soundLayout = new QVBoxLayout(sounds);
    soundLayout->addWidget(actLabel);
    soundLayout->addWidget(ActList, 1);
    soundLayout->addWidget(soundLabel);
    soundLayout->addWidget(SoundBox);
    soundLayout->addLayout(soundButtons);
    soundLayout->addWidget(mute);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(general, 1);
    layout->addWidget(sounds, 1);

    // The values.
    for (const clSndActInfo& action : Actions) {
        auto* item = new QListWidgetItem(KindIcon(action.GetKind()), QString::fromStdString(action.GetDisplayName()));
        item->setData(kKindRole, action.GetKind());
        ActList->addItem(item);
    }
    ActList->setCurrentRow(0);
    // The item data holds the port number, as the position does not always give it. With four
    // ports and a configured port 7 the box lists COM1 to COM4, COM7 and Scan, and COM7 is shown.
    // A port above the limit gets no entry, and the box stays on its first one.
    for (int n = 1; n <= Options.PortCount; ++n) {
        PortBox->addItem(QStringLiteral("COM%1").arg(n), n);
        if (n == Options.ComPort)
            PortBox->setCurrentIndex(PortBox->count() - 1);
    }
    if (Options.ComPort > Options.PortCount && Options.ComPort <= kHighestExtraPort) {
        PortBox->addItem(QStringLiteral("COM%1").arg(Options.ComPort), Options.ComPort);
        PortBox->setCurrentIndex(PortBox->count() - 1);
    }
    PortBox->addItem(QStringLiteral("Scan"), 0);
    if (Options.ComPort == 0)
        PortBox->setCurrentIndex(PortBox->count() - 1);
    // From here on the field means the user's choice, and -1 says there is none yet. The lines
    // above still need the configured port, so this cannot move up.
    Options.ComPort = -1;
    standard->setChecked(Options.Flyover == 0);
    flyover->setChecked(Options.Flyover == 1);
    mute->setChecked(Options.Mute != 0);
    sig->setChecked(Options.AutoSigChk != 0);
    erase->setChecked(Options.AutoErase != 0);
    blank->setChecked(Options.AutoBlkChk != 0);
    ignore->hide();
    flash->hide();

    // Connected after the filling, so setting the first row above ran no slot; the direct call at
    // the end shows that row's sound instead.
    connect(ActList, &QListWidget::currentRowChanged, this, &clVxSndDlg::ActionChosen);
    connect(SoundBox, &QComboBox::activated, this, &clVxSndDlg::SoundChosen);
    connect(PortBox, &QComboBox::activated, this, &clVxSndDlg::TakeShownPort);
    connect(OpenBttn, &QAbstractButton::clicked, this, &clVxSndDlg::OpenSound);
    connect(PlayBttn, &QAbstractButton::clicked, this, &clVxSndDlg::PlaySound);
    ActionChosen();
}

clVxSndDlg::~clVxSndDlg() = default;

clSndActInfo* clVxSndDlg::SelectedAction()
{
    const int row = ActList->currentRow();
    // The pointer leads into the page's own copy. It is null when the list is empty or has no
    // current row.
    return row >= 0 && row < static_cast<int>(Actions.size()) ? &Actions[static_cast<std::size_t>(row)] : nullptr;
}

void clVxSndDlg::ActionChosen()
{
    if (const clSndActInfo* action = SelectedAction())
        FillSoundBox(action->GetWavePath(), action->GetKind());
    PlayBttn->setEnabled(SoundBox->currentIndex() > 0);
}

void clVxSndDlg::FillSoundBox(const std::string& path, int index)
{
    SoundBox->clear();
    SoundBox->addItem(QString::fromLatin1(kNone));
    SoundBox->addItem(QString::fromLatin1(kBeep));
    if (!path.empty()) {
        // The text is left blank because FitSoundPath fills it in from the selected action. The
        // action must therefore hold the path already when this runs.
        SoundBox->addItem(QString());
        FitSoundPath();
    } else if (index > 1) {
        // A wave kind without a path has no third entry to point at, so the box shows the silent
        // one.
        index = 0;
    }
    if (index >= 0)
        SoundBox->setCurrentIndex(index);
}

void clVxSndDlg::FitSoundPath()
{
    const clSndActInfo* action = SelectedAction();
    if (action == nullptr || SoundBox->count() < 3)
        return;
    // Shortened until it fits the box; the action keeps the whole path.
    const std::string& path = action->GetWavePath();
    const int room = SoundBox->width() - SoundBox->iconSize().width() - 24;
    // For a path of 20 characters the limit passed on runs 20, 19 and so on down to 3 at the
    // latest, and the loop ends as soon as the text fits. If the conversion gives nothing, the
    // whole path is used for that step. The body runs at least once, so the entry gets a text even
    // in a very narrow box.
    std::size_t max = path.size() + 1;
    QString shown;
    do {
        shown = QString::fromStdString(ConvertPath(path, "", 0x055, max - 1).value_or(path));
        --max;
    } while (SoundBox->fontMetrics().horizontalAdvance(shown) > room && max > 3);
    SoundBox->setItemText(2, shown);
}

bool clVxSndDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SoundBox && event->type() == QEvent::Resize)
        FitSoundPath();
    return QWidget::eventFilter(watched, event);
}

void clVxSndDlg::TakeShownPort()
{
    const int index = PortBox->currentIndex();
    // Scan carries 0, so it stays distinct from -1, which means no choice.
    Options.ComPort = index >= 0 ? PortBox->itemData(index).toInt() : -1;
}

void clVxSndDlg::SoundChosen()
{
    const int index = SoundBox->currentIndex();
    PlayBttn->setEnabled(index > 0);
    clSndActInfo* action = SelectedAction();
    if (action == nullptr || index < 0)
        return;
    // The entry's position is stored as the kind: 0 for none, 1 for the beep, 2 for the wave path.
    action->SetKind(index);
    QListWidgetItem* item = ActList->currentItem();
    item->setData(kKindRole, index);
    item->setIcon(KindIcon(index));
}

void clVxSndDlg::OpenSound()
{
    clSndActInfo* action = SelectedAction();
    if (action == nullptr)
        return;
    const QFileInfo wave(QString::fromStdString(action->GetWavePath()));
    clSndLoadDlg dialog(this, action->GetWavePath().empty() ? QString() : wave.absolutePath(), Sink);
    if (dialog.exec() != QDialog::Accepted || dialog.GetChosen().isEmpty())
        return;
    action->SetWavePath(dialog.GetChosen().toStdString());
    FillSoundBox(action->GetWavePath(), clSndActInfo::kWave);
    // Setting the index in code does not emit activated, so the new kind, the icon and the Play
    // button are brought up to date by this call.
    SoundChosen();
}

void clVxSndDlg::PlaySound()
{
    // The edited copy is played, so a new sound can be heard before OK.
    if (const clSndActInfo* action = SelectedAction())
        PlaySoundAction(*action, Sink);
}

void clVxSndDlg::CmOk()
{
    MainActions = Actions;
    auto ticked = [this](int id) -> std::uint8_t {
        // Check boxes and radio buttons share this base class, so one lookup serves both; a
        // control that is not found counts as not ticked.
        const auto* box = findChild<QAbstractButton*>(CtlName(id));
        return box != nullptr && box->isChecked() ? 1 : 0;
    };
    Options.Flyover = ticked(102);
    Options.Mute = ticked(103);
    Options.AutoSigChk = ticked(158);
    Options.AutoErase = ticked(256);
    Options.AutoBlkChk = ticked(159);
    Options.FlashPgm = ticked(258);
    Options.IgnoreStartStop = ticked(257);
    // Without a field, or with an empty entry, the held text stays.
    if (FreqField != nullptr && !FreqField->text().trimmed().isEmpty())
        HeldFreqText() = FreqField->text().trimmed().toStdString();
    Options.FreqText = HeldFreqText();
}
