// A 512 KiB image in an Intel Hex file loaded through the data page of the
// program, as its Open button loads it (the gauge, the status line and the
// events at every step, the page's own buffer), beside the bare reader
// loading the same file into a buffer of the same size, in the same run. The
// page should take at most 1.5 times the reader's time.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "hexio.h"
#include "maindia.h"
#include "ratio.h"
#include "sbasedlg.h"
#include "vexaopts.h"
#include "vxapp.h"
#include "vxframe.h"
#include "vxreg.h"

namespace {

constexpr std::uint32_t kImageSize = 512u << 10;

// The program in the demonstration mode with buffers of the image's size,
// its frame shown, and the file, for the time of the run.
class Program {
public:
    static Program& Get()
    {
        if (!Instance)
            Instance.reset(new Program);
        return *Instance;
    }
    // Before the Qt application goes.
    static void Drop() { Instance.reset(); }
    ~Program() { QDir::setCurrent(OldCwd); }

    clSpcBaseDlg* Page() const { return Frame->GetClient()->GetSpcHandler(1).GetDlg(); }
    const std::string& File() const { return Path; }
    bool IsReady() const { return Ready; }
    // Whether the buffer holds the image.
    bool HoldsImage(clHugeBuffer<unsigned char>& buffer) const
    {
        std::vector<unsigned char> held(kImageSize);
        buffer.GetCode(buffer.GetStartAdrs(), buffer.GetStartAdrs() + (kImageSize - 1), held.data());
        return held == Bytes;
    }

private:
    Program() : OldCwd(QDir::currentPath())
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Settings.path());
        QDir::setCurrent(Work.path());
        // The tip of the day would wait for the user.
        RegSetDword("Settings", "Tip Mode", 0);
        App.SetSplashMinMs(0);
        Frame = &App.InitMainWindow(static_cast<int>(Args.size()) - 1, Args.data());
        Frame->show();
        Ready = QTest::qWaitForWindowExposed(Frame) && Page() != nullptr && Page()->GetBuf() != nullptr &&
                Page()->GetBuf()->GetLength() >= kImageSize;
        QCoreApplication::processEvents();

        Bytes.resize(kImageSize);
        std::mt19937 random(1);
        for (auto& b : Bytes)
            b = static_cast<unsigned char>(random());
        clHugeBuffer<unsigned char> image("image");
        static_cast<void>(image.SetParams(kImageSize, clAdrs(0)));
        image.SetCode(clAdrs(0), clAdrs(kImageSize - 1), Bytes.data());
        Path = Work.filePath("image.hex").toStdString();
        clHexLoader loader(nullptr, 0);
        Ready = Ready && loader.Open(Path.c_str(), hexIntel386, hexWrite) == 1 &&
                loader.Save(image, clAdrs(0), clAdrs(kImageSize - 1)) == 1 && loader.Close() == 1;
    }

    QTemporaryDir Settings;
    QTemporaryDir Work;
    QString OldCwd;
    char Name[8] = "vexawin";
    char Demo[6] = "-Demo";
    char Size[10] = "-Size:512";
    std::vector<char*> Args{Name, Demo, Size, nullptr};
    vexaApp App;
    TVexaFrameWindow* Frame = nullptr;
    std::string Path;
    std::vector<unsigned char> Bytes;
    bool Ready = false;
    static inline std::unique_ptr<Program> Instance;
};

void PageOpen(benchmark::State& state)
{
    Program& program = Program::Get();
    if (!program.IsReady()) {
        state.SkipWithError("the program or its file is not ready");
        return;
    }
    const QString file = QString::fromStdString(program.File());
    for (auto _ : state) {
        if (!program.Page()->LoadHex(file, ftIntelAny)) {
            state.SkipWithError("the page did not load the file");
            break;
        }
    }
    if (!program.HoldsImage(*program.Page()->GetBuf()))
        state.SkipWithError("the page's buffer does not hold the file's bytes");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kImageSize);
}

void BareReader(benchmark::State& state)
{
    Program& program = Program::Get();
    clHugeBuffer<unsigned char> buffer("loaded");
    if (!program.IsReady() || buffer.SetParams(kImageSize, clAdrs(0)) != 1) {
        state.SkipWithError("the file or the buffer is not ready");
        return;
    }
    for (auto _ : state) {
        clHexLoader loader(nullptr, 0);
        if (!loader.Open(program.File().c_str(), hexIntelAuto, hexRead) ||
            loader.Load(buffer, clAdrs(0), clAdrs(kImageSize - 1)) != 1 || loader.Close() != 1) {
            state.SkipWithError("the file did not load");
            break;
        }
    }
    if (!program.HoldsImage(buffer))
        state.SkipWithError("the buffer does not hold the file's bytes");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kImageSize);
}

// Wall time: the page's time includes painting, which the offscreen platform
// does in this thread as well.
BENCHMARK(BareReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PageOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const int result = vxbench::RunWithRatios(argc, argv, {{"PageOpen", "BareReader", 1.5}});
    Program::Drop();
    return result;
}
