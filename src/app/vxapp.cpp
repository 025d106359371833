#include "vxapp.h"

#include <QGuiApplication>
#include <QScreen>

#include "dbase32.h"
#include "maindia.h"
#include "startup.h"
#include "vxframe.h"
#include "vxguard.h"
#include "vxreg.h"

vexaApp::vexaApp() = default;

vexaApp::~vexaApp()
{
    if (auto* app = qobject_cast<VxApplication*>(QCoreApplication::instance()))
        app->SetFatalHook({});
}

TVexaFrameWindow& vexaApp::InitMainWindow(int argc, char** argv)
{
    auto* dia = new MainDia(argc, argv, GetDLLDBaseInstance());
    dia->SetSplashMinMs(SplashMinMs);
    if (Protocols)
        dia->GetComm().SetProtocolFactory(Protocols);
    Frame = std::make_unique<TVexaFrameWindow>(dia);
    // A position stored on a screen that is gone comes back onto one.
    const QPoint stored(static_cast<int>(RegGetDword("Settings", "xPos", 90)),
                        static_cast<int>(RegGetDword("Settings", "yPos", 40)));
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    Frame->move(ClampFramePos(stored, Frame->size(), screens));
    // An exception that escapes to the event loop ends the program: the
    // main dialog winds down before the user is told.
    // The start-up runs before the event loop: under the same guard.
    if (auto* app = qobject_cast<VxApplication*>(QCoreApplication::instance())) {
        app->SetFatalHook([dia] { dia->EvFatal(); });
        (void)app->Guarded([dia] { dia->SetupWindow(); });
    } else {
        dia->SetupWindow();
    }
    // The device's tabs are in place now: the frame takes their room.
    Frame->setFixedSize(Frame->sizeHint());
    return *Frame;
}
