/*
 * Draws the start-up window and updates its progress line. The constructor first gives the text
 * labels fixed wording and then replaces the product and version lines with what the version block
 * supplies. Showing the window centres it. SetText has to be called from time to time during
 * loading, since it lets events through while the caller is busy.
 */
#include "vxsplash.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "vxfaces.h"
#include "vxctlname.h"

namespace {

constexpr int kPictureId = 1390;

QLabel* Line(QWidget* parent, int id, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(CtlName(id));
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

}  // namespace

clStartupDlg::clStartupDlg(const ProjectRCVersion& version)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("clStartupDlg"));
    // A frame of its own, since the window has none.
    setAttribute(Qt::WA_StyledBackground);
    // The selector is the class name, so the border goes to the window alone and not to the labels
    // inside it.
    setStyleSheet(QStringLiteral("clStartupDlg { border: 2px outset palette(mid); }"));

    Picture = new QLabel(this);
    Picture->setObjectName(CtlName(390));
    QImage picture = LoadBitmapPicture(kPictureId);
    ApplyFaceColor(picture, palette());
    Picture->setPixmap(QPixmap::fromImage(picture));
    Picture->setAlignment(Qt::AlignHCenter);

    Product = Line(this, 400, QStringLiteral("Vexa"));
    QFont big = Product->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    Product->setFont(big);
    Version = Line(this, 401, QStringLiteral("Vxx.xx.xx"));
    Progress = Line(this, 402, QStringLiteral("Loading, please wait"));

    std::string value;
    if (version.GetProductName(value))
        Product->setText(QString::fromStdString(value));
    if (version.GetProductVersion(value))
        Version->setText(QStringLiteral("Version %1").arg(QString::fromStdString(value)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addWidget(Picture);
    layout->addWidget(Product);
    layout->addWidget(Version);
    layout->addSpacing(8);
    layout->addWidget(Progress);
    setCursor(Qt::WaitCursor);
}

clStartupDlg::~clStartupDlg() = default;

void clStartupDlg::showEvent(QShowEvent* event)
{
    // In the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->geometry();
        // The layout may ask for more room than the window has so far, so the larger extent counts
        // in each direction. On a screen 1920 wide a window 400 wide starts 760 from the left
        // edge.
        const QSize size = sizeHint().expandedTo(this->size());
        move(desk.left() + (desk.width() - size.width()) / 2, desk.top() + (desk.height() - size.height()) / 2);
    }
    QWidget::showEvent(event);
}

void clStartupDlg::SetText(const char* text)
{
    if (text != nullptr)
        Progress->setText(QString::fromUtf8(text));
    // Other waiting events are handled here too, so slots may run before this returns.
    QCoreApplication::processEvents();
}
