// The first minutes of a new user, end to end, as the program meets them:
// in the demonstration mode, without a programmer, and with bad input.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>

#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

#include "config.h"
#include "dumpview.h"
#include "dumpwait.h"
#include "dbdevice.h"
#include "modal.h"
#include "programmer.h"
#include "fastdemo.h"
#include "testsupport/faultsim.h"
#include "scenario_support.h"
#include "vexabuff.h"
#include "vexaopts.h"
#include "vxchpsel.h"
#include "vxreg.h"
#include "vxsetdlg.h"

namespace {

const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

// Intel Hex of 256 bytes 00 to FF from address 0.
void WriteCountingHex(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    for (int line = 0; line < 16; ++line) {
        char head[16];
        std::snprintf(head, sizeof head, ":10%04X00", line * 16);
        out << head;
        unsigned sum = 0x10 + ((line * 16) >> 8) + ((line * 16) & 0xFF);
        for (int i = 0; i < 16; ++i) {
            const int b = line * 16 + i;
            char cell[3];
            std::snprintf(cell, sizeof cell, "%02X", b);
            out << cell;
            sum += static_cast<unsigned>(b);
        }
        char tail[8];
        std::snprintf(tail, sizeof tail, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        out << tail;
    }
    out << ":00000001FF\r\n";
}

// A tip as the dialog shows it, without its leading tab.
QString TipText(unsigned id) { return QString::fromStdString(LoadModuleString(&GetProgramModule(), id)).trimmed(); }

QStringList TabTexts(QTabBar* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

// The Settings button, its dialog answered by action.
void OnSettings(UserSession& user, std::function<void(clSettingDlg&)> action)
{
    bool seen = false;
    OnNextModal<clSettingDlg>([&](clSettingDlg& d) {
        seen = true;
        action(d);
    });
    user.Click(ctlSettings);
    EXPECT_TRUE(seen) << "the Settings dialog opened";
}

// Demonstration mode: the notes' first two minutes, then a second start
// that finds everything the first one left.
TEST(FirstMinutes, InTheDemonstrationModeEverythingComesBackAtTheNextStart)
{
    SettingsDir settings;
    UserSession user({"vexawin", "-Demo"});
    // Its operations as the user sees them, in a tenth of their time.
    user.Protocols = FastDemonstration<10>();
    const std::filesystem::path hex = std::filesystem::path(user.Folder()) / "data" / "test.hex";
    WriteCountingHex(hex);

    // 1-2. The splash, then on the first run the first tip without its box.
    user.Start([](QDialog* tip) {
        EXPECT_EQ(tip->windowTitle(), "Tip of the Day");
        auto* text = tip->findChild<QLabel*>(CtlName(101));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text().trimmed(), TipText(2101));
        EXPECT_FALSE(tip->findChild<QWidget*>(CtlName(104))->isVisible()) << "no box on the first run";
        QTest::mouseClick(tip->findChild<QPushButton*>(CtlName(105)), Qt::LeftButton);
        EXPECT_EQ(text->text().trimmed(), TipText(2102));
        QTest::mouseClick(tip->findChild<QPushButton*>(CtlName(1)), Qt::LeftButton);
    });
    EXPECT_EQ(user.SplashTexts,
              (QStringList{"Loading, please wait", "Initializing memory", "Reading options", "Loading last project", "Please wait..."}));
    EXPECT_TRUE(user.Reports->Shown().empty());
    EXPECT_TRUE(user.CommReports->Shown().empty());
    EXPECT_EQ(user.Frame->windowTitle(), "Vexa - Kestrin Windows Programmer");
    EXPECT_EQ(user.Frame->pos(), QPoint(90, 40));
    EXPECT_EQ(user.StatusColour(), kGreen);
    EXPECT_EQ(user.Ctl(ctlConnIndicator)->property("bitmap").toInt(), 1152) << "the demonstration mode";

    // 3. A device chosen by typing part of its name; the flyover buttons
    // switched off on the way.
    OnSettings(user, [](clSettingDlg& d) {
        EXPECT_EQ(d.GetTabs().currentIndex(), 0) << "the Devices page first";
        auto* filter = d.GetDevicesPage().findChild<QComboBox*>(CtlName(101));
        filter->setFocus();
        QTest::keyClicks(filter, "28C64");
        auto* devices = d.GetDevicesPage().findChild<QTreeWidget*>(CtlName(103));
        ASSERT_GE(devices->topLevelItemCount(), 1);
        const auto found = devices->findItems("AT28C64B", Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1);
        devices->setCurrentItem(found[0]);
        d.GetSoftwarePage().findChild<QAbstractButton*>(CtlName(101))->setChecked(true);
        d.accept();
    });
    EXPECT_EQ(user.Text(ctlDevice), "AT28C64B (ATMEL)");
    QTabBar* tabs = user.Ctl<QTabBar>(ctlTabs);
    EXPECT_EQ(TabTexts(tabs).value(0), "All");
    EXPECT_EQ(RegGetString("Device History", "Device#1", ""), "ATMEL AT28C64B");
    EXPECT_EQ(user.Status(), "Ready");

    // 4. The data page of the erased buffer, its range cut to the file's.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == "Data")
            tabs->setCurrentIndex(i);
    ASSERT_EQ(tabs->tabText(tabs->currentIndex()), "Data");
    EXPECT_EQ(user.Text(ctlSizeName), "Data size:");
    EXPECT_EQ(user.Text(ctlSizeVal), "2000h (8K)");
    user.TypeIntoPage(2069, "FFh");
    EXPECT_EQ(user.Text(ctlChkSumVal), "FF00h") << "256 erased bytes";

    // 5. The hex file through the Open dialog, by its absolute name.
    user.OpenFile(QString::fromStdString(hex.string()), ftIntelAny);
    EXPECT_EQ(user.Status(), "Ready");
    EXPECT_EQ(user.Text(ctlChkSumVal), "7F80h");
    EXPECT_TRUE(user.Reports->Shown().empty()) << user.ShownNumbers().size();
    EXPECT_EQ(user.Dia->GetCurSpcDlg()->GetRefFile(), QString::fromStdString(hex.string()));

    // 6-8. Program, Verify, Checksum.
    user.Sounds.clear();
    user.Click(ctlProgram);
    EXPECT_EQ(user.Status(), "Ready");
    EXPECT_EQ(user.StatusColour(), kGreen);
    EXPECT_TRUE(user.Ctl(ctlProgram)->hasFocus());
    user.Click(ctlVerify);
    EXPECT_EQ(user.Status(), "Ready");
    user.Click(ctlChkSum);
    ASSERT_EQ(user.ShownNumbers(), std::vector<int>{9});
    EXPECT_EQ(*user.Reports->Shown()[0].Text, "The check-sum value is 7F80h.");
    EXPECT_EQ(user.Sounds, (std::vector<int>{13, 13, 13}));

    // The dump window of the page: the first byte typed over, Esc closes it.
    OnDump([](clDumpWindow& dump) {
        QTest::keyClicks(dump.GetClient(), "AB");
        QTest::keyClick(dump.GetClient(), Qt::Key_Escape);
        EXPECT_TRUE(WaitFor([&dump] { return !dump.isVisible(); }, 5000)) << "Esc closes the dump window";
    });
    user.Click(ctlMemory);
    EXPECT_EQ(OpenDump(), nullptr);
    EXPECT_EQ(user.Text(ctlChkSumVal), "802Bh") << "00h became ABh";
    EXPECT_TRUE(WaitFor([&] { return user.Text(ctlHexBinFile).isEmpty(); })) << "the data is no longer the file's";
    EXPECT_EQ(user.Status(), "Ready");

    // 9. A blank check of the whole device, aborted with Esc.
    user.TypeIntoPage(2069, "1FFFh");
    user.Sounds.clear();
    bool pressed = false;
    QTimer esc;
    QObject::connect(&esc, &QTimer::timeout, [&] {
        if (!pressed && user.Status() == "Blank Checking") {
            pressed = true;
            user.Esc();
        }
    });
    esc.start(2);
    user.Click(ctlBlnkChk);
    esc.stop();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(user.Status(), "Aborted");
    EXPECT_EQ(user.StatusColour(), kRed);
    EXPECT_EQ(user.Sounds, std::vector<int>{10});

    // The project saved with its images, then the window moved and the
    // range changed: the way out asks, and saves again.
    user.Reports->ClearShown();
    const QString project = user.Path("first.vxf");
    user.SaveFile(project, ftProject, [](TvexaSaveDlg* dlg) {
        dlg->findChild<QRadioButton*>(CtlName(ctlFdSaveImage))->click();
        dlg->findChild<QLineEdit*>(CtlName(ctlFdDescrEdit))->setText("First minutes");
    });
    EXPECT_TRUE(user.Reports->Shown().empty());
    EXPECT_EQ(user.Text(ctlProject), project);
    EXPECT_EQ(RegGetString("Settings", "lastPrj", ""), project);
    user.TypeIntoPage(2069, "7FFh");
    user.Frame->move(200, 150);
    ASSERT_TRUE(WaitFor([&] { return user.Frame->pos() == QPoint(200, 150); }));
    user.Reports->Answer(resOk);   // quit
    user.Reports->Answer(resYes);  // save
    OnModal<TvexaSaveDlg>([project](TvexaSaveDlg* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Save File");
        OnModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        AcceptFile(dlg, project);
    });
    user.Esc();
    ASSERT_TRUE(WaitFor([&] { return !user.Frame->isVisible(); }));
    EXPECT_EQ(user.ShownNumbers(), (std::vector<int>{5, 6}));
    EXPECT_EQ(user.Reports->Unanswered(), 0u);
    user.Stop();
    EXPECT_EQ(RegGetDword("Settings", "xPos", 0), 200u);
    EXPECT_EQ(RegGetDword("Settings", "yPos", 0), 150u);
    EXPECT_EQ(RegGetDword("Settings", "Tip Mode", 9), 1u);
    EXPECT_EQ(RegGetDword("Settings", "Flyover Buttons", 9), 0u);
    EXPECT_EQ(RegGetDword("Hardware", "comPort", 9), 0u);

    // Again: the project, the device, the window's place and the settings.
    user.Reports->ClearShown();
    QDir::setCurrent(QString::fromStdString(user.Folder()));
    bool boxShown = false;
    user.Start([&boxShown](QDialog* tip) {
        boxShown = tip->findChild<QWidget*>(CtlName(104))->isVisible();
        QTest::mouseClick(tip->findChild<QPushButton*>(CtlName(1)), Qt::LeftButton);
    });
    EXPECT_TRUE(boxShown) << "a tip at every start now, with its box";
    EXPECT_TRUE(user.Reports->Shown().empty());
    EXPECT_EQ(user.Frame->pos(), QPoint(200, 150));
    EXPECT_EQ(user.Text(ctlDevice), "AT28C64B (ATMEL)");
    EXPECT_EQ(user.Text(ctlProject), project);
    EXPECT_EQ(user.Text(ctlDescr), "First minutes");
    EXPECT_FALSE(user.Dia->GetFlyover());
    EXPECT_EQ(QDir::currentPath(), QString::fromStdString(user.Folder()));
    tabs = user.Ctl<QTabBar>(ctlTabs);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == "Data")
            tabs->setCurrentIndex(i);
    clVXHugeBuffer* buf = user.Dia->GetCurSpcDlg()->GetBuf();
    EXPECT_EQ(buf->GetCmdStopAdrs().GetLinear(), 0x7FFu) << "the range as it was when the program ended";
    std::vector<unsigned char> bytes(256);
    buf->GetCode(clAdrs(0), clAdrs(255), bytes.data());
    EXPECT_EQ(bytes[0], 0xAB) << "the byte typed into the dump window";
    for (int i = 1; i < 256; ++i)
        ASSERT_EQ(bytes[static_cast<std::size_t>(i)], i) << "byte " << i << " of the project's image";
    user.Stop();
}

}  // namespace

