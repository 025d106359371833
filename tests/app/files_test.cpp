#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QTest>

#include "filedlg_support.h"
#include "maindia.h"
#include "recsinks.h"
#include "sbasedlg.h"
#include "settingsdir.h"
#include "spctext.h"
#include "testsupport/arglist.h"
#include "testsupport/faultsim.h"
#include "testsupport/scratchdir.h"
#include "testsupport/scriptntfy.h"
#include "dumpopt.h"
#include "vexabuff.h"
#include "vexaopts.h"
#include "vxapp.h"
#include "vxerrmngr.h"
#include "vxframe.h"
#include "vxreg.h"
#include "vxstrings.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), {}};
}

// The program on a first run in the demonstration mode, its reports
// answered by a script, its help recorded; device 1 with its data page.
class ProgramFiles : public testing::Test {
protected:
    ProgramFiles() { ErrMngr.OpenErrMngr(new ScriptedNotifier(Script), &GetProgramModule()); }
    ~ProgramFiles() override
    {
        ErrMngr.CloseErrMngr();
        QDir::setCurrent(Cwd);
    }
    void Start()
    {
        QDir::setCurrent(QString::fromStdString(Files.Get().string()));
        // A program of its own each time, without the tip of the day.
        RegSetDword("Settings", "Tip Mode", 0);
        Frame = nullptr;
        App = std::make_unique<vexaApp>();
        App->SetSplashMinMs(0);
        Frame = &App->InitMainWindow(Args.argc(), Args.argv());
        Dia = Frame->GetClient();
        auto help = std::make_unique<RecordingHelpService>();
        Help = help.get();
        Dia->SetHelpService(std::move(help));
        Frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame));
        Page = Dia->GetSpcHandler(1).GetDlg();
        ASSERT_NE(Page, nullptr);
        Buf = Page->GetBuf();
        ASSERT_GE(Buf->GetLength(), 256u);
    }
    template <class W = QLabel>
    W* Ctl(int id)
    {
        return Dia->findChild<W*>(CtlName(id));
    }
    QString Path(const char* name) const { return QString::fromStdString((Files.Get() / name).string()); }
    // The command range's bytes.
    Bytes Range() const
    {
        Bytes bytes(Buf->GetCmdStopAdrs() - Buf->GetCmdStartAdrs() + 1);
        Buf->GetCode(Buf->GetCmdStartAdrs(), Buf->GetCmdStopAdrs(), bytes.data());
        return bytes;
    }
    // A close whose project save fails with the reason (on a full disk when
    // fullDisk is set).
    void CloseFailsToSave(const QString& file, const std::string& reason, bool fullDisk = false);
    void SetRange(const Bytes& bytes) { Buf->SetCodeFComm(Buf->GetCmdStartAdrs(), Buf->GetCmdStopAdrs(), bytes.data()); }
    Bytes Pattern() const
    {
        Bytes bytes(Buf->GetCmdStopAdrs() - Buf->GetCmdStartAdrs() + 1);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        return bytes;
    }
    std::vector<int> ShownNumbers() const
    {
        std::vector<int> numbers;
        for (const ShownReport& r : Script->Shown())
            numbers.push_back(r.ErrNo);
        return numbers;
    }
    // The Save button's dialog answered with the type and the file.
    void SaveAsWith(int type, const QString& file)
    {
        OnModal<TvexaSaveDlg>([type, file](TvexaSaveDlg* dlg) {
            EXPECT_TRUE(ChooseType(dlg, type)) << type;
            // A file that exists is replaced only when the user says so.
            if (QFileInfo::exists(file))
                OnModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
            AcceptFile(dlg, file);
        });
        QTest::mouseClick(Ctl<QPushButton>(ctlSave), Qt::LeftButton);
    }
    // The Open button's dialog answered with the type, the fill and the file.
    void OpenWith(int type, int fillCtl, const QString& file)
    {
        OnModal<TvexaOpenDlg>([type, fillCtl, file](TvexaOpenDlg* dlg) {
            EXPECT_TRUE(ChooseType(dlg, type)) << type;
            dlg->findChild<QRadioButton*>(CtlName(fillCtl))->click();
            AcceptFile(dlg, file);
        });
        QTest::mouseClick(Ctl<QPushButton>(ctlOpen), Qt::LeftButton);
    }

    SettingsDir Settings;
    ScratchDir Files{"vexa-files-" + std::to_string(::getpid())};
    std::shared_ptr<NotifyScript> Script = std::make_shared<NotifyScript>();
    QString Cwd = QDir::currentPath();
    ArgList Args{"vexawin", "-Demo"};
    std::unique_ptr<vexaApp> App;
    TVexaFrameWindow* Frame = nullptr;
    MainDia* Dia = nullptr;
    RecordingHelpService* Help = nullptr;
    clSpcBaseDlg* Page = nullptr;
    clVXHugeBuffer* Buf = nullptr;
};

