// The program from its start to "Ready" in the demonstration mode: the main
// dialog and frame built, the start-up run (splash time 0), the frame shown
// and the connection step that follows done.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>

#include "maindia.h"
#include "vxapp.h"
#include "vxframe.h"
#include "vxreg.h"

namespace {

void StartToReady(benchmark::State& state)
{
    QTemporaryDir settings;
    QTemporaryDir work;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(work.path());
    // The tip of the day would wait for the user.
    RegSetDword("Settings", "Tip Mode", 0);
    char name[] = "vexawin";
    char demo[] = "-Demo";
    char* argv[] = {name, demo, nullptr};
    for (auto _ : state) {
        vexaApp app;
        app.SetSplashMinMs(0);
        TVexaFrameWindow& frame = app.InitMainWindow(2, argv);
        frame.show();
        QCoreApplication::processEvents();
        if (frame.GetClient()->GetStatusText() != "Ready" || frame.GetClient()->CanClose() == false)
            state.SkipWithError("the program did not end its start-up on Ready");
        state.PauseTiming();
        frame.hide();
        state.ResumeTiming();
    }
    QDir::setCurrent(oldCwd);
}
BENCHMARK(StartToReady)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
