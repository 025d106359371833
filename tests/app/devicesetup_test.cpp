// The device set-up of the main window by the kind of device, and the
// start-up's cases: one table each.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "mainwin.h"
#include "sbasedlg.h"
#include "vexabuff.h"
#include "vexaopts.h"
#include "vxreg.h"

namespace {

QStringList Tabs(MainWin& win)
{
    QStringList texts;
    QTabBar* tabs = win.Ctl<QTabBar>(145);
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

std::uint16_t ChipIdOption(MainDia& dia)
{
    TChipID option;
    dia.GetData(clID<clVXOptIDType>(kOptChipId), option);
    return option.GetValue();
}

// Each device kind: its tabs in order, tab 0 selected, and what its buffers
// are made of.
TEST(DeviceSetUp, TabsAndBuffersByTheKindOfDevice)
{
    const struct {
        const char* Name;
        std::vector<const char*> Args;
        std::uint16_t Chip;
        QStringList Tabs;
        std::function<void(MainWin&)> Check;
    } cases[] = {
        {"data and encryption", {}, 61, {"All", "Data", "Security"},
         [](MainWin& win) {
             EXPECT_STREQ(win.Dia->GetSpcBuf(2)->GetName(), "Encryption");
             EXPECT_EQ(win.Dia->GetSpcBuf(2)->GetLength(), 0x40u);
         }},
        {"data and lock bits", {}, 65, {"All", "Data", "Security"},
         [](MainWin& win) {
             EXPECT_EQ(win.Dia->GetSpcBuf(2)->GetLength(), 0u);
             const clVXHugeBuffer& lock = *win.Dia->GetSpcBuf(5);
             EXPECT_EQ(lock.GetLength(), 3u);
             EXPECT_EQ(lock.GetStartAdrs().GetLinear(), 0u);
         }},
        {"data only", {}, 1, {"Data"},
         [](MainWin& win) { EXPECT_EQ(win.Dia->GetSpcBuf(1)->GetLength(), 0x800u); }},
        {"-Size:64 over a smaller record", {"-Size:64"}, 1, {"Data"},
         [](MainWin& win) { EXPECT_EQ(win.Dia->GetSpcBuf(1)->GetLength(), 65536u); }},
        {"an unknown device id", {}, 9999, {"Data"},
         [](MainWin& win) {
             EXPECT_EQ(win.Dia->GetChipId(), 1) << "device 1 instead";
             EXPECT_EQ(ChipIdOption(*win.Dia), 9999) << "the option keeps the id asked for";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args{"vexawin", "-Demo"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        MainWin win(std::move(args));
        win.Start();
        // Device 1 is set up at the start; another one is built anew (an
        // unknown one is device 1 again).
        const bool rebuilt = c.Chip != win.Dia->GetChipId() && c.Chip != 9999;
        win.Dia->SetChip(c.Chip, true);
        EXPECT_EQ(Tabs(win), c.Tabs);
        EXPECT_EQ(win.Ctl<QTabBar>(145)->currentIndex(), 0);
        EXPECT_EQ(win.Status(), "Ready");
        if (rebuilt) {
            EXPECT_TRUE(win.Ctl<QPushButton>(135)->hasFocus()) << "the focus on Settings";
        }
        c.Check(win);
    }
}

// The same device again: the buffers are filled with the erase value, the
// address ranges reset, and the pages stay as they are.
TEST(DeviceSetUp, TheSameDeviceAgainRefillsAndKeepsThePages)
{
    MainWin win{"vexawin", "-Demo"};
    win.Start();
    win.Dia->SetChip(61, true);
    clSpcBaseDlg* data = win.Dia->GetSpcHandler(1).GetDlg();
    clSpcBaseDlg* security = win.Dia->GetSpcHandler(2).GetDlg();
    clVXHugeBuffer& buf = *win.Dia->GetSpcBuf(1);
    const std::vector<unsigned char> pattern(buf.GetLength(), 0x5A);
    buf.SetCodeFComm(buf.GetStartAdrs(), buf.GetStartAdrs() + (buf.GetLength() - 1), pattern.data());
    win.Dia->SetChip(61, true);
    EXPECT_EQ(win.Dia->GetSpcHandler(1).GetDlg(), data);
    EXPECT_EQ(win.Dia->GetSpcHandler(2).GetDlg(), security);
    std::vector<unsigned char> now(buf.GetLength());
    buf.GetCode(buf.GetStartAdrs(), buf.GetStartAdrs() + (buf.GetLength() - 1), now.data());
    EXPECT_EQ(now, std::vector<unsigned char>(buf.GetLength(), 0xFF));
    EXPECT_EQ(Tabs(win), (QStringList{"All", "Data", "Security"}));
}

// The start-up's cases: a damaged last project shows nothing and leaves the
// defaults; a reconnect before the set-up or while closing does nothing.
TEST(StartUp, ADamagedLastProjectAndEarlyOrLateReconnects)
{
    {
        MainWin win{"vexawin", "-Demo"};
        const QString damaged = QDir::current().absoluteFilePath("damaged.vxf");
        std::ofstream(damaged.toStdString()) << "this is not a project";
        RegSetString("Settings", "lastPrj", damaged);
        // Before the set-up a reconnect is refused.
        win.Dia->EvReconnect(1);
        EXPECT_EQ(win.Dia->GetComm().GetProtocol(), -2) << "not connected yet";
        win.Start();
        EXPECT_TRUE(win.Reports->Shown().empty()) << "no dialog at start-up";
        EXPECT_EQ(win.Dia->GetChipId(), 1) << "the defaults";
        EXPECT_EQ(win.Ctl<QLabel>(149)->toolTip(), damaged);
        EXPECT_EQ(win.Status(), "Ready");
    }
    {
        MainWin win{"vexawin", "-Demo"};
        win.Start();
        const int port = win.Dia->GetComPort();
        // Closing began: Esc, the quit question answered Ok.
        win.Reports->Answer(resOk);
        win.Dia->CmCancel();
        const int protocol = win.Dia->GetComm().GetProtocol();
        win.Dia->EvReconnect(3);
        EXPECT_EQ(win.Dia->GetComm().GetProtocol(), protocol);
        EXPECT_EQ(win.Dia->GetComPort(), port);
    }
}

}  // namespace
