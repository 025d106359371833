// The boot library as the host uses it: opened with dlopen, its exports bound by name, the
// firmware downloaded to the simulated boot monitor on a pseudo-terminal.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "assertions.h"
#include "image.h"
#include "platform/tty_line.h"
#include "programmer.h"
#include "simtest.h"

namespace {

using vxsim::Fault;
using vxsim::MonitorRequest;
using vxsim::test::Bytes;

constexpr int kPort = 5;

// One load of a boot library, its exports bound by their plain names.
class BootLibrary {
public:
    explicit BootLibrary(const char* path) : Handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (!Handle_)
            throw std::runtime_error(dlerror());
        Bind(comInit, "com_init");
        Bind(dllError, "dllError");
        Bind(memPageNumber, "mem_PageNumber");
        Bind(memRead, "mem_Read");
        Bind(memWrite, "mem_Write");
        Bind(dllVersion, "dllVersion");
        Bind(monitorVersion, "monitorVersion");
    }
    ~BootLibrary() { dlclose(Handle_); }
    BootLibrary(const BootLibrary&) = delete;
    BootLibrary& operator=(const BootLibrary&) = delete;

    int (*comInit)(int, void (*)(double)) = nullptr;
    char* (*dllError)() = nullptr;
    short (*memPageNumber)(short*) = nullptr;
    int (*memRead)(int, unsigned short, unsigned short, void*) = nullptr;
    int (*memWrite)(int, unsigned short, unsigned short, const void*) = nullptr;
    short (*dllVersion)(void*) = nullptr;
    short (*monitorVersion)() = nullptr;

    std::string Error() const { return dllError(); }

private:
    template <class Fn>
    void Bind(Fn& fn, const char* name)
    {
        fn = reinterpret_cast<Fn>(dlsym(Handle_, name));
        if (!fn)
            throw std::runtime_error(std::string("no export ") + name);
    }

    void* Handle_;
};

std::vector<double> Calls;
void Record(double percent)
{
    Calls.push_back(percent);
}
void Throw(double percent)
{
    Calls.push_back(percent);
    throw std::runtime_error("the host's gauge failed");
}

vxsim::Config InMonitor(std::vector<Fault> faults = {})
{
    vxsim::Config c;
    c.startIn = vxsim::StartIn::Monitor;
    c.faults = std::move(faults);
    return c;
}

class BootDownload : public vxsim::test::PtyTest {
protected:
    void SetUp() override
    {
        PtyTest::SetUp();
        Calls.clear();
    }
    // Points COM kPort at the simulator.
    void Attach(const vxsim::Programmer& sim) { setenv(("VEXA_COM" + std::to_string(kPort)).c_str(), sim.Path().c_str(), 1); }
    // True when nobody holds the port: it opens for us.
    static bool PortFree(const vxsim::Programmer& sim) { return pl::TtyLine::Open(sim.Path(), {}) != nullptr; }
};

TEST_F(BootDownload, ExportsItsFunctionsByTheirPlainNames)
{
    BootLibrary lib(VXBOOT_SIM_LIBRARY);
    EXPECT_EQ(lib.Error(), "");
    EXPECT_EQ(lib.dllVersion(nullptr), 1);
    EXPECT_EQ(lib.monitorVersion(), -1);
    EXPECT_NE(lib.Error().find("(code 1)"), std::string::npos) << lib.Error();
    short page = 0;
    EXPECT_EQ(lib.memPageNumber(&page), -1);
    EXPECT_NE(lib.Error().find("(code 10)"), std::string::npos) << lib.Error();
}