namespace {

// Sets VEXA_COMn while the object lives.
class PortNames {
public:
    void Set(int com, const std::string& path)
    {
        const std::string var = "VEXA_COM" + std::to_string(com);
        setenv(var.c_str(), path.c_str(), 1);
        Vars.push_back(var);
    }
    ~PortNames()
    {
        for (const std::string& var : Vars)
            unsetenv(var.c_str());
    }

private:
    std::vector<std::string> Vars;
};

// Without "-Demo" and without a programmer: the library says it goes off
// line, the program says for each port tried why it was no use, only
// Settings works, and a port chosen there once the programmer is plugged in
// connects it.
TEST(FirstMinutes, WithoutAProgrammerOnlySettingsWorksUntilAPortIsChosen)
{
    SettingsDir settings;
    UserSession user({"vexawin"});
    const std::string plain = user.Folder() + "/plain file";
    std::ofstream(plain) << "x";
    PortNames ports;
    ports.Set(1, "/nonexistent/ttyUSB0");
    ports.Set(2, plain);
    ports.Set(3, user.Folder());
    ports.Set(4, "/nonexistent/ttyUSB3");

    user.Start([](QDialog* tip) { QTest::mouseClick(tip->findChild<QPushButton*>(CtlName(1)), Qt::LeftButton); });
    ASSERT_FALSE(user.CommReports->Shown().empty());
    EXPECT_EQ(user.CommReports->Shown().back().Text, "Cannot connect with Vexa programmer.\nEntering off line mode.");
    ASSERT_EQ(user.Reports->Shown().size(), 1u) << "one report of the ports";
    const std::string told = user.Reports->Shown()[0].Text.value_or("");
    // Each port with its path and why it was no use.
    for (const std::string& line : std::vector<std::string>{"COM1 (/nonexistent/ttyUSB0): no such device.",
                                                            "COM2 (" + plain + "): not a serial port.",
                                                            "COM3 (" + user.Folder() + "): ",
                                                            "COM4 (/nonexistent/ttyUSB3): no such device."})
        EXPECT_NE(told.find(line), std::string::npos) << told << "\n lacks: " << line;
    EXPECT_EQ(told.find("no programmer answered"), std::string::npos) << told;
    EXPECT_TRUE(user.Ctl(ctlSettings)->isEnabled());
    for (int id : {ctlMemory, ctlOpen, ctlSave, ctlProgram, ctlRead, ctlChkSum, ctlVerify, ctlBlnkChk, ctlErase})
        EXPECT_FALSE(user.Ctl(id)->isEnabled()) << id;
    EXPECT_EQ(user.Ctl(ctlConnIndicator)->property("bitmap").toInt(), 1153);

    // The programmer plugged in on the third port, and chosen there.
    vxsim::Config config;
    vxsim::ApplyDatabaseDevice(config, clDataBase(GetDLLDBaseInstance()), 1);
    vxsim::Programmer sim(std::move(config));
    ports.Set(3, sim.Path());
    user.Reports->ClearShown();
    OnSettings(user, [](clSettingDlg& d) {
        EXPECT_EQ(d.GetTabs().currentIndex(), 1) << "the Software Options page";
        EXPECT_FALSE(d.GetDevicesPage().isEnabled());
        auto* port = d.GetSoftwarePage().findChild<QComboBox*>(CtlName(118));
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(d.focusWidget(), port) << "the port box has the focus";
        const int com3 = port->findText("COM3");
        ASSERT_GE(com3, 0);
        port->setCurrentIndex(com3);
        emit port->activated(com3);
        d.accept();
    });
    EXPECT_EQ(user.Dia->GetComm().GetProtocol(), 1);
    EXPECT_EQ(user.Dia->GetComPort(), 3);
    EXPECT_EQ(user.Ctl(ctlConnIndicator)->property("bitmap").toInt(), 1119);
    EXPECT_TRUE(user.Reports->Shown().empty());
    for (int id : {ctlOpen, ctlProgram, ctlVerify, ctlBlnkChk})
        EXPECT_TRUE(user.Ctl(id)->isEnabled()) << id;
    user.Click(ctlBlnkChk);
    EXPECT_EQ(user.Status(), "Ready") << "the programmer's blank device";
    user.Stop();
    EXPECT_EQ(RegGetDword("Hardware", "comPort", 0), 3u) << "the port is kept for the next start";
}

}  // namespace

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), {}};
}

