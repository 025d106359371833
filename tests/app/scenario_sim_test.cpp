// The first minutes of a user with a programmer: the program against the
// simulated programmer on a pseudo-terminal that stands in for COM1, from
// the connection to the project saved and opened again, an 8051 with its
// lock bits and encryption table, and the cable pulled mid-operation.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <numeric>

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

#include "config.h"
#include "dbdevice.h"
#include "dumpview.h"
#include "dumpwait.h"
#include "modal.h"
#include "programmer.h"
#include "scenario_support.h"
#include "spcscrtydlg.h"
#include "vexabuff.h"
#include "vexaopts.h"
#include "vxchpsel.h"
#include "vxreg.h"
#include "vxsetdlg.h"

namespace {

constexpr std::uint16_t kEeprom8K = 13;  // AT28C64B
constexpr std::uint16_t k87C51 = 61;     // three lock bits, a 64-byte encryption table

using Bytes = std::vector<std::uint8_t>;

// The simulated programmer of a device from the database on COM1.
class SimScenario : public testing::Test {
protected:
    void Plug(std::uint16_t chip, std::function<void(vxsim::Config&)> more = {})
    {
        vxsim::Config config;
        vxsim::ApplyDatabaseDevice(config, clDataBase(GetDLLDBaseInstance()), chip);
        if (more)
            more(config);
        Sim = std::make_unique<vxsim::Programmer>(std::move(config));
        setenv("VEXA_COM1", Sim->Path().c_str(), 1);
    }
    ~SimScenario() override
    {
        User.reset();
        Sim.reset();
        unsetenv("VEXA_COM1");
    }
    void Start()
    {
        User = std::make_unique<UserSession>(std::vector<std::string>{"vexawin", "-LastCom:1"});
        RegSetDword("Settings", "Tip Mode", 0);
        User->Start();
        ASSERT_EQ(User->Dia->GetComm().GetProtocol(), 1)
            << "the programmer answered" << User->Reports->Told() << User->CommReports->Told();
        EXPECT_EQ(User->Ctl(ctlConnIndicator)->property("bitmap").toInt(), 1119);
    }
    Bytes Cells(int space) const
    {
        return Sim->Inspect([space](const vxsim::Engine& e) { return e.Memory().Cells(space); });
    }
    // The device chosen in Settings by typing part of its name.
    void ChooseDevice(const char* typed, const QString& name)
    {
        bool seen = false;
        OnNextModal<clSettingDlg>([&](clSettingDlg& d) {
            seen = true;
            auto* filter = d.GetDevicesPage().findChild<QComboBox*>(CtlName(101));
            filter->setFocus();
            QTest::keyClicks(filter, typed);
            auto* devices = d.GetDevicesPage().findChild<QTreeWidget*>(CtlName(103));
            const auto found = devices->findItems(name, Qt::MatchExactly, 0);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            devices->setCurrentItem(found[0]);
            d.accept();
        });
        User->Click(ctlSettings);
        ASSERT_TRUE(seen);
    }
    void SelectTab(const QString& text)
    {
        QTabBar* tabs = User->Ctl<QTabBar>(ctlTabs);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == text)
                tabs->setCurrentIndex(i);
        ASSERT_EQ(tabs->tabText(tabs->currentIndex()), text);
    }
    // The port chosen in Settings, as the user does once the programmer is back.
    void ChoosePort(const QString& port)
    {
        bool seen = false;
        OnNextModal<clSettingDlg>([&](clSettingDlg& d) {
            seen = true;
            auto* box = d.GetSoftwarePage().findChild<QComboBox*>(CtlName(118));
            const int index = box->findText(port);
            ASSERT_GE(index, 0);
            box->setCurrentIndex(index);
            emit box->activated(index);
            d.accept();
        });
        User->Click(ctlSettings);
        ASSERT_TRUE(seen);
    }

    SettingsDir Settings;
    std::unique_ptr<vxsim::Programmer> Sim;
    std::unique_ptr<UserSession> User;
};

// Intel Hex of the bytes from address 0, 16 to a record.
void WriteHex(const std::filesystem::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary);
    for (std::size_t at = 0; at < bytes.size(); at += 16) {
        const std::size_t n = std::min<std::size_t>(16, bytes.size() - at);
        unsigned sum = static_cast<unsigned>(n + (at >> 8) + (at & 0xFF));
        char head[16];
        std::snprintf(head, sizeof head, ":%02X%04X00", static_cast<unsigned>(n), static_cast<unsigned>(at));
        out << head;
        for (std::size_t i = 0; i < n; ++i) {
            char cell[3];
            std::snprintf(cell, sizeof cell, "%02X", bytes[at + i]);
            out << cell;
            sum += bytes[at + i];
        }
        char tail[8];
        std::snprintf(tail, sizeof tail, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        out << tail;
    }
    out << ":00000001FF\r\n";
}

