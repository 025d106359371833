#pragma once

#include <cstdint>

#include <QColor>
#include <QEvent>
#include <QProgressBar>
#include <QString>
#include <QTimer>

#include "platform/clock.h"
#include "vxprogress.h"

// The main dialog's progress bar. A step with a text also shows the text in
// the dialog's status line and offers the frame a caption for its title.
//
// Painting the bar costs far more than the work of most steps, so the bar is
// repainted only when its value changes, at most once in kPaintIntervalMs,
// and at once for 0 and 100 %. A value held back is painted when that time is
// up (as soon as events are dispatched). Everything else happens at every
// step: the value (value() is always the last step's), the texts and the
// events.
class TVxGauge : public QProgressBar, public clProgressInterface {
    Q_OBJECT
public:
    // The status line: the label of control 151 among the parent's children.
    static constexpr int kStatusLineId = 151;
    // The colour of the bar.
    static inline const QColor kBarColour{0, 0, 128};
    // The least time between two repaints: about 60 a second.
    static constexpr std::uint64_t kPaintIntervalMs = 16;

    // clock: when the bar was last repainted; the system's clock unless a
    // test gives its own, which must outlive the gauge.
    explicit TVxGauge(QWidget* parent, pl::Clock* clock = nullptr);
    ~TVxGauge() override;

    // Sets the bar (repainted as above); with a text also the status line
    // (when it shows another text) and the frame's progress caption; then
    // dispatches every pending event.
    void SetProgress(int value, const char* text) override;

protected:
    // A flat bar in the bar colour inside a thin frame: a fraction of the
    // cost of the style's striped bar.
    void paintEvent(QPaintEvent* event) override;

private:
    // Lets the bar be painted (now, or with the next events) from now on.
    void Release();
    // Paints a value held back once its time is up.
    void PaintHeldBack();

    pl::SteadyClock SystemClock;
    pl::Clock& Clock;
    std::uint64_t PaintedAtMs = 0;
    bool EverPainted = false;
    QTimer HeldBack;
};

// Sent to the frame (the gauge's top-level window) with the caption that the
// frame shows while it is minimised.
class clProgressCaptionEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 0x65);

    explicit clProgressCaptionEvent(QString caption) : QEvent(kType), Caption(std::move(caption)) {}
    const QString& GetCaption() const { return Caption; }

private:
    QString Caption;
};