// A folder into which this user cannot write a file, whoever the user is:
// a folder without write permission, or for the superuser the kernel's
// folder of devices; none when the system has neither.
std::optional<std::string> FolderNobodyWrites(const std::string& scratch)
{
    if (::geteuid() != 0) {
        const std::string locked = scratch + "/locked";
        std::filesystem::create_directories(locked);
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        return locked;
    }
    const char* probe = "/sys/vexa-probe";
    const int fd = ::open(probe, O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe);
        return std::nullopt;
    }
    return "/sys";
}

// Bad input as the user gives it through the Open and Save dialogs: each is
// told, and the buffer, the page's file, the project and the settings stay.
TEST(FirstMinutes, BadInputIsToldAndLosesNothing)
{
    SettingsDir settings;
    UserSession user({"vexawin", "-Demo"});
    RegSetDword("Settings", "Tip Mode", 0);
    user.Start();
    clSpcBaseDlg* page = user.Dia->GetCurSpcDlg();
    clVXHugeBuffer* buf = page->GetBuf();
    user.TypeIntoPage(2069, "FFh");
    Bytes pattern(256);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<std::uint8_t>(i * 5 + 1);
    buf->SetCodeFComm(clAdrs(0), clAdrs(255), pattern.data());
    user.Dia->EvBufferChanged();
    const auto range = [&buf] {
        Bytes bytes(256);
        buf->GetCode(clAdrs(0), clAdrs(255), bytes.data());
        return bytes;
    };

    // Blanks and letters beyond ASCII in the folder and the file's names:
    // saved, the page's file, and read back.
    const std::string folder = user.Folder() + "/Dätä Ördner";
    std::filesystem::create_directories(folder);
    const QString hex = QString::fromStdString(folder + "/mein Bild ü.hex");
    user.SaveFile(hex, ftIntelHex);
    ASSERT_TRUE(user.Reports->Shown().empty()) << user.ShownNumbers().size();
    EXPECT_EQ(page->GetRefFile(), hex);
    const QString project = QString::fromStdString(folder + "/Projekt é.vxf");
    user.SaveFile(project, ftProject, [](TvexaSaveDlg* dlg) {
        dlg->findChild<QRadioButton*>(CtlName(ctlFdSaveHexRef))->click();
    });
    ASSERT_TRUE(user.Reports->Shown().empty());
    EXPECT_EQ(user.Text(ctlProject), project);
    EXPECT_EQ(RegGetString("Settings", "lastPrj", ""), project);
    buf->Fill(clAdrs(0), clAdrs(255), 0);
    user.OpenFile(project, ftProject);
    ASSERT_TRUE(user.Reports->Shown().empty()) << user.ShownNumbers().size();
    page = user.Dia->GetCurSpcDlg();
    buf = page->GetBuf();
    EXPECT_EQ(range(), pattern) << "the project's hex file was read again";
    EXPECT_EQ(page->GetRefFile(), hex);
    const Bytes projectBytes = ReadAll(project.toStdString());

    // Files that are no hex file, given to the Open dialog: the fill asked
    // for is taken back, since nothing was read.
    std::ofstream(user.Folder() + "/words.hex") << "Dear user,\nthis is a letter, not a hex file.\n";
    const QString fifo = user.Path("pipe.hex");
    ASSERT_EQ(::mkfifo(fifo.toStdString().c_str(), 0600), 0);
    const struct {
        const char* Name;
        QString File;
        std::vector<int> Reports;
        std::string Names;
        std::string Ending;
    } files[] = {
        {"a letter", user.Path("words.hex"), {101, 0}, user.Path("words.hex").toStdString(), ": it holds no data."},
        {"a FIFO", fifo, {12}, fifo.toStdString(), ": not a regular file."},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.Name);
        user.Reports->ClearShown();
        OnModal<TvexaOpenDlg>([&f](TvexaOpenDlg* dlg) {
            EXPECT_TRUE(ChooseType(dlg, ftIntelAny));
            // With the buffer filled first, as the dialog offers by default.
            EXPECT_TRUE(dlg->findChild<QRadioButton*>(CtlName(ctlFdFillFF))->isChecked());
            AcceptFile(dlg, f.File);
        });
        user.Click(ctlOpen);
        EXPECT_EQ(user.ShownNumbers(), f.Reports);
        const std::string text = user.Reports->Shown().back().Text.value_or("");
        EXPECT_NE(text.find(f.Names), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), f.Ending.size())), f.Ending) << text;
        EXPECT_EQ(range(), pattern);
        EXPECT_EQ(page->GetRefFile(), hex);
        EXPECT_EQ(user.Status(), "Ready");
    }

    // A project cut short inside its last record, and a FIFO named as a
    // project: told, and the project on screen, its buffer and the settings
    // stay.
    {
        std::ofstream cut(folder + "/cut.vxf", std::ios::binary);
        cut.write(reinterpret_cast<const char*>(projectBytes.data()), static_cast<std::streamsize>(projectBytes.size() - 1));
    }
    const QString projectFifo = user.Path("pipe.vxf");
    ASSERT_EQ(::mkfifo(projectFifo.toStdString().c_str(), 0600), 0);
    for (const QString& bad : {QString::fromStdString(folder + "/cut.vxf"), projectFifo}) {
        SCOPED_TRACE(bad.toStdString());
        user.Reports->ClearShown();
        user.OpenFile(bad, ftProject);
        EXPECT_FALSE(user.Reports->Shown().empty()) << "told";
        EXPECT_EQ(user.Text(ctlProject), project);
        EXPECT_EQ(RegGetString("Settings", "lastPrj", ""), project);
        EXPECT_EQ(user.Status(), "Ready");
        page = user.Dia->GetCurSpcDlg();
        buf = page->GetBuf();
        EXPECT_EQ(range(), pattern);
    }
    EXPECT_EQ(ReadAll(project.toStdString()), projectBytes);

    // A folder nobody may write into, and a full disk: the page's file,
    // the project and its entry in the settings stay.
    if (const std::optional<std::string> locked = FolderNobodyWrites(user.Folder())) {
        user.Reports->ClearShown();
        const QString there = QString::fromStdString(*locked + "/out.hex");
        user.SaveFile(there, ftIntelHex);
        ASSERT_EQ(user.ShownNumbers(), std::vector<int>{13});
        EXPECT_EQ(*user.Reports->Shown()[0].Text,
                  "File " + there.toStdString() + " could not be written: Permission denied.");
        EXPECT_EQ(page->GetRefFile(), hex);
        EXPECT_FALSE(std::filesystem::exists(there.toStdString()));
    }
    user.Reports->ClearShown();
    user.Dia->SetModified();
    {
        const FileSizeLimit full(64);
        user.SaveFile(project, ftProject, [](TvexaSaveDlg* dlg) {
            dlg->findChild<QRadioButton*>(CtlName(ctlFdSaveImage))->click();
        });
    }
    ASSERT_EQ(user.ShownNumbers(), std::vector<int>{15});
    EXPECT_EQ(*user.Reports->Shown()[0].Text,
              "The project could not be saved in " + project.toStdString() + ": File too large.");
    EXPECT_EQ(ReadAll(project.toStdString()), projectBytes) << "the old project is whole";
    EXPECT_EQ(RegGetString("Settings", "lastPrj", ""), project);
    EXPECT_EQ(range(), pattern);

    // The user gives up: the save question is asked, answered No.
    user.Reports->Answer(resNo);
    EXPECT_TRUE(user.Frame->close());
    EXPECT_EQ(user.ShownNumbers().back(), 6);
    user.Stop();
    if (::geteuid() != 0 && std::filesystem::exists(user.Folder() + "/locked"))
        std::filesystem::permissions(user.Folder() + "/locked", std::filesystem::perms::owner_all);
}

}  // namespace
