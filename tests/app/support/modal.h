#pragma once

// Drives the next modal dialog of a class from inside its own event loop.

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QTimer>

// Runs action on the dialog of class D that opens next (polling until it is
// there); a dialog still open afterwards is a failure and is rejected, so
// that no test hangs.
template <class D> void OnNextModal(std::function<void(D&)> action, int triesLeft = 200)
{
    QTimer::singleShot(triesLeft == 200 ? 0 : 5, [action, triesLeft] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (triesLeft > 0)
                OnNextModal<D>(action, triesLeft - 1);
            else
                ADD_FAILURE() << "no dialog of that class opened";
            return;
        }
        action(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->reject();
        }
    });
}
