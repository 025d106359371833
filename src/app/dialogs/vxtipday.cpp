/*
 * Shows one tip at a time from numbered strings of a module and remembers whether tips are wanted
 * at the next start. ShowTipOfDay turns the stored mode into the constructor's arguments, runs the
 * dialog and writes the mode back. Tips are addressed by string id throughout: the constructor
 * settles on the first id, NextTip moves it round the range and ShowTip loads the text. CountTips
 * gives the length of that range beforehand.
 */
#include "vxtipday.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QVBoxLayout>

#include "vxfaces.h"
#include "vxstrings.h"
#include "vxctlname.h"

namespace {

constexpr int kTipPicture = 121;
constexpr int kCloseGlyph = 20;
constexpr int kNextGlyph = 125;

QIcon Glyph(int id) { return QIcon(QPixmap::fromImage(LoadBitmapPicture(id))); }

QPushButton* GlyphButton(QWidget* parent, int id, const QString& text, int glyph)
{
    auto* button = new QPushButton(Glyph(glyph), text, parent);
    button->setObjectName(CtlName(id));
    return button;
}

}  // namespace

clTipOfDayDlg::clTipOfDayDlg(QWidget* parent, const pl::Module* strings, int firstId, int count, bool showAtStart,
                             int startId)
    : QDialog(parent), Current(startId), FirstId(firstId), Count(count), Strings(strings), ShowAtStart(showAtStart)
{
    setWindowTitle(QStringLiteral("Tip of the Day"));

    // The white panel with the picture and the text.
    auto* panel = new QFrame(this);
    panel->setObjectName(CtlName(103));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);

    auto* picture = new QLabel(panel);
    picture->setObjectName(CtlName(102));
    picture->setPixmap(QPixmap::fromImage(LoadBitmapPicture(kTipPicture)));
    picture->setAlignment(Qt::AlignTop);

    Text = new QLabel(QStringLiteral("No tips available!"), panel);
    Text->setObjectName(CtlName(101));
    Text->setWordWrap(true);
    Text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text->setAutoFillBackground(true);
    Text->setPalette(white);
    Text->setMinimumSize(360, 110);

    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(12, 12, 12, 12);
    panelLayout->setSpacing(12);
    panelLayout->addWidget(picture);
    panelLayout->addWidget(Text, 1);

    ShowBox = new QCheckBox(QStringLiteral("Show Tips on StartUp."), this);
    ShowBox->setObjectName(CtlName(104));
    ShowBox->setChecked(ShowAtStart);
    // ShowTipOfDay asks for the choice after the dialog has closed, so a click is kept in the
    // member at once.
    connect(ShowBox, &QCheckBox::toggled, this, [this](bool on) { ShowAtStart = on; });

    auto* next = GlyphButton(this, 105, QStringLiteral("&Next Tip"), kNextGlyph);
    auto* close = GlyphButton(this, 1, QStringLiteral("&Close"), kCloseGlyph);
    close->setDefault(true);
    connect(next, &QPushButton::clicked, this, &clTipOfDayDlg::NextTip);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ShowBox);
    buttons->addStretch(1);
    buttons->addWidget(next);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);

    if (Current == 0) {
        // With first id 100 and five tips the draw gives 0 to 4, so the start is 100 to 104.
        // Without tips the draw is skipped, as a range of zero has no value to pick.
        Current = FirstId + (Count > 0 ? static_cast<int>(QRandomGenerator::global()->bounded(Count)) : 0);
    } else {
        // A start id given by the caller hides the box, so the setting passed in stays as it is.
        ShowBox->hide();
    }
    ShowTip();
}

clTipOfDayDlg::~clTipOfDayDlg() = default;

void clTipOfDayDlg::showEvent(QShowEvent* event)
{
    // Over the middle of the parent, then back inside the screen.
    QRect frame(QPoint(0, 0), size());
    const QRect over = parentWidget() != nullptr ? parentWidget()->window()->frameGeometry() : QRect();
    // Without a parent the centre lies near the origin, and the limits below then move the dialog
    // into the screen.
    frame.moveCenter(over.center());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        if (frame.right() > desk.right())
            frame.moveRight(desk.right());
        else if (frame.left() < desk.left())
            frame.moveLeft(desk.left());
        if (frame.bottom() > desk.bottom())
            frame.moveBottom(desk.bottom());
        else if (frame.top() < desk.top())
            frame.moveTop(desk.top());
    }
    move(frame.topLeft());
    QDialog::showEvent(event);
}

void clTipOfDayDlg::ShowTip()
{
    if (Count == 0)
        return;
    // The leading tab of a tip is shown as an indent.
    QString text = QString::fromStdString(LoadModuleString(Strings, static_cast<unsigned>(Current)));
    if (text.startsWith(QLatin1Char('\t')))
        text.replace(0, 1, QString(4, QChar(0x00A0)));
    Text->setText(text);
}

void clTipOfDayDlg::NextTip()
{
    // After the last tip the first follows: with first id 100 and five tips, 104 + 1 is not below
    // 105, so the next is 100.
    Current = Current + 1 < FirstId + Count ? Current + 1 : FirstId;
    ShowTip();
}

int CountTips(const pl::Module* strings, int firstId)
{
    int count = 0;
    // The ids must follow one another without a gap, since the first empty string ends the count
    // and later tips would not be reached.
    while (!LoadModuleString(strings, static_cast<unsigned>(firstId + count)).empty())
        ++count;
    return count;
}

void ShowTipOfDay(QWidget* parent, std::uint32_t& tipMode)
{
    const pl::Module* strings = &GetProgramModule();
    int start = 0;
    // Mode 2 opens on the first tip instead of a random one and becomes 1, so tips stay switched
    // on for the next start. In the other modes the start of 0 asks the constructor for a random
    // tip.
    if (tipMode == 2) {
        start = kFirstTipId;
        tipMode = 1;
    }
    clTipOfDayDlg dialog(parent, strings, kFirstTipId, CountTips(strings), tipMode == 1, start);
    dialog.exec();
    tipMode = dialog.GetShowAtStart() ? 1 : 0;
}