// Each format of the Save button writes the range; the file read back into
// an erased buffer gives the same bytes, the checksum line follows, and the
// file is the space's reference from then on.
TEST_F(ProgramFiles, EachFileTypeSavesAndLoadsTheRange)
{
    Start();
    const struct {
        int SaveType;
        int LoadType;
        const char* Name;
    } cases[] = {
        {ftBinary, ftBinary, "data.bin"},       {ftIntelHex, ftIntelAny, "plain.hex"},
        {ftIntelExt, ftIntelAny, "ext.hex"},    {ftIntel386, ftIntelAny, "linear.hex"},
        {ftMotorolaS1, ftMotorolaAny, "d.s1"},  {ftMotorolaS2, ftMotorolaAny, "d.s2"},
        {ftMotorolaS3, ftMotorolaAny, "d.s3"},
    };
    const Bytes pattern = Pattern();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetRange(pattern);
        SaveAsWith(c.SaveType, Path(c.Name));
        ASSERT_TRUE(std::filesystem::exists(Files.Get() / c.Name));
        EXPECT_EQ(Page->GetRefFile(), Path(c.Name));
        QCoreApplication::processEvents();
        EXPECT_EQ(Ctl(ctlHexBinFile)->toolTip().isEmpty() ? Ctl(ctlHexBinFile)->text() : Ctl(ctlHexBinFile)->toolTip(),
                  Path(c.Name));

        SetRange(Bytes(pattern.size(), 0x5A));
        Dia->EvBufferChanged();
        const QString before = Ctl(ctlChkSumVal)->text();
        // Filled with 0x00 first, then read.
        OpenWith(c.LoadType, ctlFdFill00, Path(c.Name));
        EXPECT_EQ(Range(), pattern);
        EXPECT_NE(Ctl(ctlChkSumVal)->text(), before);
        EXPECT_EQ(Ctl(ctlStatus)->text(), "Ready");
        EXPECT_EQ(Ctl(ctlChkSumVal)->text().toStdString(), ChkSumText(Buf->ChkSum(Buf->GetCmdStartAdrs(), Buf->GetCmdStopAdrs())));
    }
    EXPECT_TRUE(Script->Shown().empty()) << ShownNumbers().size() << " reports";
    // The first records as their formats spell them.
    const auto firstLine = [this](const char* name) {
        std::ifstream in(Files.Get() / name);
        std::string line;
        std::getline(in, line);
        return line;
    };
    EXPECT_EQ(firstLine("plain.hex"), ":10000000030A11181F262D343B424950575E656C78\r");
    EXPECT_EQ(firstLine("d.s1"), "S1130000030A11181F262D343B424950575E656C74\r");
    const Bytes bin = ReadFile(Files.Get() / "data.bin");
    EXPECT_EQ(bin, pattern);
}

}  // namespace

