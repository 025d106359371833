// The whole firmware download as the programmer's protocol runs it: the
// probe on the real serial layer, the boot library opened with dlopen, the
// port handed over to it and the firmware answering afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "assertions.h"
#include "clexpt.h"
#include "platform/tty_line.h"
#include "programmer.h"
#include "simtest.h"
#include "support/ll1fixture.h"
#include "vxcommex.h"

namespace {

class BootOnPty : public vxsim::test::PtyTest {
protected:
    static constexpr int kPort = 3;

    using Programmer = vxsim::Programmer;

    // A programmer in its boot monitor on COM3.
    static std::unique_ptr<Programmer> InMonitor()
    {
        vxsim::Config config;
        config.startIn = vxsim::StartIn::Monitor;
        auto sim = std::make_unique<Programmer>(config);
        setenv("VEXA_COM3", sim->Path().c_str(), 1);
        return sim;
    }

    void TearDown() override { unsetenv("VEXA_COM3"); }

    std::unique_ptr<Programmer> Sim = InMonitor();
    pl::SteadyClock clock;
    VXPortDriver driver{clock, pl::OpenComLine};
    TestLL1 ll{driver, clock};

    // The protocol's port open on the simulator as a connection leaves it.
    void Open(VXPortDriver& driver, TestLL1& ll)
    {
        const std::uint16_t code[4] = {0, 0, 9, 0};
        ASSERT_EQ(driver.PortOpen(0, kPort - 1, code, 2048, 2304), 0);
        ASSERT_EQ(driver.PortSetLine(0, 9600, 0, 8, 0, 4), 0);
        ASSERT_EQ(driver.PortSetFlowChars(0, 0x20, 0x10), 0);
        ll.PortSlot = 0;
        ll.SavedLine = VX_SAVED_LINE{kPort, 1, 9600, 0, 8, 0, 4};
    }
};

TEST_F(BootOnPty, TheMonitorIsGivenItsFirmwareAndTheFirmwareAnswersAfterwards)
{
    Programmer& sim = *Sim;
    Open(driver, ll);
    ll.SetBootLibrary(VXBOOT_SIM_LIBRARY);

    EXPECT_TRUE(ll.BootLoaderCheck(kPort));
    EXPECT_EQ(driver.PortIsFree(0), 1);
    ASSERT_FALSE(ll.Reports.empty());
    EXPECT_EQ(ll.Reports.back().percent, 100u);
    EXPECT_TRUE(sim.WaitUntil([](const vxsim::Engine& e) { return e.Active() == vxsim::Machine::Firmware; }));

    // The connection opens the port again; the probe now finds the firmware.
    Open(driver, ll);
    EXPECT_FALSE(ll.BootLoaderCheck(kPort));
    ASSERT_TRUE(sim.Settle());
    const vxsim::Transcript log = sim.Log();
    EXPECT_TRUE(vxsim::FlowControlOnlyWhileProgramming(log));
    EXPECT_TRUE(vxsim::SpeedFollowsSwitches(log));
}

// The boot library of the build holds no firmware image unless one was
// given: the download fails and the connection with it.
TEST_F(BootOnPty, ABootLibraryWithoutImageFailsTheConnection)
{
    Open(driver, ll);
    EXPECT_THROW(ll.BootLoaderCheck(kPort), clExcptType<clVXCommExpt>);
    EXPECT_EQ(driver.PortIsFree(0), 1);
}

}  // namespace
