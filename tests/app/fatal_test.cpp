#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include <QDir>
#include <QStringList>
#include <QTimer>

#include "clexpt.h"
#include "maindia.h"
#include "settingsdir.h"
#include "testsupport/arglist.h"
#include "testsupport/scratchdir.h"
#include "testsupport/scriptntfy.h"
#include "vxapp.h"
#include "vxerrmngr.h"
#include "vxcommdll.h"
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

namespace {

// A notifier that fails on every report it is to show.
class FailingNotifier : public clBasicErrNtfy {
public:
    ERR_RESULT Notify(const clBasicErr&) override
    {
        const Thrower thrower;
        vxThrow(clXIntrErr(""), &thrower, __FILE__, __LINE__);
        return resOk;
    }
};

// An exception from the start-up's project load (the report of a damaged
// last project fails), or from its end (the report of the ports tried),
// stops at the guard: the user is told, and the program ends.
TEST(FatalAtStartUp, TheGuardTakesWhatTheStartUpsLoadAndEndThrow)
{
    const struct {
        const char* Name;
        bool DamagedProject;
    } cases[] = {{"the project load", true}, {"the end of the start-up", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SettingsDir settings;
        ScratchDir work("vexa-fatal-start");
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(work.Get().string()));
        RegSetDword("Settings", "Tip Mode", 0);
        if (c.DamagedProject) {
            std::ofstream((work.Get() / "damaged.vxf").string()) << "not a project";
            RegSetString("Settings", "lastPrj", QString::fromStdString((work.Get() / "damaged.vxf").string()));
        }
        // No programmer on the one port searched.
        setenv("VEXA_COM1", "/nonexistent/ttyVX0", 1);
        ErrMngr.OpenErrMngr(new FailingNotifier, &GetProgramModule());
        // The library's own connection report is answered.
        auto commReports = std::make_shared<NotifyScript>();
        GetCommErrMngr().OpenErrMngr(new ScriptedNotifier(commReports), GetDLLCommInstance());
        {
            ArgList args{"vexawin", "-LastCom:1"};
            int argc = args.argc();
            VxApplication app{argc, args.argv()};
            QStringList told;
            app.SetHandler([&told](const QString& text) { told << text; });
            vexaApp vexa;
            vexa.SetSplashMinMs(0);
            TVexaFrameWindow& frame = vexa.InitMainWindow(argc, args.argv());
            frame.show();
            EXPECT_EQ(app.exec(), 1);
            EXPECT_EQ(told, QStringList{"Internal error was found, please report to KESTRIN."});
            EXPECT_TRUE(frame.close()) << "no save question after the guard";
        }
        ErrMngr.CloseErrMngr();
        GetCommErrMngr().CloseErrMngr();
        unsetenv("VEXA_COM1");
        QDir::setCurrent(cwd);
    }
}

}  // namespace
