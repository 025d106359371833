// What the program tells about each port when no programmer connects: a
// programmer waiting in its boot monitor, a device that vanished or stopped
// answering, and what to do next.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "config.h"
#include "dbdevice.h"
#include "mainwin.h"
#include "portdiag.h"
#include "programmer.h"
#include "vxcomml1.h"
#include "vxcommfact.h"
#include "vxsetdlg.h"
#include "vxsnddlg.h"

namespace {

// The simulated programmer on COM1, holding device 1, started as told.
std::unique_ptr<vxsim::Programmer> MakeSim(vxsim::StartIn start)
{
    vxsim::Config config;
    vxsim::ApplyDatabaseDevice(config, clDataBase(GetDLLDBaseInstance()), 1);
    config.startIn = start;
    auto sim = std::make_unique<vxsim::Programmer>(std::move(config));
    setenv("VEXA_COM1", sim->Path().c_str(), 1);
    return sim;
}

// The text of the program's one connection report.
std::string PortNote(const MainWin& win)
{
    EXPECT_EQ(win.Reports->Shown().size(), 1u);
    return win.Reports->Shown().empty() ? std::string() : win.Reports->Shown().back().Text.value_or("");
}

class PortReport : public testing::Test {
protected:
    ~PortReport() override { unsetenv("VEXA_COM1"); }
};

// A programmer in its boot monitor: this build's empty image cannot be
// given to it, and the note says so; with the simulator's own image it gets
// its firmware and connects.
TEST_F(PortReport, AProgrammerInItsBootMonitorIsToldOrGivenItsFirmware)
{
    {
        auto sim = MakeSim(vxsim::StartIn::Monitor);
        MainWin win{"vexawin", "-LastCom:1"};
        win.Start();
        EXPECT_EQ(win.Dia->GetComm().GetProtocol(), -1);
        const std::string note = PortNote(win);
        const std::string line = "COM1 (" + sim->Path() + "): the programmer waits in its boot monitor";
        EXPECT_EQ(note.rfind(line, 0), 0u) << note;
        if (!HasFirmwareImage()) {
            EXPECT_NE(note.find("for its firmware, and this build of Vexa carries none"), std::string::npos) << note;
        }
        EXPECT_NE(note.find(PortAdvice()), std::string::npos);
        EXPECT_TRUE(win.Ctl(153)->toolTip().startsWith("Off line: no programmer connected\n"));
        win.Frame.reset();
    }
    {
        auto sim = MakeSim(vxsim::StartIn::Monitor);
        MainWin win{"vexawin", "-LastCom:1"};
        win.Dia->GetComm().SetProtocolFactory([](int p, clVXComm* owner, clCommSwtch* switches, clDataBase* db) {
            std::unique_ptr<clVXCommLL> proto = CreateProtocol(p, owner, switches, db);
            if (p == 1)
                static_cast<clVXCommLL1&>(*proto).SetBootLibrary(VXBOOT_SIM_LIBRARY);
            return proto;
        });
        win.Start();
        EXPECT_EQ(win.Dia->GetComm().GetProtocol(), 1);
        EXPECT_TRUE(win.Reports->Shown().empty());
        EXPECT_EQ(win.Ctl(153)->toolTip(), "Connected to the programmer");
        win.Frame.reset();
    }
}

// The programmer connected, then its device vanished: "no such device"; one
// that is there but stopped answering says so.
TEST_F(PortReport, AVanishedDeviceAndOneThatStoppedAnsweringAreToldApart)
{
    for (const bool vanish : {true, false}) {
        SCOPED_TRACE(vanish ? "vanished" : "stopped answering");
        auto sim = MakeSim(vxsim::StartIn::Firmware);
        const std::string path = sim->Path();
        MainWin win{"vexawin", "-LastCom:1"};
        win.Start();
        ASSERT_EQ(win.Dia->GetComm().GetProtocol(), 1) << win.Reports->Told() << win.CommReports->Told();
        if (vanish) {
            sim.reset();
        } else {
            for (int code = 0; code < 256; ++code)
                sim->AddFault(vxsim::Fault::OnCommand(static_cast<std::uint8_t>(code)).Silence());
        }
        ChoosePortInSettings(win, "COM1");
        EXPECT_EQ(win.Dia->GetComm().GetProtocol(), -1);
        const std::string note = PortNote(win);
        EXPECT_EQ(note.rfind("COM1 (" + path + "): " +
                                 (vanish ? std::string("no such device.") : "the programmer stopped answering."),
                             0),
                  0u)
            << note;
        EXPECT_NE(note.find(PortAdvice()), std::string::npos);
        win.Frame.reset();
    }
}

}  // namespace
