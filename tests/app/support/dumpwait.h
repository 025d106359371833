#pragma once

// Drives the dump window that the Memory button opens, from inside the
// window's own event loop.

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QTimer>

#include "dumpwnd.h"

// The open dump window, once there is one.
inline clDumpWindow* OpenDump()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dump = qobject_cast<clDumpWindow*>(w); dump && dump->isVisible())
            return dump;
    return nullptr;
}

// Runs action on the dump window as soon as it is open (polling for two
// seconds); a window still open afterwards is a failure and is closed, so
// that no test hangs.
inline void OnDump(std::function<void(clDumpWindow&)> action, int triesLeft = 400)
{
    QTimer::singleShot(5, [action, triesLeft] {
        clDumpWindow* dump = OpenDump();
        if (!dump) {
            if (triesLeft > 0)
                OnDump(action, triesLeft - 1);
            else
                ADD_FAILURE() << "no dump window opened";
            return;
        }
        action(*dump);
        if (dump->isVisible()) {
            ADD_FAILURE() << "the dump window is still open";
            dump->close();
        }
    });
}
