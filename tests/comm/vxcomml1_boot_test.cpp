// The boot-loader check: the probe, the monitor's answer, and the download
// through a stand-in boot library.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "assertions.h"
#include "clexpt.h"
#include "support/ll1fixture.h"
#include "testsupport/scratchdir.h"
#include "vxcommex.h"

namespace {

class BootCheck : public LL1Test {
protected:
    void StartMonitor(std::vector<vxsim::Fault> faults = {})
    {
        vxsim::Config config;
        config.startIn = vxsim::StartIn::Monitor;
        config.faults = std::move(faults);
        Start(config);
        unsetenv("VEXA_STUB_BOOT_PORT");
    }
    static std::string PortGiven()
    {
        const char* p = std::getenv("VEXA_STUB_BOOT_PORT");
        return p ? p : "";
    }
};

constexpr const char* kIdentify = "> 00 < 0E 02 00 FF AA 55 80 40 20 10 08 04 02 01 00";

TEST_F(BootCheck, ARunningFirmwareIsLeftAlone)
{
    Start();
    ll->SetBootLibrary(STUB_BOOT_OK);
    ScratchDir dir;
    const std::string log = (dir.Get() / "vxcomm.log").string();
    ll->InitCommLog(log.c_str());
    const std::size_t from = Mark();
    clock.Set(0x1234);
    EXPECT_FALSE(ll->BootLoaderCheck(1));
    EXPECT_TRUE(vxsim::Exchange(Log(), from, "> 00"));
    // The probe is logged as a packet of its one byte; nothing came back.
    std::ifstream in(log, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(file, (std::vector<std::uint8_t>{0x02, 0x05, 0, 0, 0, 0x34, 0x12, 0, 0, 0x00}));
    EXPECT_EQ(clock.NowMs() - wire->LastWriteAt(), 50u + 499);  // drain, then the 500 ms wait
    EXPECT_EQ(driver->PortIsFree(0), 0);
    EXPECT_EQ(ll->GetSeqID(), 0);
}

// The monitor is found; the port is closed before the boot library opens
// it; the download's progress reaches the host.
TEST_F(BootCheck, TheMonitorGetsItsFirmwareThroughTheBootLibrary)
{
    StartMonitor();
    ll->SetBootLibrary(STUB_BOOT_OK);
    std::vector<int> portFreeDuringDownload;
    ll->Answer = [&] {
        portFreeDuringDownload.push_back(driver->PortIsFree(0));
        return 1;
    };
    const std::size_t from = Mark();
    EXPECT_TRUE(ll->BootLoaderCheck(3));
    EXPECT_TRUE(vxsim::Exchange(Log(), from, kIdentify));
    EXPECT_EQ(PortGiven(), "3");
    ASSERT_EQ(ll->Reports.size(), 2u);
    EXPECT_EQ(ll->Reports[0].percent, 38u);
    EXPECT_EQ(ll->Reports[0].address, 0u);
    EXPECT_EQ(ll->Reports[1].percent, 100u);
    EXPECT_EQ(portFreeDuringDownload, (std::vector<int>{1, 1}));
    EXPECT_EQ(driver->PortIsFree(0), 1);
}

// The answer holds both flow characters: a line left with flow control on
// by an aborted programming is set back before the probe.
TEST_F(BootCheck, TheMonitorIsFoundAfterAnAbortedProgramming)
{
    StartMonitor();
    ll->SetBootLibrary(STUB_BOOT_OK);
    ll->SetFlowLine();
    EXPECT_TRUE(ll->BootLoaderCheck(1));
    EXPECT_TRUE(vxsim::FlowControlOnlyWhileProgramming(Log()));
}

TEST_F(BootCheck, AWrongPatternIsNoMonitor)
{
    StartMonitor({vxsim::Fault::OnRequest(vxsim::MonitorRequest::Identify).WrongPattern()});
    ll->SetBootLibrary(STUB_BOOT_OK);
    EXPECT_FALSE(ll->BootLoaderCheck(1));
    EXPECT_EQ(PortGiven(), "");
    EXPECT_EQ(driver->PortIsFree(0), 0);
}

TEST_F(BootCheck, AFailedDownloadFailsTheConnection)
{
    const struct {
        const char* library;
        int portFreeAfter;
    } cases[] = {
        {STUB_BOOT_FAIL, 1},                     // com_init answers -1
        {STUB_BOOT_NONE, 0},                     // no com_init: nothing is closed
        {"/nonexistent/libvxboot32.so", 0},      // no library
    };
    for (const auto& c : cases) {
        StartMonitor();
        ll->SetBootLibrary(c.library);
        EXPECT_THROW(ll->BootLoaderCheck(1), clExcptType<clVXCommExpt>) << c.library;
        EXPECT_EQ(driver->PortIsFree(0), c.portFreeAfter) << c.library;
    }
}

// The callback runs inside the boot library: a stop asked for there is not
// acted on and nothing leaves it.
TEST_F(BootCheck, TheProgressCallbackThrowsNothing)
{
    Start();
    ll->PushProgressOn(0);
    ll->Answer = [] { return 0; };
    BootProgress(37.5);
    ASSERT_EQ(ll->Reports.size(), 1u);
    EXPECT_EQ(ll->Reports[0].percent, 38u);
    ll.reset();
    BootProgress(50);  // no protocol object: nothing happens
}

TEST(BootLibrary, IsLookedForBesideTheCommunicationLibrary)
{
    const std::filesystem::path lib = clVXCommLL1::DefaultBootLibrary();
    EXPECT_EQ(lib.filename(), "libvxboot32.so");
    EXPECT_TRUE(std::filesystem::exists(lib.parent_path() / "libvxcomm32.so")) << lib;
}

}  // namespace
