#pragma once

// The splash: a window without a frame that the main dialog shows while it
// starts, with the product name and version, a picture and one line of
// progress text.

#include <QWidget>

#include "vxrcver.h"

class QLabel;

class clStartupDlg : public QWidget {
    Q_OBJECT
public:
    // The version block gives the product and version lines; a value it does
    // not hold leaves the line's own text.
    explicit clStartupDlg(const ProjectRCVersion& version = ProjectRCVersion());
    ~clStartupDlg() override;

    // Shows the text (when there is one) on the progress line and dispatches
    // the pending events, so that the splash repaints while the program works.
    void SetText(const char* text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Progress;
    QLabel* Version;
    QLabel* Product;
    QLabel* Picture;
};