TEST_F(BootDownload, DownloadsTheFirmwareAtFiftySevenSixAndTheFirmwareAnswersFromIt)
{
    vxsim::Programmer sim(InMonitor());
    Attach(sim);
    BootLibrary lib(VXBOOT_SIM_LIBRARY);
    ASSERT_EQ(lib.comInit(kPort, Record), 1) << lib.Error();
    EXPECT_EQ(lib.Error(), "");
    ASSERT_EQ(Calls.size(), 486u);
    EXPECT_DOUBLE_EQ(Calls.back(), 100.0);
    EXPECT_TRUE(std::is_sorted(Calls.begin(), Calls.end()));
    EXPECT_TRUE(PortFree(sim));
    // The port is released: the memory exports have no connection.
    std::uint8_t buffer[4] = {};
    EXPECT_EQ(lib.memRead(0, 0, 4, buffer), -1);
    EXPECT_NE(lib.Error().find("(code 10)"), std::string::npos) << lib.Error();

    // The host opens the port again at 9600 and finds the firmware that the image holds.
    {
        vxsim::test::TestHost host(sim.Path());
        EXPECT_TRUE(vxsim::test::Replay(
            host, R"(> 00 03 55 < 55 > 13 03 55 01 21 55 0D 00 55 09 7F F6 7F FF 55 < 09 "VEXAF" "V4.80")"));
    }
    const Bytes image = vxsim::FirmwareImage();
    sim.Inspect([&](const vxsim::Engine& e) {
        EXPECT_EQ(e.Active(), vxsim::Machine::Firmware);
        const Bytes& flash = e.MonitorState().Flash();
        ASSERT_GE(flash.size(), image.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
    });
    const vxsim::Transcript log = sim.Log();
    EXPECT_TRUE(vxsim::SpeedFollowsSwitches(log));
    EXPECT_TRUE(vxsim::NoAnomalies(log));
    bool at57600 = false;
    for (const vxsim::Event& e : log.Events())
        at57600 = at57600 || e.text.rfind("host line 57600", 0) == 0;
    EXPECT_TRUE(at57600);
}

TEST_F(BootDownload, AProgressFunctionThatThrowsDoesNotStopTheDownload)
{
    vxsim::Programmer sim(InMonitor());
    Attach(sim);
    BootLibrary lib(VXBOOT_SIM_LIBRARY);
    EXPECT_EQ(lib.comInit(kPort, Throw), 1) << lib.Error();
    EXPECT_EQ(Calls.size(), 486u);
    EXPECT_EQ(sim.Inspect([](const vxsim::Engine& e) { return e.Active(); }), vxsim::Machine::Firmware);
}

TEST_F(BootDownload, AFailureAnswersMinusOneWithItsCodeAndReleasesThePort)
{
    struct Case {
        Fault fault;
        int code;
    };
    const Case cases[] = {
        {Fault::OnRequest(MonitorRequest::Download).Nth(1).ErrorReply(0xFF), 23},
        {Fault::OnRequest(MonitorRequest::Download).Nth(2).ErrorReply(0x09), 24},
        {Fault::OnRequest(MonitorRequest::Download).Nth(1).ErrorReply(0x00), 12},
        {Fault::OnRequest(MonitorRequest::Download).Nth(1).ErrorReply(0x03), 16},
        {Fault::OnRequest(MonitorRequest::Identify).WrongPattern(), 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        vxsim::Programmer sim(InMonitor({c.fault}));
        Attach(sim);
        BootLibrary lib(VXBOOT_SIM_LIBRARY);
        EXPECT_EQ(lib.comInit(kPort, Record), -1);
        EXPECT_NE(lib.Error().find("(code " + std::to_string(c.code) + ")"), std::string::npos) << lib.Error();
        EXPECT_TRUE(PortFree(sim));
        EXPECT_EQ(sim.Inspect([](const vxsim::Engine& e) { return e.Active(); }), vxsim::Machine::Monitor);
    }
}

TEST_F(BootDownload, NoPortAnswersMinusOne)
{
    setenv(("VEXA_COM" + std::to_string(kPort)).c_str(), "/nonexistent/ttyUSB9", 1);
    BootLibrary lib(VXBOOT_SIM_LIBRARY);
    EXPECT_EQ(lib.comInit(kPort, Record), -1);
    EXPECT_EQ(lib.comInit(0, nullptr), -1);
    EXPECT_TRUE(Calls.empty());
}

TEST_F(BootDownload, TheLibraryBuiltWithoutAnImageAnswersCodeNine)
{
    vxsim::Programmer sim(InMonitor());
    Attach(sim);
    BootLibrary lib(VXBOOT_DEFAULT_LIBRARY);
    EXPECT_EQ(lib.comInit(kPort, nullptr), -1);
    EXPECT_NE(lib.Error().find("(code 9)"), std::string::npos) << lib.Error();
    EXPECT_TRUE(PortFree(sim));
    // Found and switched over, but sent nothing: asked back to 9600.
    ASSERT_TRUE(sim.Settle());
    EXPECT_TRUE(vxsim::Exchange(sim.Log(), 0,
                                "> 00 < 0E 02 00 FF AA 55 80 40 20 10 08 04 02 01 00 > 03 00 07 02 < 02 00 00 "
                                "> 00 < 0E 02 00 FF AA 55 80 40 20 10 08 04 02 01 00 > 03 00 07 00 < 02 00 00"));
    EXPECT_EQ(sim.Inspect([](const vxsim::Engine& e) { return e.Baud(); }), 9600u);
}

}  // namespace
