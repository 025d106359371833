#include "vxframe.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QIcon>

#include "maindia.h"
#include "vxgauge.h"
#include "vxreg.h"

TVexaFrameWindow::TVexaFrameWindow(MainDia* client) : QMainWindow(nullptr), Client(client)
{
    setObjectName("vexaFrame");
    setWindowTitle(QString::fromLatin1(kTitle));
    setWindowIcon(QIcon(QStringLiteral(":/vexa/icon1.png")));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setCentralWidget(client);
    setFixedSize(sizeHint());
}

TVexaFrameWindow::~TVexaFrameWindow() = default;

void TVexaFrameWindow::EvProgressCaption(const QString& caption)
{
    if (isMinimized() && !caption.isEmpty())
        setWindowTitle(caption);
}

bool TVexaFrameWindow::event(QEvent* e)
{
    if (e->type() == clProgressCaptionEvent::kType) {
        EvProgressCaption(static_cast<clProgressCaptionEvent*>(e)->GetCaption());
        return true;
    }
    return QMainWindow::event(e);
}

void TVexaFrameWindow::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange) {
        if (isMinimized())
            setWindowTitle(QStringLiteral("Vexa - ") + Client->GetStatusText());
        else if (windowState() == Qt::WindowNoState)
            setWindowTitle(QString::fromLatin1(kTitle));
    }
    QMainWindow::changeEvent(e);
}

void TVexaFrameWindow::closeEvent(QCloseEvent* e)
{
    // The position is kept also when the main dialog then refuses to close;
    // a minimised frame keeps the position it will be restored to.
    const QPoint at = isMinimized() ? normalGeometry().topLeft() : pos();
    RegSetDword("Settings", "xPos", static_cast<std::uint32_t>(at.x()));
    RegSetDword("Settings", "yPos", static_cast<std::uint32_t>(at.y()));
    e->setAccepted(Client->CanClose());
}

void TVexaFrameWindow::contextMenuEvent(QContextMenuEvent* e) { Client->ExecHelpMenu(e->globalPos()); }
