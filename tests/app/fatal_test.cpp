#include <gtest/gtest.h>

#include <memory>

#include <QStringList>
#include <QTimer>

#include "clexpt.h"
#include "maindia.h"
#include "settingsdir.h"
#include "testsupport/arglist.h"
#include "testsupport/scriptntfy.h"
#include "vxapp.h"
#include "vxerrmngr.h"
#include "vxframe.h"
#include "vxguard.h"
#include "vxreg.h"
#include "vxstrings.h"

namespace {

class Thrower {};

// The program with its guard at the event loop, in the demonstration mode;
// what the guard would show is kept instead.
class Fatal : public testing::Test {
protected:
    Fatal()
    {
        ErrMngr.OpenErrMngr(new ScriptedNotifier(Script), &GetProgramModule());
        App.SetHandler([this](const QString& text) { Told << text; });
        RegSetDword("Settings", "Tip Mode", 0);
        Vexa.SetSplashMinMs(0);
        Frame = &Vexa.InitMainWindow(Argc, Args.argv());
        Dia = Frame->GetClient();
        Frame->show();
    }
    ~Fatal() override { ErrMngr.CloseErrMngr(); }

    SettingsDir Settings;
    std::shared_ptr<NotifyScript> Script = std::make_shared<NotifyScript>();
    ArgList Args{"vexawin", "-Demo"};
    int Argc = Args.argc();
    VxApplication App{Argc, Args.argv()};
    QStringList Told;
    vexaApp Vexa;
    TVexaFrameWindow* Frame = nullptr;
    MainDia* Dia = nullptr;
};

// An exception thrown in a slot stops at the guard: the user is told, the
// program lives on to end from its event loop, and nothing asks to be saved.
TEST_F(Fatal, AnExceptionInASlotReachesTheGuardAndTheProgramWindsDown)
{
    Dia->SetModified();
    QTimer::singleShot(0, Dia, [] {
        const Thrower thrower;
        vxThrow(clXIO(), &thrower, __FILE__, __LINE__);
    });
    EXPECT_EQ(App.exec(), 1);
    EXPECT_EQ(Told, QStringList{"Disk operation error was found (log file)."});
    EXPECT_TRUE(Frame->close()) << "no save question after the guard";
    EXPECT_TRUE(Script->Shown().empty());
}

// Thrown while an operation runs (from its event pump), the exception ends
// the program only once the operation has come back.
TEST_F(Fatal, AnExceptionDuringAnOperationEndsTheProgramAfterTheOperation)
{
    bool operationBack = false;
    QTimer::singleShot(0, Dia, [&] {
        QTimer::singleShot(0, Dia, [] {
            const Thrower thrower;
            vxThrow(clXAlloc(), &thrower, __FILE__, __LINE__);
        });
        Dia->CmBlnkChk();
        operationBack = true;
    });
    EXPECT_EQ(App.exec(), 1);
    EXPECT_TRUE(operationBack);
    EXPECT_EQ(Told, QStringList{"Not enough memory is availabe, program will shut down."});
}

}  // namespace