namespace {

// A file that is not read or written is told with the system's reason, and
// never becomes the space's reference file.
TEST_F(ProgramFiles, AFileThatFailsIsToldAndNeverBecomesTheReference)
{
    Start();
    ASSERT_TRUE(Page->LoadBin(Path("none.bin")) == false);
    EXPECT_EQ(ShownNumbers(), std::vector<int>{12});
    ASSERT_TRUE(Script->Shown()[0].Text.has_value());
    EXPECT_EQ(*Script->Shown()[0].Text,
              "File " + Path("none.bin").toStdString() + " could not be read: No such file or directory.");
    EXPECT_FALSE(Page->LoadHex(Path("none.hex"), ftIntelAny));
    EXPECT_EQ(*Script->Shown().back().Text,
              "File " + Path("none.hex").toStdString() + " could not be read: No such file or directory.");
    EXPECT_TRUE(Page->GetRefFile().isEmpty());

    // A range that starts past the end of a binary file has nothing to load.
    {
        std::ofstream(Files.Get() / "short.bin", std::ios::binary) << std::string(16, 'x');
    }
    Buf->clVXHugeBufIntr::SetCmdAddresses(Buf->GetStartAdrs() + 0x10, Buf->GetCmdStopAdrs());
    Script->ClearShown();
    EXPECT_FALSE(Page->LoadBin(Path("short.bin")));
    EXPECT_EQ(ShownNumbers(), std::vector<int>{14});
    EXPECT_TRUE(Page->GetRefFile().isEmpty());

    // A full disk: the binary and the hex writer both fail when the file is
    // completed, and the old files stay as they were.
    const Bytes old{'o', 'l', 'd'};
    for (const char* name : {"full.bin", "full.hex"})
        std::ofstream(Files.Get() / name, std::ios::binary) << "old";
    Script->ClearShown();
    {
        const FileSizeLimit full(64);
        SaveAsWith(ftBinary, Path("full.bin"));
        // The hex writer meets the disk error when it closes the file: it
        // asks with Retry and Abort, then the file is told as not written.
        Script->Answer(resOk);
        Script->Answer(resAbort);
        SaveAsWith(ftIntelHex, Path("full.hex"));
    }
    ASSERT_EQ(ShownNumbers(), (std::vector<int>{13, 107, 13}));
    EXPECT_EQ(*Script->Shown()[0].Text,
              "File " + Path("full.bin").toStdString() + " could not be written: File too large.");
    EXPECT_EQ(Script->Shown()[1].ErrOpt, optRetry | optAbort);
    EXPECT_EQ(*Script->Shown()[1].Text, "ERROR: Disk Input/Output error.");
    EXPECT_EQ(*Script->Shown()[2].Text,
              "File " + Path("full.hex").toStdString() + " could not be written: File too large.");
    EXPECT_EQ(ReadFile(Files.Get() / "full.bin"), old);
    EXPECT_EQ(ReadFile(Files.Get() / "full.hex"), old);
    EXPECT_TRUE(Page->GetRefFile().isEmpty());
}

// A FIFO or a device is no data file: loads and saves are refused at once
// with a report that says so, and nothing waits for the other end.
TEST_F(ProgramFiles, AFifoOrADeviceIsRefusedAtOnce)
{
    const QString fifo = Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.toStdString().c_str(), 0600), 0);
    // The last project: a plain open would wait for a writer before the
    // window ever appears.
    RegSetString("Settings", "lastPrj", fifo);
    Start();
    EXPECT_TRUE(Frame->isVisible());
    EXPECT_TRUE(Script->Shown().empty());
    const std::string why = ": not a regular file.";
    const struct {
        const char* name;
        std::function<bool()> run;
        int report;
        QString file;
    } cases[] = {
        {"binary load", [&] { return Page->LoadBin(fifo); }, 12, fifo},
        {"hex load", [&] { return Page->LoadHex(fifo, ftIntelAny); }, 12, fifo},
        {"hex load of a device", [&] { return Page->LoadHex("/dev/zero", ftMotorolaAny); }, 12, "/dev/zero"},
        {"hex save", [&] { return Page->SaveHex(fifo, ftIntelHex); }, 13, fifo},
        {"hex save onto a device", [&] { return Page->SaveHex("/dev/null", ftMotorolaS3); }, 13, "/dev/null"},
        {"project save", [&] { return Page->SaveProject(fifo, ctlFdSaveImage, "d"); }, 15, fifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script->ClearShown();
        EXPECT_FALSE(c.run());
        ASSERT_EQ(ShownNumbers(), std::vector<int>{c.report});
        const std::string text = *Script->Shown()[0].Text;
        EXPECT_NE(text.find(c.file.toStdString()), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.size() - why.size()), why) << text;
    }
    // The save button's binary save as well.
    const QString binFifo = Path("pipe.bin");
    ASSERT_EQ(::mkfifo(binFifo.toStdString().c_str(), 0600), 0);
    Script->ClearShown();
    SaveAsWith(ftBinary, binFifo);
    EXPECT_EQ(ShownNumbers(), std::vector<int>{13});
    EXPECT_TRUE(Page->GetRefFile().isEmpty());
    EXPECT_TRUE(std::filesystem::is_fifo(fifo.toStdString()));
    EXPECT_TRUE(std::filesystem::is_fifo(binFifo.toStdString()));
}

// A binary file given as a hex file: at most two reports, the second our
// own, and the buffer and the page's file stay as they were. A load that
// stores nothing does not make the file the page's either.
TEST_F(ProgramFiles, AFileThatIsNoHexFileCostsAtMostTwoReports)
{
    Start();
    SetRange(Pattern());
    SaveAsWith(ftBinary, Path("image.bin"));
    ASSERT_EQ(Page->GetRefFile(), Path("image.bin"));
    Bytes noise(0x10000);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    {
        std::ofstream out(Files.Get() / "noise.bin", std::ios::binary);
        out.write(reinterpret_cast<const char*>(noise.data()), static_cast<std::streamsize>(noise.size()));
    }
    for (int type : {ftIntelAny, ftMotorolaAny}) {
        SCOPED_TRACE(type);
        Script->ClearShown();
        EXPECT_FALSE(Page->LoadHex(Path("noise.bin"), type));
        ASSERT_EQ(ShownNumbers(), (std::vector<int>{101, 12}));
        EXPECT_EQ(*Script->Shown()[1].Text,
                  "File " + Path("noise.bin").toStdString() + " could not be read: " +
                      (type == ftIntelAny ? "not an Intel Hex file." : "not a Motorola S-record file."));
        EXPECT_EQ(Range(), Pattern());
        EXPECT_EQ(Page->GetRefFile(), Path("image.bin"));
    }
    // Abort at the first report ends it there.
    Script->ClearShown();
    Script->Answer(resAbort);
    EXPECT_FALSE(Page->LoadHex(Path("noise.bin"), ftIntelAny));
    EXPECT_EQ(ShownNumbers(), std::vector<int>{101});
    // Sound records, all outside the range: nothing stored, nothing changes
    // but the one report of the bytes outside the range.
    std::ofstream(Files.Get() / "far.hex", std::ios::binary) << ":02FFF000AABBAA\r\n:00000001FF";
    const Bytes whole = Pattern();
    Buf->clVXHugeBufIntr::SetCmdAddresses(Buf->GetStartAdrs(), Buf->GetStartAdrs() + 0xFF);
    Script->ClearShown();
    EXPECT_FALSE(Page->LoadHex(Path("far.hex"), ftIntelAny));
    ASSERT_EQ(Script->Shown().size(), 1u);
    EXPECT_EQ(Script->Shown()[0].Text.value_or("").rfind("2 bytes of file " + Path("far.hex").toStdString(), 0), 0u);
    EXPECT_EQ(Range(), Bytes(whole.begin(), whole.begin() + 0x100));
    EXPECT_EQ(Page->GetRefFile(), Path("image.bin"));
}

