/*
 * Draws a progress bar whose repaints are rationed by switching the widget's updates off and on.
 * SetProgress either releases the bar or disables updates and starts the HeldBack timer, whose
 * timeout brings the delayed repaint. paintEvent records the time that both decisions measure
 * from.
 */
#include "vxgauge.h"

#include <algorithm>

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>

#include "vxpump.h"
#include "vxctlname.h"

// Clock is a reference, bound to the gauge's own SystemClock when none is given.
TVxGauge::TVxGauge(QWidget* parent, pl::Clock* clock)
    : QProgressBar(parent), Clock(clock != nullptr ? *clock : SystemClock)
{
    setObjectName(CtlName(1));
    setGeometry(30, 240, 300, 25);
    setOrientation(Qt::Horizontal);
    setRange(0, 100);
    setValue(0);
    // Without a percentage, in navy.
    setTextVisible(false);
    QPalette bar = palette();
    bar.setColor(QPalette::Highlight, kBarColour);
    setPalette(bar);
    HeldBack.setSingleShot(true);
    connect(&HeldBack, &QTimer::timeout, this, &TVxGauge::PaintHeldBack);
}

TVxGauge::~TVxGauge() = default;

void TVxGauge::paintEvent(QPaintEvent*)
{
    PaintedAtMs = Clock.NowMs();
    EverPainted = true;
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::Mid));
    painter.setBrush(colours.brush(QPalette::Base));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect inside = rect().adjusted(2, 2, -2, -2);
    // Computed in 64 bits, since the difference of two int limits may not fit in an int.
    const qint64 range = qint64{maximum()} - minimum();
    if (range <= 0 || inside.isEmpty())
        return;
    const qint64 done = std::clamp<qint64>(qint64{value()} - minimum(), 0, range);
    // Rounds down: the 300 pixel bar is 296 wide inside, so 50 % fills 148 pixels and 33 % fills
    // 97.
    const auto width = static_cast<int>(inside.width() * done / range);
    painter.fillRect(QRect(inside.left(), inside.top(), width, inside.height()), colours.color(QPalette::Highlight));
}

void TVxGauge::Release()
{
    HeldBack.stop();
    // Updates back on paint the whole bar with the next events.
    if (!updatesEnabled())
        setUpdatesEnabled(true);
}

void TVxGauge::PaintHeldBack()
{
    // A timeout that comes early waits for the remainder: painted at 1000 and woken at 1015, it
    // starts again for 1 ms.
    const std::uint64_t since = Clock.NowMs() - PaintedAtMs;
    if (since < kPaintIntervalMs) {
        HeldBack.start(static_cast<int>(kPaintIntervalMs - since));
        return;
    }
    Release();
}

void TVxGauge::SetProgress(int value, const char* text)
{
    if (value != this->value()) {
        const std::uint64_t since = Clock.NowMs() - PaintedAtMs;
        if (value <= minimum() || value >= maximum() || !EverPainted || since >= kPaintIntervalMs) {
            // Must come before setValue, which cannot repaint while updates are off.
            Release();
        } else if (updatesEnabled()) {
            // Held back: the value is set, the bar is not painted.
            setUpdatesEnabled(false);
            // Started only on the first held step; later ones find updates off and leave the timer
            // running, so a rapid series cannot postpone the repaint.
            HeldBack.start(static_cast<int>(kPaintIntervalMs - since));
        }
        // Painted at once unless held back.
        setValue(value);
    }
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
    // Handlers of pending events run in here, before the caller's step continues.
    EventPump::pump();
}
