// Pictures of the main window for scripts/screenshots: in the
// demonstration mode with a device set up, without a programmer, and during
// an operation. Written only when VEXA_SHOTS_DIR names a folder.

#include <gtest/gtest.h>

#include <cstdlib>

#include <QDir>
#include <QTimer>

#include "mainwin.h"
#include "vxgauge.h"
#include "testsupport/shotsdir.h"

namespace {

// Starts the main window in each of three states, lets the event loop run and has Save grab Frame
// into a PNG in the folder ShotsDir() gives. Without that folder a test skips before it builds a
// window.
constexpr std::uint16_t kFlash32K = 23;

void Save(MainWin& win, const QString& name)
{
    const QString path = ShotsDir() + "/" + name + ".png";
    EXPECT_TRUE(win.Frame->grab().save(path, "PNG")) << path.toStdString();
}

TEST(Screenshots, DemoWithADevice)
{
    if (ShotsDir().isEmpty())
        GTEST_SKIP() << "VEXA_SHOTS_DIR is not set";
    MainWin win{"vexawin", "-Demo"};
    win.Start();
    win.Dia->SetChip(kFlash32K, true);
    QTest::qWait(50);
    Save(win, "main-demo");
}

TEST(Screenshots, NoProgrammer)
{
    if (ShotsDir().isEmpty())
        GTEST_SKIP() << "VEXA_SHOTS_DIR is not set";
    setenv("VEXA_COM1", "/nonexistent/ttyUSB0", 1);
    MainWin win{"vexawin", "-LastCom:1"};
    win.Start();
    QTest::qWait(50);
    Save(win, "main-noprogrammer");
    unsetenv("VEXA_COM1");
}

TEST(Screenshots, DuringAnOperation)
{
    if (ShotsDir().isEmpty())
        GTEST_SKIP() << "VEXA_SHOTS_DIR is not set";
    MainWin win{"vexawin", "-Demo"};
    win.Start();
    win.Dia->SetChip(kFlash32K, true);
    bool saved = false;
    QTimer shot;
    // The click on button 139 returns only when the operation is over, so the picture has to come
    // from a timer that fires inside the operation's own event loop. The flag is set before Save
    // and CmCancel, so a later tick while the operation winds down neither saves nor cancels
    // again.
    QObject::connect(&shot, &QTimer::timeout, [&] {
        if (!saved && win.Status() == "Programming" && win.Dia->GetGauge()->value() >= 40) {
            saved = true;
            Save(win, "main-operation");
            win.Dia->CmCancel();
        }
    });
    shot.start(10);
    QTest::mouseClick(win.Ctl<QPushButton>(139), Qt::LeftButton);
    EXPECT_TRUE(saved);
}

}  // namespace