TEST_F(SimScenario, FromTheConnectionToTheProjectOpenedAgain)
{
    Plug(kEeprom8K);
    Start();
    ChooseDevice("28C64", "AT28C64B");
    ASSERT_EQ(User->Dia->GetChipId(), kEeprom8K);
    SelectTab("Data");
    User->TypeIntoPage(2069, "FFh");
    Bytes pattern(256);
    std::iota(pattern.begin(), pattern.end(), 0);
    const std::filesystem::path hex = std::filesystem::path(User->Folder()) / "counting.hex";
    WriteHex(hex, pattern);
    User->OpenFile(QString::fromStdString(hex.string()), ftIntelAny);
    ASSERT_EQ(User->Text(ctlChkSumVal), "7F80h");

    // Program: the device holds the file's bytes; Verify agrees.
    User->Click(ctlProgram);
    EXPECT_EQ(User->Status(), "Ready");
    const Bytes programmed = Cells(vxsim::spData);
    ASSERT_GE(programmed.size(), 256u);
    EXPECT_EQ(Bytes(programmed.begin(), programmed.begin() + 256), pattern);
    User->Click(ctlVerify);
    EXPECT_EQ(User->Status(), "Ready");

    // A byte changed on the device: Verify finds it, Read brings it in,
    // the checksum of the device is the buffer's, the dump shows it.
    Sim->Change([](vxsim::Engine& e) { e.Memory().Set(vxsim::spData, 0x20, Bytes{0x77}); });
    User->Click(ctlVerify);
    EXPECT_EQ(User->Status(), "Failed");
    EXPECT_FALSE(User->CommReports->Shown().empty()) << "the difference is told";
    User->CommReports->ClearShown();
    User->Reports->ClearShown();
    User->Click(ctlRead);
    EXPECT_EQ(User->Status(), "Ready");
    unsigned char read = 0;
    User->Dia->GetSpcBuf(1)->GetCode(clAdrs(0x20), clAdrs(0x20), &read);
    EXPECT_EQ(read, 0x77);
    User->Reports->ClearShown();
    User->Click(ctlChkSum);
    ASSERT_EQ(User->ShownNumbers(), std::vector<int>{9});
    EXPECT_EQ(*User->Reports->Shown()[0].Text, "The check-sum value is " + User->Text(ctlChkSumVal).toStdString() + ".");
    EXPECT_EQ(User->Text(ctlChkSumVal), "7FD7h") << "20h became 77h";
    OnDump([](clDumpWindow& dump) {
        dump.GetClient()->Editor().ShowAdrs(0x20, 0x20);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(dump.GetClient(), Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_TRUE(dump.GetClient()->CmCopy());
        EXPECT_TRUE(QApplication::clipboard()->text().startsWith("77h  21h  22h  23h"))
            << QApplication::clipboard()->text().toStdString();
        dump.close();
    });
    User->Click(ctlMemory);

    // The project with its images, opened again after the buffer changed.
    User->Reports->ClearShown();
    const QString project = User->Path("device.vxf");
    User->SaveFile(project, ftProject, [](TvexaSaveDlg* dlg) {
        dlg->findChild<QRadioButton*>(CtlName(ctlFdSaveImage))->click();
    });
    ASSERT_TRUE(User->Reports->Shown().empty()) << User->ShownNumbers().size();
    User->Dia->GetSpcBuf(1)->Fill(clAdrs(0), clAdrs(255), 0);
    User->OpenFile(project, ftProject);
    EXPECT_TRUE(User->Reports->Shown().empty()) << User->ShownNumbers().size();
    EXPECT_EQ(User->Text(ctlDevice), "AT28C64B (ATMEL)");
    EXPECT_EQ(User->Text(ctlProject), project);
    Bytes back(256);
    User->Dia->GetSpcBuf(1)->GetCode(clAdrs(0), clAdrs(255), back.data());
    Bytes expected = pattern;
    expected[0x20] = 0x77;
    EXPECT_EQ(back, expected);
    EXPECT_TRUE(User->CommReports->Shown().empty());
}

// The 8051's security page shown through the All page: the encryption
// table and the chosen lock bits are programmed with the data.
TEST_F(SimScenario, An8051WithLockBitsAndAnEncryptionTableThroughTheAllPage)
{
    Plug(k87C51);
    Start();
    ChooseDevice("INTEL 87C51", "87C51");
    ASSERT_EQ(User->Dia->GetChipId(), k87C51);
    SelectTab("Security");
    auto* security = dynamic_cast<clSpcScrtyDlg*>(User->Dia->GetCurSpcDlg());
    ASSERT_NE(security, nullptr);
    clVXHugeBuffer& table = *security->GetBuf();
    ASSERT_EQ(table.GetLength(), 64u);
    Bytes key(64);
    std::iota(key.begin(), key.end(), 0x40);
    table.SetCode(table.GetStartAdrs(), table.GetStartAdrs() + 63, key.data());
    const auto tick = [](QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); };
    tick(security->GetEncryption());
    tick(security->GetLockBit(0));
    tick(security->GetLockBit(1));
    Bytes data(256);
    std::iota(data.begin(), data.end(), 0x80);
    User->Dia->GetSpcBuf(1)->SetCode(clAdrs(0), clAdrs(255), data.data());
    SelectTab("All");
    User->Click(ctlProgram);
    EXPECT_EQ(User->Status(), "Ready");
    const Bytes cells = Cells(vxsim::spData);
    ASSERT_GE(cells.size(), 256u);
    EXPECT_EQ(Bytes(cells.begin(), cells.begin() + 256), data);
    const Bytes enc = Cells(vxsim::spEncTable);
    ASSERT_GE(enc.size(), 64u);
    EXPECT_EQ(Bytes(enc.begin(), enc.begin() + 64), key);
    const Bytes lock = Cells(vxsim::spLockBits);
    ASSERT_GE(lock.size(), 3u);
    EXPECT_EQ(lock[0], 1);
    EXPECT_EQ(lock[1], 1);
    EXPECT_NE(lock[2], 1) << "lock bit 3 was not chosen";
    EXPECT_TRUE(User->CommReports->Shown().empty());
}

