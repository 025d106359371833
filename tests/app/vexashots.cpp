// Pictures of the program's dialogs for scripts/screenshots: the splash, the
// tip of the day, the three pages of the Settings dialog and the main dialog
// in both button styles, each as a PNG in the folder named by the argument.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <vector>

#include "dbase32.h"
#include "maindia.h"
#include "recsinks.h"
#include "vxbuttons.h"
#include "vxchpsel.h"
#include "vxapp.h"
#include "vxcomm.h"
#include "vxframe.h"
#include "vxreg.h"
#include "vxsetdlg.h"
#include "vxsndact.h"
#include "vxsplash.h"
#include "vxstrings.h"
#include "vxtipday.h"

namespace {

bool Shoot(QWidget& w, const QDir& out, const char* name)
{
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return false;
    QTest::qWait(100);
    const QString path = out.filePath(QStringLiteral("%1.png").arg(QLatin1String(name)));
    const bool saved = w.grab().save(path, "PNG");
    std::printf("vexashots: %s %s\n", qPrintable(path), saved ? "written" : "FAILED");
    w.hide();
    return saved;
}

template <class W> W* Ctl(QWidget& parent, int id) { return parent.findChild<W*>(QStringLiteral("ctl%1").arg(id)); }

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    if (argc < 2) {
        std::fprintf(stderr, "usage: vexashots <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    clStartupDlg splash;
    splash.SetText("Reading options");
    ok = Shoot(splash, out, "splash") && ok;

    clTipOfDayDlg tip(nullptr, &GetProgramModule(), kFirstTipId, CountTips(&GetProgramModule()), true, 0);
    while (tip.GetCurrentId() != 2112)
        QTest::mouseClick(Ctl<QWidget>(tip, 105), Qt::LeftButton);
    ok = Shoot(tip, out, "tip") && ok;

    char name[] = "vexawin";
    char demo[] = "-Demo";
    char* args[] = {name, demo, nullptr};
    clDataBase db(GetDLLDBaseInstance());
    clVXComm comm(2, args, db);
    comm.IntrConnect(VX_PORT_CFG{0, 0, -1});
    std::vector<clSndActInfo> actions = DefaultSoundActions();
    actions[1].SetKind(clSndActInfo::kWave);
    actions[1].SetWavePath("/usr/share/sounds/vexa/programming-finished.wav");
    actions[3].SetKind(clSndActInfo::kBeep);
    RecordingSoundSink sink;
    clSoftOptions options;
    options.AutoBlkChk = 1;
    options.AutoSigChk = 1;
    clSettingDlg settings(nullptr, db, comm, actions, options, false, sink);
    settings.show();
    QTest::keyClicks(Ctl<QComboBox>(settings.GetDevicesPage(), 101), "51F");
    auto* vendors = Ctl<QTreeWidget>(settings.GetDevicesPage(), 102);
    vendors->setCurrentItem(vendors->topLevelItem(2));
    auto* devices = Ctl<QTreeWidget>(settings.GetDevicesPage(), 103);
    devices->setCurrentItem(devices->topLevelItem(0));
    ok = Shoot(settings, out, "settings-devices") && ok;
    settings.GetTabs().setCurrentIndex(1);
    Ctl<QListWidget>(settings.GetSoftwarePage(), 133)->setCurrentRow(1);
    ok = Shoot(settings, out, "settings-software") && ok;
    settings.GetTabs().setCurrentIndex(2);
    ok = Shoot(settings, out, "settings-about") && ok;

    // The program's window in both styles, started as the program starts
    // it; in the fly-over style the mouse rests on Program, which therefore
    // looks raised.
    RegSetDword("Settings", "Flyover Buttons", 0);
    // The tip of the day has its own picture above; it would wait here.
    RegSetDword("Settings", "Tip Mode", 0);
    vexaApp vexa;
    vexa.SetSplashMinMs(0);
    TVexaFrameWindow& frame = vexa.InitMainWindow(2, args);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame))
        return 1;
    QTest::qWait(300);
    ok = Shoot(frame, out, "main-standard") && ok;
    MainDia& dia = *frame.GetClient();
    dia.SetFlyover(true);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame))
        return 1;
    auto* program = Ctl<clQZExplBttn>(dia, ctlProgram);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), program->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(program, &enter);
    ok = Shoot(frame, out, "main-flyover") && ok;
    return ok ? 0 : 1;
}
