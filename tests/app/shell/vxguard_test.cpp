/*
 * Checks which text is told for a caught exception, and what the application does with one that
 * escapes an event handler. Thrown raises an error through vxThrow and hands it on as an
 * exception_ptr, the form GuardText reads.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "testsupport/arglist.h"
#include "clexpt.h"
#include "vxguard.h"

namespace {

class Thrower {};

template <class X>
std::exception_ptr Thrown(const X& error)
{
    try {
        const Thrower thrower;
        vxThrow(error, &thrower, __FILE__, __LINE__);
    } catch (...) {
        // The pointer keeps the exception alive after this handler ends, so it can be examined
        // later.
        return std::current_exception();
    }
}

TEST(Guard, TheTextNamesTheFirstCategoryCaught)
{
    EXPECT_EQ(GuardText(Thrown(clXIO())), "Disk operation error was found (log file).");
    EXPECT_EQ(GuardText(Thrown(clXAlloc())), "Not enough memory is availabe, program will shut down.");
    EXPECT_EQ(GuardText(Thrown(clXIntrErr("x"))), "Internal error was found, please report to KESTRIN.");
    // clXRange gets the same general text as an exception from the standard library.
    EXPECT_EQ(GuardText(Thrown(clXRange())), "Unhandled error was found, please report to KESTRIN.");
    EXPECT_EQ(GuardText(std::make_exception_ptr(std::runtime_error("x"))),
              "Unhandled error was found, please report to KESTRIN.");
}

// An exception thrown by an event handler stops at the application: the
// handler is told once, and the program ends from its event loop with 1.
TEST(Guard, AnExceptionFromAHandlerIsToldOnceAndEndsTheLoop)
{
    ArgList argv{"vexawin"};
    // Qt keeps a reference to argc, so it has to be a variable that outlives the application.
    int argc = argv.argc();
    VxApplication app(argc, argv.argv());
    QStringList told;
    app.SetHandler([&](const QString& text) { told << text; });
    QObject target;
    const Thrower thrower;
    QTimer::singleShot(0, &target, [&] { vxThrow(clXAlloc(), &thrower, __FILE__, __LINE__); });
    // Queued behind the first, this one must not add a second text to told.
    QTimer::singleShot(0, &target, [] { throw std::runtime_error("second"); });
    EXPECT_EQ(app.exec(), 1);
    EXPECT_TRUE(app.IsFatal());
    EXPECT_EQ(told, QStringList{"Not enough memory is availabe, program will shut down."});
}

}  // namespace