// The cable pulled while the device is programmed: the operation ends with
// the report and "Error"; once the programmer is back, the port chosen in
// Settings connects it and the next operation runs.
TEST_F(SimScenario, ACablePulledMidOperationThenTheProgrammerBackThroughSettings)
{
    Plug(kEeprom8K, [](vxsim::Config& c) { c.workPerByte = std::chrono::microseconds(200); });
    Start();
    ChooseDevice("28C64", "AT28C64B");
    SelectTab("Data");
    bool pulled = false;
    QTimer pull;
    QObject::connect(&pull, &QTimer::timeout, [&] {
        if (!pulled && User->Status() == "Programming") {
            pulled = true;
            Sim->Unplug();
        }
    });
    pull.start(2);
    User->Click(ctlProgram);
    pull.stop();
    ASSERT_TRUE(pulled);
    EXPECT_EQ(User->Status(), "Error");
    EXPECT_EQ(User->StatusColour(), QColor(255, 0, 0));
    EXPECT_FALSE(User->CommReports->Shown().empty()) << "the library told the failure";
    EXPECT_TRUE(User->Ctl(ctlProgram)->isVisible());

    // The programmer back, on another line, chosen as COM1 again.
    vxsim::Config config;
    vxsim::ApplyDatabaseDevice(config, clDataBase(GetDLLDBaseInstance()), kEeprom8K);
    auto back = std::make_unique<vxsim::Programmer>(std::move(config));
    setenv("VEXA_COM1", back->Path().c_str(), 1);
    User->CommReports->ClearShown();
    ChoosePort("COM1");
    EXPECT_EQ(User->Dia->GetComm().GetProtocol(), 1);
    EXPECT_EQ(User->Ctl(ctlConnIndicator)->property("bitmap").toInt(), 1119);
    User->TypeIntoPage(2069, "FFh");
    Bytes data(256);
    std::iota(data.begin(), data.end(), 0);
    User->Dia->GetSpcBuf(1)->SetCode(clAdrs(0), clAdrs(255), data.data());
    User->Click(ctlProgram);
    EXPECT_EQ(User->Status(), "Ready");
    const Bytes cells = back->Inspect([](const vxsim::Engine& e) { return e.Memory().Cells(vxsim::spData); });
    ASSERT_GE(cells.size(), 256u);
    EXPECT_EQ(Bytes(cells.begin(), cells.begin() + 256), data);
    EXPECT_TRUE(User->CommReports->Shown().empty());
    User.reset();
    back.reset();
}

// A programmer in its boot monitor, and beside the communication library
// the boot library as the build ships it, without a firmware image: the
// start-up ends with a report, and the program works without the programmer.
TEST_F(SimScenario, AProgrammerInItsBootMonitorWithTheShippedEmptyImageIsToldAndNothingHangs)
{
    Plug(kEeprom8K, [](vxsim::Config& c) { c.startIn = vxsim::StartIn::Monitor; });
    User = std::make_unique<UserSession>(std::vector<std::string>{"vexawin", "-LastCom:1"});
    RegSetDword("Settings", "Tip Mode", 0);
    User->Start();
    EXPECT_EQ(User->Dia->GetComm().GetProtocol(), -1);
    ASSERT_FALSE(User->CommReports->Shown().empty()) << "the user is told";
    EXPECT_EQ(User->CommReports->Shown().back().Text, "Cannot connect with Vexa programmer.\nEntering off line mode.");
    ASSERT_FALSE(User->Reports->Shown().empty()) << "the port is told";
    const std::string told = User->Reports->Shown().back().Text.value_or("");
    EXPECT_NE(told.find("boot monitor"), std::string::npos) << told;
    EXPECT_TRUE(User->Ctl(ctlSettings)->isEnabled());
    EXPECT_FALSE(User->Ctl(ctlProgram)->isEnabled());
}

}  // namespace
