#pragma once

// Driving the program's modal dialogs from a test: a dialog is answered once
// it is on screen, from the event loop that runs it.

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include "prjdlg.h"

// Runs answer on the first modal widget of class W that is shown.
template <class W>
void OnModal(std::function<void(W*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        answer(w);
    });
    timer->start();
}

// Chooses the entry of the type code as the user would, in the list of types.
inline bool ChooseType(TvexaFileDlg* dlg, int code)
{
    auto* combo = dlg->GetFileDialog()->findChild<QComboBox*>("fileTypeCombo");
    for (int i = 0; combo && i < combo->count(); ++i) {
        combo->setCurrentIndex(i);
        emit combo->activated(i);
        emit combo->textActivated(combo->itemText(i));
        if (dlg->GetFileType() == code)
            return true;
    }
    return false;
}

// Types the file's name and presses the dialog's Open or Save button.
inline void AcceptFile(TvexaFileDlg* dlg, const QString& path)
{
    dlg->GetFileDialog()->findChild<QLineEdit*>("fileNameEdit")->setText(path);
    QMetaObject::invokeMethod(dlg->GetFileDialog(), "accept");
}
