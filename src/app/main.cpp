// The program entry.

#include <QImage>
#include <QTimer>

#include "vxapp.h"
#include "vxframe.h"
#include "vxguard.h"

namespace {

// For the screenshot script: with VEXA_SCREENSHOT naming a PNG file, the
// program draws its main window into that file once it is shown, and ends.
void ScreenshotAndQuit(TVexaFrameWindow& frame, const QString& path)
{
    QTimer::singleShot(0, &frame, [&frame, path] {
        const bool saved = frame.grab().save(path, "PNG");
        QCoreApplication::exit(saved ? 0 : 2);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    VxApplication app(argc, argv);
    VxApplication::setStyle("Fusion");
    // Qt has taken its own options out of argv: the switch tables see the rest.
    vexaApp vexa;
    TVexaFrameWindow& frame = vexa.InitMainWindow(argc, argv);
    frame.show();
    if (const QString shot = qEnvironmentVariable("VEXA_SCREENSHOT"); !shot.isEmpty())
        ScreenshotAndQuit(frame, shot);
    return app.exec();
}
