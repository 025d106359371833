#include "vxgauge.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPalette>

#include "vxpump.h"
#include "vxctlname.h"

TVxGauge::TVxGauge(QWidget* parent) : QProgressBar(parent)
{
    setObjectName(CtlName(1));
    setGeometry(30, 240, 300, 25);
    setOrientation(Qt::Horizontal);
    setRange(0, 100);
    setValue(0);
    // Segments without a percentage, in navy.
    setTextVisible(false);
    QPalette bar = palette();
    bar.setColor(QPalette::Highlight, kBarColour);
    setPalette(bar);
}

TVxGauge::~TVxGauge() = default;

void TVxGauge::SetProgress(int value, const char* text)
{
    setValue(value);
    if (text != nullptr) {
        const QString step = QString::fromLatin1(text);
        if (QWidget* dialog = parentWidget()) {
            auto* status = dialog->findChild<QLabel*>(CtlName(kStatusLineId));
            if (status != nullptr && status->text() != step)
                status->setText(step);
        }
        QString caption = QStringLiteral("Vexa - ") + step;
        if (value >= 1)
            caption += QStringLiteral(" %1%").arg(value);
        clProgressCaptionEvent event(caption);
        QCoreApplication::sendEvent(window(), &event);
    }
    EventPump::pump();
}