// A project saved, opened again and saved again is the same file, byte for
// byte; reference names are stored relative to the project's folder.
TEST_F(ProgramFiles, AProjectSavedOpenedAndSavedAgainIsTheSameFile)
{
    Start();
    std::filesystem::create_directories(Files.Get() / "data");
    SetRange(Pattern());
    SaveAsWith(ftIntelHex, Path("data/Image.HEX"));
    ASSERT_EQ(Page->GetRefFile(), Path("data/Image.HEX"));
    ASSERT_TRUE(Page->SaveProject(Path("one.vxf"), ctlFdSaveHexRef, "A description"));
    EXPECT_EQ(RegGetString("Settings", "lastPrj", QString()), Path("one.vxf"));
    EXPECT_EQ(Ctl(ctlDescr)->text(), "A description");
    EXPECT_EQ(Page->GetRefFile(), Path("data/Image.HEX")) << "in memory the name stays whole";
    const Bytes one = ReadFile(Files.Get() / "one.vxf");
    const std::string stored = "data/Image.HEX";
    EXPECT_NE(std::search(one.begin(), one.end(), stored.begin(), stored.end()), one.end());

    SetRange(Bytes(Pattern().size(), 0));
    ASSERT_TRUE(Dia->LoadProject(Path("one.vxf")));
    Page = Dia->GetSpcHandler(1).GetDlg();
    ASSERT_NE(Page, nullptr);
    EXPECT_EQ(Ctl(ctlDescr)->text(), "A description");
    Buf = Page->GetBuf();
    EXPECT_EQ(Range(), Pattern()) << "the reference file is read again";
    EXPECT_EQ(Page->GetRefFile(), Path("data/Image.HEX"));
    ASSERT_TRUE(Page->SaveProject(Path("two.vxf"), ctlFdSaveHexRef, Dia->GetPrjDescr()));
    EXPECT_EQ(ReadFile(Files.Get() / "two.vxf"), one);

    // With the images instead: the buffer comes back from the project.
    Buf = Page->GetBuf();
    SetRange(Pattern());
    ASSERT_TRUE(Page->SaveProject(Path("three.vxf"), ctlFdSaveImage, "Images"));
    SetRange(Bytes(Pattern().size(), 0));
    ASSERT_TRUE(Dia->LoadProject(Path("three.vxf")));
    Buf = Dia->GetSpcHandler(1).GetDlg()->GetBuf();
    EXPECT_EQ(Range(), Pattern());
    ASSERT_TRUE(Dia->GetSpcHandler(1).GetDlg()->SaveProject(Path("four.vxf"), ctlFdSaveImage, "Images"));
    EXPECT_EQ(ReadFile(Files.Get() / "four.vxf"), ReadFile(Files.Get() / "three.vxf"));
}

}  // namespace

