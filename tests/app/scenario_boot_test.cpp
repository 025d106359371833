// The programmer found in its boot monitor: the program gives it its
// firmware through the boot library that stands beside its communication
// library, as in the program's own folder. This test runs from a folder that
// holds the communication library and, beside it, a boot library with the
// simulated programmer's firmware image; nothing else tells the program
// where to look.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <numeric>

#include "config.h"
#include "dbdevice.h"
#include "programmer.h"
#include "scenario_support.h"
#include "vexabuff.h"
#include "vxreg.h"

namespace {

constexpr std::uint16_t kEprom2K = 1;

// The frames of a transcript that start a firmware download.
std::size_t Downloads(const vxsim::Transcript& log)
{
    std::size_t n = 0;
    for (const vxsim::Packet& p : log.Packets())
        if (p.machine == vxsim::Machine::Monitor &&
            p.command == vxsim::kMonitorCommand + int(vxsim::MonitorRequest::Download) && p.bytes.size() > 6 &&
            p.bytes[3] == 0 && p.bytes[4] == 0 && p.bytes[5] == 0 && p.bytes[6] == 0)
            ++n;
    return n;
}

TEST(BootMonitor, TheProgrammerIsGivenItsFirmwareAtStartAndProgramsTheDevice)
{
    SettingsDir settings;
    vxsim::Config config;
    vxsim::ApplyDatabaseDevice(config, clDataBase(GetDLLDBaseInstance()), kEprom2K);
    config.startIn = vxsim::StartIn::Monitor;
    vxsim::Programmer sim(std::move(config));
    setenv("VEXA_COM1", sim.Path().c_str(), 1);
    {
        UserSession user({"vexawin", "-LastCom:1"});
        RegSetDword("Settings", "Tip Mode", 0);
        user.Start();
        EXPECT_EQ(user.Dia->GetComm().GetProtocol(), 1) << "the firmware answered after the download";
        EXPECT_EQ(Downloads(sim.Log()), 1u);
        EXPECT_EQ(sim.Inspect([](const vxsim::Engine& e) { return e.Active(); }), vxsim::Machine::Firmware);
        EXPECT_TRUE(user.CommReports->Shown().empty());
        EXPECT_EQ(user.Ctl(ctlConnIndicator)->property("bitmap").toInt(), 1119);

        user.TypeIntoPage(2069, "FFh");
        std::vector<unsigned char> data(256);
        std::iota(data.begin(), data.end(), 0);
        user.Dia->GetSpcBuf(1)->SetCode(clAdrs(0), clAdrs(255), data.data());
        user.Click(ctlProgram);
        EXPECT_EQ(user.Status(), "Ready");
        const std::vector<std::uint8_t> cells =
            sim.Inspect([](const vxsim::Engine& e) { return e.Memory().Cells(vxsim::spData); });
        ASSERT_GE(cells.size(), 256u);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), cells.begin()));
        EXPECT_EQ(Downloads(sim.Log()), 1u) << "one download for the connection";
    }
    unsetenv("VEXA_COM1");
}

}  // namespace
