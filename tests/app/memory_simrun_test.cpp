// The dump window of a program connected to the simulated programmer. The
// buffer hands each edit on to the communication object at once; the
// hardware protocol sends no bytes for it, but forgets that the programmer's
// image memory matches the buffer, so the next Program sends the data again
// and the typed byte reaches the device.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QLineEdit>

#include "config.h"
#include "dbdevice.h"
#include "dumpview.h"
#include "dumpwait.h"
#include "dumpwnd.h"
#include "mainwin.h"
#include "programmer.h"
#include "sbasedlg.h"
#include "vexabuff.h"

namespace {

constexpr std::uint16_t kEprom128K = 10;

TEST(MemorySim, AByteTypedInTheDumpReachesTheDevice)
{
    vxsim::Config config;
    vxsim::ApplyDatabaseDevice(config, clDataBase(GetDLLDBaseInstance()), kEprom128K);
    vxsim::Programmer sim(std::move(config));
    setenv("VEXA_COM1", sim.Path().c_str(), 1);
    {
        MainWin win{"vexawin", "-LastCom:1"};
        win.Start();
        ASSERT_EQ(win.Dia->GetComm().GetProtocol(), 1) << win.Reports->Told() << win.CommReports->Told();
        win.Dia->SetChip(kEprom128K, true);
        clSpcBaseDlg* page = win.Dia->GetCurSpcDlg();
        page->findChild<QLineEdit*>("ctl2068")->setText("0");
        page->findChild<QLineEdit*>("ctl2069")->setText("FFh");
        page->TransferOpt(0);
        page->TransferOpt(1);
        // A first programming: the programmer keeps the image of the range.
        QTest::mouseClick(win.Ctl<QPushButton>(ctlProgram), Qt::LeftButton);
        ASSERT_EQ(win.Status(), "Ready");

        OnDump([&](clDumpWindow& dump) {
            dump.GetClient()->Editor().ShowAdrs(0x10, 0x10);
            QTest::keyClicks(dump.GetClient(), "5a");
            dump.close();
        });
        QTest::mouseClick(win.Ctl<QPushButton>(ctlMemory), Qt::LeftButton);
        unsigned char typed = 0;
        win.Dia->GetSpcBuf(1)->GetCode(0x10, 0x10, &typed);
        ASSERT_EQ(typed, 0x5A);

        QTest::mouseClick(win.Ctl<QPushButton>(ctlProgram), Qt::LeftButton);
        EXPECT_EQ(win.Status(), "Ready");
        const std::vector<std::uint8_t> cells =
            sim.Inspect([](const vxsim::Engine& e) { return e.Memory().Cells(vxsim::spData); });
        EXPECT_EQ(cells.at(0x10), 0x5A);
        EXPECT_EQ(cells.at(0x11), 0xFF);
        EXPECT_TRUE(win.CommReports->Shown().empty());
        EXPECT_TRUE(win.Reports->Shown().empty());
    }
    unsetenv("VEXA_COM1");
}

}  // namespace