namespace {

// How the project save dialog of the save question is answered.
enum class SaveDlg { None, Cancel, Ok };

void AnswerSaveDlg(SaveDlg answer, const QString& file)
{
    if (answer == SaveDlg::None)
        return;
    OnModal<TvexaSaveDlg>([answer, file](TvexaSaveDlg* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Save File");
        if (answer == SaveDlg::Cancel) {
            dlg->reject();
            return;
        }
        if (QFileInfo::exists(file))
            OnModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        AcceptFile(dlg, file);
    });
}

// Both ways out ask the save question of a changed project; Esc asks first
// whether to quit. Every answer, and where the program is afterwards.
TEST_F(ProgramFiles, BothWaysOutAskTheSaveQuestionWithEveryAnswer)
{
    const struct {
        const char* Name;
        bool Esc;
        bool Modified;
        std::vector<ERR_RESULT> Answers;
        SaveDlg Dialog;
        bool Closes;
        std::vector<int> Reports;
    } cases[] = {
        {"esc, quit cancelled", true, true, {resCancel}, SaveDlg::None, false, {5}},
        {"esc, nothing changed", true, false, {resOk}, SaveDlg::None, true, {5}},
        {"esc, save cancelled", true, true, {resOk, resCancel}, SaveDlg::None, false, {5, 6}},
        {"esc, not saved", true, true, {resOk, resNo}, SaveDlg::None, true, {5, 6}},
        {"esc, dialog cancelled", true, true, {resOk, resYes}, SaveDlg::Cancel, false, {5, 6}},
        {"esc, saved", true, true, {resOk, resYes}, SaveDlg::Ok, true, {5, 6}},
        {"close, nothing changed", false, false, {}, SaveDlg::None, true, {}},
        {"close, save cancelled", false, true, {resCancel}, SaveDlg::None, false, {6}},
        {"close, not saved", false, true, {resNo}, SaveDlg::None, true, {6}},
        {"close, dialog cancelled", false, true, {resYes}, SaveDlg::Cancel, false, {6}},
        {"close, saved", false, true, {resYes}, SaveDlg::Ok, true, {6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Start();
        Script->ClearShown();
        for (ERR_RESULT a : c.Answers)
            Script->Answer(a);
        std::filesystem::remove(Files.Get() / "saved.vxf");
        if (c.Modified)
            Dia->SetModified();
        AnswerSaveDlg(c.Dialog, Path("saved.vxf"));
        if (c.Esc)
            Dia->CmCancel();
        else
            (void)Frame->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(Frame->isVisible(), !c.Closes);
        EXPECT_EQ(ShownNumbers(), c.Reports);
        EXPECT_EQ(std::filesystem::exists(Files.Get() / "saved.vxf"), c.Dialog == SaveDlg::Ok);
        EXPECT_EQ(Script->Unanswered(), 0u);
        if (!c.Closes)
            EXPECT_EQ(Ctl(ctlStatus)->text(), "Ready");
        else
            EXPECT_EQ(RegGetString("Actions Sounds", "Ready", "none"), "0,") << "the sounds are kept";
    }
}

}  // namespace

namespace {

// A project that cannot be written keeps the program open, says why, and
// stays changed: the next close asks again.
void ProgramFiles::CloseFailsToSave(const QString& file, const std::string& reason, bool fullDisk)
{
    Start();
    Script->ClearShown();
    Dia->SetModified();
    Script->Answer(resYes);
    AnswerSaveDlg(SaveDlg::Ok, file);
    {
        std::optional<FileSizeLimit> full;
        if (fullDisk)
            full.emplace(20);
        EXPECT_FALSE(Frame->close());
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(Frame->isVisible());
    ASSERT_EQ(ShownNumbers(), (std::vector<int>{6, 15}));
    EXPECT_EQ(*Script->Shown()[1].Text, "The project could not be saved in " + file.toStdString() + ": " + reason + ".");
    EXPECT_EQ(Ctl(ctlStatus)->text(), "Error");
    EXPECT_EQ(Ctl(ctlStatus)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(RegGetString("Settings", "lastPrj", "none"), "none");

    Script->Answer(resNo);
    EXPECT_TRUE(Frame->close()) << "still changed: asked again";
    EXPECT_EQ(ShownNumbers(), (std::vector<int>{6, 15, 6}));
}

TEST_F(ProgramFiles, AProjectSaveOntoAFullDiskKeepsTheProgramOpen)
{
    std::ofstream(Files.Get() / "full.vxf", std::ios::binary) << "old";
    CloseFailsToSave(Path("full.vxf"), "File too large", true);
    EXPECT_EQ(ReadFile(Files.Get() / "full.vxf"), (Bytes{'o', 'l', 'd'}));
}

TEST_F(ProgramFiles, AProjectSaveIntoAFolderTheUserCannotWriteKeepsTheProgramOpen)
{
    if (::geteuid() != 0) {
        std::filesystem::create_directories(Files.Get() / "locked");
        std::filesystem::permissions(Files.Get() / "locked",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        CloseFailsToSave(Path("locked/p.vxf"), "Permission denied");
        std::filesystem::permissions(Files.Get() / "locked", std::filesystem::perms::owner_all);
        return;
    }
    // The superuser writes into any folder of a disk; the kernel's own
    // folder of devices refuses new files to everybody.
    const char* probe = "/sys/vexa-probe.vxf";
    const int fd = ::open(probe, O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe);
        GTEST_SKIP() << "no folder here refuses the superuser";
    }
    CloseFailsToSave("/sys/p.vxf", "Permission denied");
}

}  // namespace

namespace {

// F1 on the main dialog: the topic of the focused control, the keyword
// search for Settings, the page's topic for the page's controls.
TEST_F(ProgramFiles, F1ShowsTheTopicOfTheFocusedControl)
{
    Start();
    Frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame));
    const auto f1On = [this](QWidget* w) {
        ASSERT_NE(w, nullptr);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_F1);
    };
    f1On(Ctl<QWidget>(ctlSettings));
    f1On(Ctl<QWidget>(ctlProgram));
    f1On(Ctl<QWidget>(ctlRead));
    f1On(Page->findChild<QWidget*>(CtlName(2068)));
    EXPECT_EQ(Help->Calls, (QStringList{"key Settings command", "context 13", "context 14", "context 108"}));
}

// The report dialogs bring their sound by their severity, unless muted.
TEST_F(ProgramFiles, ReportsPlayTheSoundOfTheirSeverity)
{
    RegSetString("Actions Sounds", "InfoDlg", "1,");
    RegSetString("Actions Sounds", "Error", "2,/no/such/file.wav");
    Start();
    std::vector<int> asked;
    Dia->SetActionSoundHook([&](int action) { asked.push_back(action); });
    auto sink = std::make_unique<RecordingSoundSink>();
    RecordingSoundSink* sounds = sink.get();
    Dia->SetSoundSink(std::move(sink));
    for (int type : {errNote, errWarning, errError, errInternal, errFatal, errNone})
        Dia->EvErrNotify(type);
    EXPECT_EQ(asked, (std::vector<int>{15, 16, 14, 14, 14}));
    EXPECT_EQ(sounds->Calls, (QStringList{"beep", "wave /no/such/file.wav", "wave /no/such/file.wav",
                                          "wave /no/such/file.wav"}));
}

// A long last project and a long data file path are fitted into their
// fields from the first showing on, and do not widen the window.
TEST_F(ProgramFiles, LongPathsFitTheirFieldsFromTheStart)
{
    Start();
    const int width = Frame->width();
    Frame->close();
    const std::filesystem::path deep = Files.Get() / std::filesystem::path(std::string(30, 'd')) /
                                       std::string(30, 'e') / std::string(30, 'f') / std::string(30, 'g');
    std::filesystem::create_directories(deep);
    std::ofstream((deep / "data.bin").string(), std::ios::binary) << std::string(16, '\x11');
    const QString project = QString::fromStdString((deep / "project.vxf").string());
    RegSetString("Settings", "lastPrj", project);
    Start();
    EXPECT_EQ(Frame->width(), width);
    QLabel* field = Ctl(ctlProject);
    EXPECT_TRUE(field->text().startsWith("/.../")) << field->text().toStdString();
    EXPECT_TRUE(field->text().endsWith("/project.vxf"));
    EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), field->contentsRect().width());
    EXPECT_EQ(field->toolTip().toStdString(), project.toStdString());

