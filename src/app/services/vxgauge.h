#pragma once

#include <QColor>
#include <QEvent>
#include <QProgressBar>
#include <QString>

#include "vxprogress.h"

// The main dialog's progress bar. A step with a text also shows the text in
// the dialog's status line and offers the frame a caption for its title.
class TVxGauge : public QProgressBar, public clProgressInterface {
    Q_OBJECT
public:
    // The status line: the label of control 151 among the parent's children.
    static constexpr int kStatusLineId = 151;
    // The colour of the bar.
    static inline const QColor kBarColour{0, 0, 128};

    explicit TVxGauge(QWidget* parent);
    ~TVxGauge() override;

    // Sets the bar; with a text also the status line (when it shows another
    // text) and the frame's progress caption; then dispatches every pending
    // event.
    void SetProgress(int value, const char* text) override;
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
