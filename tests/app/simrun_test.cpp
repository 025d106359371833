// The program against the simulated programmer on a pseudo-terminal that
// stands in for COM1: it finds the programmer, sets the device up, programs
// a buffer and verifies it, and shows a device failure as "Failed".

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include "config.h"
#include "dbdevice.h"
#include "mainwin.h"
#include "programmer.h"
#include "sbasedlg.h"
#include "vexabuff.h"
#include "vxsetdlg.h"
#include "vxsnddlg.h"

namespace {

constexpr std::uint16_t kEprom128K = 10;
constexpr std::uint8_t kPgmData = 0x0A;  // the programmer's command that programs data

class SimRun : public testing::Test {
protected:
    SimRun()
    {
        vxsim::Config config;
        vxsim::ApplyDatabaseDevice(config, clDataBase(GetDLLDBaseInstance()), kEprom128K);
        Sim = std::make_unique<vxsim::Programmer>(std::move(config));
        setenv("VEXA_COM1", Sim->Path().c_str(), 1);
        Win = std::make_unique<MainWin>(std::initializer_list<const char*>{"vexawin", "-LastCom:1"});
    }
    ~SimRun() override
    {
        Win.reset();
        Sim.reset();
        unsetenv("VEXA_COM1");
    }

    // Connected, the device chosen, 256 bytes of a pattern in the buffer's
    // first addresses and the command range on them.
    clVXHugeBuffer& Prepare()
    {
        Win->Start();
        EXPECT_EQ(Win->Dia->GetComm().GetProtocol(), 1) << Win->Reports->Told() << Win->CommReports->Told();
        EXPECT_EQ(Win->Dia->GetComPort(), 1) << "the search found the programmer on COM1";
        Win->Dia->SetChip(kEprom128K, true);
        clVXHugeBuffer& buf = *Win->Dia->GetSpcBuf(1);
        std::vector<unsigned char> pattern(256);
        std::iota(pattern.begin(), pattern.end(), 0);
        buf.SetCode(clAdrs(0), clAdrs(255), pattern.data());
        // The range as the user types it into the page.
        clSpcBaseDlg* page = Win->Dia->GetCurSpcDlg();
        page->findChild<QLineEdit*>("ctl2068")->setText("0");
        page->findChild<QLineEdit*>("ctl2069")->setText("FFh");
        page->TransferOpt(0);
        page->TransferOpt(1);
        EXPECT_EQ(buf.GetCmdStopAdrs().GetLinear(), 0xFFu);
        Win->Sounds.clear();
        return buf;
    }

    std::unique_ptr<vxsim::Programmer> Sim;
    std::unique_ptr<MainWin> Win;
};

TEST_F(SimRun, ProgramsAndVerifiesTheBufferOnTheDevice)
{
    Prepare();
    QTest::mouseClick(Win->Ctl<QPushButton>(139), Qt::LeftButton);
    EXPECT_EQ(Win->Status(), "Ready");
    EXPECT_EQ(Win->StatusColour(), QColor(0, 128, 0));
    EXPECT_EQ(Win->Sounds, std::vector<int>{13});
    ASSERT_TRUE(Sim->Settle());
    const std::vector<std::uint8_t> cells =
        Sim->Inspect([](const vxsim::Engine& e) { return e.Memory().Cells(vxsim::spData); });
    ASSERT_GE(cells.size(), 256u);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(cells[static_cast<std::size_t>(i)], i) << "device byte " << i;

    QTest::mouseClick(Win->Ctl<QPushButton>(142), Qt::LeftButton);
    EXPECT_EQ(Win->Status(), "Ready");
    EXPECT_TRUE(Win->Reports->Shown().empty());
    EXPECT_TRUE(Win->CommReports->Shown().empty());
}

TEST_F(SimRun, ADeviceFailureShowsFailedInRed)
{
    Prepare();
    Sim->AddFault(vxsim::Fault::OnCommand(kPgmData).DeviceFailure());
    QTest::mouseClick(Win->Ctl<QPushButton>(139), Qt::LeftButton);
    EXPECT_EQ(Win->Status(), "Failed");
    EXPECT_EQ(Win->StatusColour(), QColor(255, 0, 0));
    EXPECT_EQ(Win->Sounds, std::vector<int>{11});
    EXPECT_FALSE(Win->CommReports->Shown().empty()) << "the library reports the failure";
    EXPECT_EQ(Win->Dia->GetComm().GetProtocol(), 1) << "a device failure keeps the connection";
    EXPECT_TRUE(Win->Ctl<QPushButton>(139)->isVisible());
}

}  // namespace

namespace {

TEST_F(SimRun, AFailedBlankCheckLeavesTheDeviceUnprogrammed)
{
    Prepare();
    // Byte 10 of the device is programmed already.
    Sim->Change([](vxsim::Engine& e) { e.Memory().Set(vxsim::spData, 10, std::vector<std::uint8_t>{0x00}); });
    QTest::mouseClick(Win->Ctl<QPushButton>(139), Qt::LeftButton);
    EXPECT_EQ(Win->Status(), "Failed");
    ASSERT_TRUE(Sim->Settle());
    const std::vector<std::uint8_t> cells =
        Sim->Inspect([](const vxsim::Engine& e) { return e.Memory().Cells(vxsim::spData); });
    EXPECT_EQ(cells.at(0), 0xFF) << "programming did not start";
    EXPECT_EQ(cells.at(255), 0xFF);
}

}  // namespace

namespace {

// Without a programmer at start, the user plugs it in and chooses its port
// in the Settings dialog: the program reconnects, synchronises and offers
// every operation again.
TEST(SimReconnect, APortChosenInTheSettingsConnectsTheProgrammer)
{
    setenv("VEXA_COM1", "/nonexistent/ttyUSB0", 1);
    MainWin win{"vexawin", "-LastCom:1"};
    win.Start();
    ASSERT_FALSE(win.Ctl<QPushButton>(139)->isEnabled()) << "only Settings while no programmer answered";

    vxsim::Config config;
    vxsim::ApplyDatabaseDevice(config, clDataBase(GetDLLDBaseInstance()), 1);
    vxsim::Programmer sim(std::move(config));
    setenv("VEXA_COM1", sim.Path().c_str(), 1);
    ChoosePortInSettings(win, "COM1");

    EXPECT_EQ(win.Dia->GetComm().GetProtocol(), 1);
    EXPECT_EQ(win.Dia->GetComPort(), 1);
    EXPECT_EQ(win.Status(), "Ready");
    EXPECT_TRUE(win.Ctl<QPushButton>(139)->isEnabled());
    EXPECT_EQ(win.Ctl(153)->property("bitmap").toInt(), 1119);
    // Synchronize gave the programmer the buffer of the data space.
    EXPECT_EQ(win.Sounds.back(), 17);
    win.Frame.reset();
    unsetenv("VEXA_COM1");
}

}  // namespace