    ASSERT_TRUE(Page->LoadBin(QString::fromStdString((deep / "data.bin").string())));
    Dia->EvRefFileChanged();
    field = Ctl(ctlHexBinFile);
    EXPECT_TRUE(field->text().startsWith("/.../")) << field->text().toStdString();
    EXPECT_TRUE(field->text().endsWith("/data.bin"));
    EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), field->contentsRect().width());
    EXPECT_EQ(Frame->width(), width);
}

TEST_F(ProgramFiles, ALongProjectPathIsShortenedFromTheLeftAtASeparator)
{
    Start();
    const QString deep = "/" + QString("folder/").repeated(40) + "project.vxf";
    Dia->SetPrjPath(deep);
    const QString shown = Ctl(ctlProject)->text();
    EXPECT_TRUE(shown.startsWith("/.../")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/project.vxf"));
    EXPECT_TRUE(deep.endsWith(shown.mid(4)));
    EXPECT_EQ(Ctl(ctlProject)->toolTip(), deep);
}

}  // namespace

namespace {

// Only the view changed: closing writes the project on screen without a
// question, and nothing at all when no project of this run is on disk.
TEST_F(ProgramFiles, AChangedViewIsSavedSilentlyIntoTheProjectOnScreenOnly)
{
    Start();
    // Another project is the last one; the one on screen was never saved.
    const std::string other = (Files.Get() / "other.vxf").string();
    std::ofstream(other) << "not to be overwritten";
    RegSetString("Settings", "lastPrj", QString::fromStdString(other));
    Dia->GetSpcHandler(1).GetDmpOpt()->ViewChanged = true;
    EXPECT_TRUE(Frame->close());
    EXPECT_TRUE(Script->Shown().empty()) << "no question";
    EXPECT_EQ(ReadFile(other), (Bytes{'n', 'o', 't', ' ', 't', 'o', ' ', 'b', 'e', ' ', 'o', 'v', 'e', 'r', 'w',
                                      'r', 'i', 't', 't', 'e', 'n'}));

    Start();
    ASSERT_TRUE(Dia->GetSpcHandler(1).GetDlg()->SaveProject(Path("shown.vxf"), ctlFdSaveImage, "Shown"));
    const Bytes saved = ReadFile(Files.Get() / "shown.vxf");
    Dia->GetSpcHandler(1).GetDmpOpt()->ViewChanged = true;
    Dia->GetSpcHandler(1).GetDmpOpt()->DumpX->GetValue() = 300;
    EXPECT_TRUE(Frame->close());
    EXPECT_TRUE(Script->Shown().empty()) << "no question";
    EXPECT_NE(ReadFile(Files.Get() / "shown.vxf"), saved) << "the view is in the project now";
}

}  // namespace

namespace {

// The help items of the window's system menu are the frame's context menu.
TEST_F(ProgramFiles, TheFramesContextMenuHoldsTheHelpItems)
{
    Start();
    QStringList items;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            items << a->text();
        menu->actions().at(0)->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), Frame->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(Frame, &event);
    EXPECT_EQ(items, (QStringList{"Help &Contents", "&Keyword Search", "&Using Help", "&Tip of the day"}));
    EXPECT_EQ(Help->Calls, QStringList{"contents"});
}

}  // namespace

