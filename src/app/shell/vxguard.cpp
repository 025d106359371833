/*
 * Catches exceptions from event handlers and guarded work, and sends both through Escaped, which
 * reports the first one and asks the event loop to end.
 */
#include "vxguard.h"

#include <QMessageBox>
#include <QMetaObject>

#include "clexpt.h"

QString GuardText(const std::exception_ptr& error)
{
    try {
        // Throwing the stored exception again lets the catch clauses sort it by type; the first
        // that matches decides the text.
        std::rethrow_exception(error);
    } catch (const clExcptType<clXIO>&) {
        return QStringLiteral("Disk operation error was found (log file).");
    } catch (const clExcptType<clXAlloc>&) {
        return QStringLiteral("Not enough memory is availabe, program will shut down.");
    } catch (const clExcptType<clXIntrErr>&) {
        return QStringLiteral("Internal error was found, please report to KESTRIN.");
    } catch (...) {
        return QStringLiteral("Unhandled error was found, please report to KESTRIN.");
    }
}

void ShowGuardBox(const QString& text) { QMessageBox::critical(nullptr, QStringLiteral("Exception"), text); }

VxApplication::VxApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      OnEscape(ShowGuardBox)
{
}

VxApplication::~VxApplication() = default;

bool VxApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Escaped(std::current_exception());
        return false;
    }
}

bool VxApplication::Guarded(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (...) {
        Escaped(std::current_exception());
        return false;
    }
}

void VxApplication::Escaped(const std::exception_ptr& error)
{
    if (Fatal)
        return;
    // Set before the hook and the box run: the box has its own event loop, where a further
    // exception would otherwise open another box.
    Fatal = true;
    if (OnFatal)
        OnFatal();
    OnEscape(GuardText(error));
    // Queued, so the exit with code 1 waits until an event loop handles it; a direct call before
    // the loop starts would have no effect.
    QMetaObject::invokeMethod(this, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}