namespace {

// Intel Hex records of bytes at address: 16 bytes a record, a linear
// address record before each 64 KB page, then the end record.
std::string IntelHex(std::uint32_t address, const Bytes& bytes)
{
    std::string text;
    const auto record = [&text](std::uint16_t offset, std::uint8_t type, const std::uint8_t* data, std::size_t n) {
        unsigned sum = n + (offset >> 8) + (offset & 0xFF) + type;
        char head[16];
        std::snprintf(head, sizeof head, ":%02X%04X%02X", static_cast<unsigned>(n), offset, type);
        text += head;
        for (std::size_t i = 0; i < n; ++i) {
            std::snprintf(head, sizeof head, "%02X", data[i]);
            text += head;
            sum += data[i];
        }
        std::snprintf(head, sizeof head, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += head;
    };
    std::uint32_t page = 0xFFFFFFFF;
    for (std::size_t at = 0; at < bytes.size(); at += 16) {
        const std::uint32_t a = address + static_cast<std::uint32_t>(at);
        if ((a >> 16) != page) {
            page = a >> 16;
            const std::uint8_t hi[2] = {static_cast<std::uint8_t>(page >> 8), static_cast<std::uint8_t>(page)};
            record(0, 4, hi, 2);
        }
        record(static_cast<std::uint16_t>(a), 0, bytes.data() + at, std::min<std::size_t>(16, bytes.size() - at));
    }
    record(0, 1, nullptr, 0);
    return text;
}

// Data beyond the page's range is told once, with how many bytes lay
// outside and where; what fitted stays loaded. A file of which nothing
// fitted does not become the space's file.
TEST_F(ProgramFiles, DataOutsideTheRangeIsToldWithItsCountAndAddresses)
{
    Start();
    const std::uint32_t base = Buf->GetStartAdrs().GetLinear();
    const std::uint32_t len = Buf->GetLength();
    const auto hexText = [](std::uint32_t v) { return QString::number(v, 16).toUpper() + "h"; };
    const struct {
        const char* Name;
        std::uint32_t At;  // offset from the buffer's first address
        std::uint32_t Size;
        bool Hex;
        std::uint32_t Landed;  // bytes that reach the range
    } cases[] = {
        {"twice.bin", 0, 2 * len, false, len},
        {"twice.hex", 0, 2 * len, true, len},
        {"beyond.hex", len, 64, true, 0},
        {"inside.hex", 16, 32, true, 32},
        {"empty.hex", 0, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Script->ClearShown();
        Dia->SetRefFile(1, QString(), ftNone);
        SetRange(Bytes(len, 0));
        Bytes data(c.Size);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>(i * 7 + 3);
        {
            std::ofstream out(Files.Get() / c.Name, std::ios::binary);
            if (c.Hex)
                out << IntelHex(base + c.At, data);
            else
                out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        }
        const bool taken = c.Hex ? Page->LoadHex(Path(c.Name), ftIntelAny) : Page->LoadBin(Path(c.Name));
        EXPECT_EQ(taken, c.Landed != 0);
        EXPECT_EQ(Page->GetRefFile(), c.Landed != 0 ? Path(c.Name) : QString());
        const std::uint32_t outside = c.Size - c.Landed;
        if (c.Size == 0) {
            ASSERT_EQ(Script->Shown().size(), 1u);
            EXPECT_EQ(Script->Shown()[0].Text,
                      "Nothing was loaded from file " + Path(c.Name).toStdString() + ": it holds no data.");
        } else if (outside == 0) {
            EXPECT_TRUE(Script->Shown().empty());
        } else {
            ASSERT_EQ(Script->Shown().size(), 1u);
            const ShownReport& r = Script->Shown()[0];
            EXPECT_EQ(r.ErrType, errWarning);
            EXPECT_EQ(r.ErrOpt, optOk);
            const QString text = QString::fromStdString(r.Text.value_or(""));
            const std::uint32_t from = base + std::max(c.At, len);
            EXPECT_TRUE(text.startsWith(QString::number(outside) + " bytes of file " + Path(c.Name)))
                << text.toStdString();
            EXPECT_TRUE(text.contains("from " + hexText(from) + " to " + hexText(base + c.At + c.Size - 1)))
                << text.toStdString();
            EXPECT_TRUE(text.contains("range " + hexText(base) + " to " + hexText(base + len - 1)));
        }
        // What fitted is in the buffer, the rest of the range as it was.
        Bytes expect(len, 0);
        for (std::uint32_t i = 0; i < c.Landed; ++i)
            expect[c.At + i] = data[i];
        EXPECT_EQ(Range(), expect);
    }
}

}  // namespace

namespace {

// What a project on screen is made of, to compare before and after.
struct OnScreen {
    std::uint16_t Chip;
    Bytes Range;
    QString Descr, Project, File, Ref;
    int Tabs;
    bool operator==(const OnScreen&) const = default;
};

// An Open of a project that does not read whole is told, and the project
// on screen stays exactly as it was, its changed flag included.
TEST_F(ProgramFiles, AProjectThatFailsToOpenKeepsTheOneOnScreen)
{
    Start();
    SetRange(Pattern());
    SaveAsWith(ftIntelHex, Path("data.hex"));
    ASSERT_TRUE(Page->SaveProject(Path("one.vxf"), ctlFdSaveHexRef, "Kept"));
    const Bytes one = ReadFile(Files.Get() / "one.vxf");
    // Changed since it was saved.
    SetRange(Bytes(Pattern().size(), 0x33));
    Dia->SetModified();
    {
        std::ofstream(Files.Get() / "garbage.vxf") << "this is not a project";
        std::ofstream cut(Files.Get() / "cut.vxf", std::ios::binary);
        cut.write(reinterpret_cast<const char*>(one.data()), static_cast<std::streamsize>(one.size() - 3));
    }
    const auto now = [this] {
        return OnScreen{Dia->GetChipId(), Range(), Ctl(ctlDescr)->text(), Ctl(ctlProject)->toolTip(),
                        Ctl(ctlHexBinFile)->text(), Page->GetRefFile(), Ctl<QTabBar>(ctlTabs)->count()};
    };
    const OnScreen before = now();
    for (const char* name : {"garbage.vxf", "cut.vxf"}) {
        SCOPED_TRACE(name);
        Script->ClearShown();
        Script->Answer(resNo);  // not saved first
        OpenWith(ftProject, ctlFdFillFF, Path(name));
        EXPECT_EQ(ShownNumbers(), (std::vector<int>{6, 10}));
        EXPECT_EQ(Dia->GetSpcHandler(1).GetDlg(), Page) << "the pages stay";
        EXPECT_EQ(now(), before);
        EXPECT_EQ(Ctl(ctlStatus)->text(), "Ready");
    }
    EXPECT_EQ(RegGetString("Settings", "lastPrj", QString()), Path("one.vxf"));
    // Still changed: closing asks to save it.
    Script->ClearShown();
    Script->Answer(resCancel);
    EXPECT_FALSE(Frame->close());
    EXPECT_EQ(ShownNumbers(), std::vector<int>{6});
}

// Choosing a device, another or the same again, starts a new project: no
// description, no data file, the default project path; a silent save of
// the view never writes into the project before.
TEST_F(ProgramFiles, ChoosingADeviceStartsANewUnnamedProject)
{
    Start();
    std::uint16_t other = 0;
    for (std::uint16_t id = 2; id < 400 && other == 0; ++id) {
        try {
            (void)Dia->GetDataBase().GetChip(id);
            other = id;
        } catch (const clBscExpt&) {
        }
    }
    ASSERT_NE(other, 0);
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "the same device" : "another device");
        Page = Dia->GetSpcHandler(1).GetDlg();
        ASSERT_NE(Page, nullptr);
        Buf = Page->GetBuf();
        SetRange(Pattern());
        SaveAsWith(ftIntelHex, Path("data.hex"));
        ASSERT_TRUE(Page->SaveProject(Path("old.vxf"), ctlFdSaveHexRef, "Old project"));
        const Bytes old = ReadFile(Files.Get() / "old.vxf");
        QCoreApplication::processEvents();
        ASSERT_EQ(Ctl(ctlHexBinFile)->text().isEmpty(), false);

        Dia->SetChip(same ? Dia->GetChipId() : other, true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(Ctl(ctlDescr)->text().isEmpty());
        EXPECT_TRUE(Ctl(ctlHexBinFile)->text().isEmpty());
        EXPECT_EQ(Ctl(ctlProject)->toolTip(), Path("DEFAULT.vxf"));
        EXPECT_TRUE(Dia->GetRefName(1).isEmpty());
        EXPECT_TRUE(Dia->GetPrjDescr().isEmpty());

        // Only the view changes from here: nothing is written into the old project.
        Dia->ClearModified();
        Dia->GetSpcHandler(1).GetDmpOpt()->ViewChanged = true;
        EXPECT_TRUE(Dia->QuerySaveProject());
        EXPECT_EQ(ReadFile(Files.Get() / "old.vxf"), old);
        Dia->GetSpcHandler(1).GetDmpOpt()->ViewChanged = false;
        Dia->ClearModified();
    }
}

}  // namespace

namespace {

// The file dialogs open over the main window, inside the screen, and their
// list's columns are as wide as what they show.
TEST_F(ProgramFiles, TheFileDialogsOpenOverTheMainWindow)
{
    Start();
    std::ofstream(Files.Get() / "a_rather_long_name_of_a_firmware_image_file.hex") << ":00000001FF\n";
    QRect shown;
    QHeaderView::ResizeMode mode = QHeaderView::Interactive;
    OnModal<TvexaOpenDlg>([&](TvexaOpenDlg* dlg) {
        shown = dlg->frameGeometry();
        if (auto* details = dlg->findChild<QTreeView*>())
            mode = details->header()->sectionResizeMode(0);
        dlg->reject();
    });
    QTest::mouseClick(Ctl<QPushButton>(ctlOpen), Qt::LeftButton);
    ASSERT_FALSE(shown.isNull());
    const QRect room = Frame->screen()->availableGeometry();
    const QPoint centre = Frame->frameGeometry().center();
    EXPECT_TRUE(room.contains(shown)) << "inside the screen";
    // Centred over the main window as far as the screen lets it.
    if (shown.width() < room.width()) {
        EXPECT_LE(std::abs(shown.center().x() - std::clamp(centre.x(), room.left() + shown.width() / 2,
                                                             room.right() - shown.width() / 2)),
                  2);
    }
    if (shown.height() < room.height()) {
        EXPECT_LE(std::abs(shown.center().y() - std::clamp(centre.y(), room.top() + shown.height() / 2,
                                                             room.bottom() - shown.height() / 2)),
                  2);
    }
    EXPECT_EQ(mode, QHeaderView::ResizeToContents);
}

}  // namespace
