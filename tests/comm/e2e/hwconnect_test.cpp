// Connecting to the simulated programmer: identification, the firmware and
// adapter gates, the feedback mode, the port search and a lost cable.

#include "e2e/hwfixture.h"

#include "clverinfo.h"
#include "testsupport/scratchdir.h"
#include <filesystem>
#include <fstream>
#include <iterator>
#include "vxstatus.h"
#include "vxcommer.h"
#include "vxcommex.h"

namespace {

// A microcontroller of algorithm 0x19 (adapter id 7) that the firmware V4.16
// supports.
constexpr std::uint16_t mcu87C51 = 61;
// A flash microcontroller that needs firmware 4.80.
constexpr std::uint16_t lpc932 = 212;

using Cfg = vxsim::Config;

}  // namespace

TEST_F(HwTest, ConnectsToTheFirmwareAndIdentifiesIt)
{
    Start(mcu87C51);
    EXPECT_TRUE(vxsim::Exchange(Log(), 0,
                                "> 00"
                                "> 03 55 < 55"
                                "> 13 03 55 | 01 00 55 | 0D 00 55 | 09 7F F6 7F FF 55 < 09 \"VEXAF\" \"V4.80\""
                                "> 13 00 55"
                                "> 1B 55 < 1B 02"
                                "> 13 0F 55"));
    EXPECT_TRUE(Shown().empty());
    ExpectCleanWire();
}

TEST_F(HwTest, TheLogOfAConnectionStartsWithItsPort)
{
    ScratchDir dir;
    const std::string path = (dir.Get() / "comm.log").string();
    Start(mcu87C51, {"/COMMLOG:" + path});
    comm.reset();  // closes the log
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(log.size(), 41u);
    EXPECT_EQ(log[0], 1);          // header
    EXPECT_EQ(log[5 + 4], 1);      // serial port
    EXPECT_EQ(log[5 + 5], 1);      // COM1
    EXPECT_EQ(log[5 + 6], 0);
    EXPECT_EQ(log[5 + 7], 1);      // written by the programmer's protocol
    EXPECT_EQ(log[41], 2);         // then the probe
    EXPECT_EQ(log[41 + 9], 0x00);
}

TEST_F(HwTest, FeedbackModeFollowsTheIdentityAndTheSwitch)
{
    struct Case {
        const char* identity;
        std::vector<std::string> args;
        const char* tail;
    } cases[] = {
        {"VEXA ", {}, "> 13 00 55 > 13 0F 55"},
        {"VEXAF", {"/NOFB"}, "> 13 00 55 > 1B 55 < 1B 02 > 13 10 55"},
    };
    for (const Case& c : cases) {
        Start(mcu87C51, c.args, [&](Cfg& cfg) { cfg.identity = c.identity; });
        const std::string golden = std::string("> 00 > 03 55 < 55 > 13 03 55 | 01 00 55 | 0D 00 55 | 09 7F F6 7F FF 55 < 09 \"") +
                                   c.identity + "\" \"V4.80\" " + c.tail;
        EXPECT_TRUE(vxsim::Exchange(Log(), 0, golden)) << c.identity;
    }
}

TEST_F(HwTest, TheFirmwareGateRefusesOldFirmwareAndOtherIdentities)
{
    struct Case {
        const char* identity;
        const char* version;
        bool connects;
        std::vector<unsigned> reports;
    } cases[] = {
        {"VEXA ", "V4.16", true, {}},
        {"VEXA ", "V4.15", false, {ceFirmwareOld, ceConnect}},
        {"VEXAX", "V5.00", false, {ceConnect}},
    };
    for (const Case& c : cases) {
        NewScript();
        comm.reset();
        sim = MakeSim(mcu87C51, [&](Cfg& cfg) {
            cfg.identity = c.identity;
            cfg.version = c.version;
        });
        MakeHw({});
        comm->Connect(VX_PORT_CFG{1, 1, 1});
        EXPECT_EQ(comm->GetProtocol(), c.connects ? 1 : -1) << c.identity << c.version;
        EXPECT_EQ(ShownNumbers(), c.reports) << c.identity << c.version;
    }
}

TEST_F(HwTest, ADeviceTheFirmwareDoesNotSupportFailsEverySequenceWithOneReport)
{
    Start(lpc932, {}, [](Cfg& cfg) { cfg.version = "V4.70"; });
    auto buf = Buffer(1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_THROW(comm->ReadSeq(*buf), clExcptType<clVXTargetErr>);
        EXPECT_EQ(comm->GetProtocol(), 1);
    }
    EXPECT_EQ(ShownNumbers(), (std::vector<unsigned>{ceFirmwareDevice, ceFirmwareDevice}));
    EXPECT_EQ(PacketsOf(0x04).size(), 2u);
    EXPECT_EQ(PacketsOf(0x09).size(), 3u) << "only the system information is read";
}

TEST_F(HwTest, AWrongAdapterIsADeviceFailureUnlessIgnored)
{
    Start(mcu87C51, {}, [](Cfg& cfg) { cfg.adapterId = 0x33; });
    auto buf = Buffer(1);
    EXPECT_THROW(comm->BlnkChkSeq(*buf), clExcptType<clVXTargetErr>);
    EXPECT_EQ(ShownNumbers(), std::vector<unsigned>{ceWrongAdapter});
    EXPECT_TRUE(PacketsOf(0x07).empty());

    NewScript();
    Start(mcu87C51, {"/IGNOREADP"}, [](Cfg& cfg) { cfg.adapterId = 0x33; });
    buf = Buffer(1);
    comm->BlnkChkSeq(*buf);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(PacketsOf(0x05).empty());
    EXPECT_EQ(PacketsOf(0x07).size(), 1u);
    ExpectCleanWire();
}

TEST_F(HwTest, VersionsOfTheProtocolAndOfTheProgrammer)
{
    Start(mcu87C51);
    std::vector<clVerInfo> list;
    comm->GetProtocolVer(list);
    comm->GetVXVer(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].GetName(), "VXComm-1");
    EXPECT_EQ(list[0].GetHiVer(), 3);
    EXPECT_STREQ(list[1].GetName(), "VEXAF");
    EXPECT_EQ(list[1].GetHiVer(), 4);
    EXPECT_EQ(list[1].GetLoVer(), 80);
}

TEST_F(HwTest, AProgrammerThatFallsSilentGivesAVersionRecordOfItsOwn)
{
    Start(mcu87C51);
    // The read of the connection and of the prolog are answered, the next not.
    sim->AddFault(vxsim::Fault::OnCommand(0x09).Nth(3).Silence());
    std::vector<clVerInfo> list;
    comm->GetVXVer(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].GetName(), "Communication Error");
    EXPECT_EQ(list[0].GetHiVer(), 0);
}

TEST_F(HwTest, APortSearchFindsTheProgrammerOnTheSecondPort)
{
    Code = mcu87C51;
    auto silent = MakeSim(mcu87C51, [](Cfg& cfg) { cfg.faults = {vxsim::Fault::OnCommand(0x03).Silence()}; }, 1);
    sim = MakeSim(mcu87C51, {}, 2);
    MakeHw({});
    comm->SetupDevice(mcu87C51);
    const VX_PORT_CFG requests[] = {{1, 1, 1}, {2, 1, 1}};
    const VX_PORT_CFG found = comm->SearchConnect(2, requests);
    EXPECT_EQ(found.Port, 2);
    EXPECT_EQ(comm->GetProtocol(), 1);
    EXPECT_TRUE(Shown().empty());
    auto buf = Buffer(1);
    buf->SetCmdAddresses(clAdrs(0), clAdrs(0xFF));
    comm->ReadSeq(*buf);
    EXPECT_FALSE(silent->Log().Packets().empty()) << "the first port was tried";
    ExpectCleanWire();
}

TEST_F(HwPtyTest, APulledCableEndsTheOperationWithTheGeneralErrorAndTheNextConnectsTheDemonstration)
{
    Start(mcu87C51);
    auto buf = Buffer(1);
    bool pulled = false;
    // The cable goes while the device is read.
    comm->OnProgress = [&] {
        if (!pulled && comm->GetSeqID() == seqRead) {
            pulled = true;
            sim->Unplug();
        }
    };
    EXPECT_THROW(comm->ReadSeq(*buf), clExcptType<clVXCommExpt>);
    EXPECT_EQ(ShownNumbers(), std::vector<unsigned>{ceGeneral});
    EXPECT_EQ(comm->IsCommExist(), 0);

    // The next sequence finds no programmer and, once asked, goes on without one.
    comm->OnProgress = nullptr;
    comm->ReadSeq(*buf);
    EXPECT_EQ(ShownNumbers(), (std::vector<unsigned>{ceGeneral, ceConnect}));
    EXPECT_EQ(comm->GetProtocol(), -1);
}

TEST_F(HwTest, TheOtherSequenceFormsRunTheirFrameOrNothing)
{
    Start(mcu87C51);
    const auto begins = [&] { return PacketsOf(0x03).size(); };
    std::size_t before = begins();
    VX_STATUS status;
    status.SetStartBttnClicked(1);
    comm->GetStatusSeq(status);
    EXPECT_EQ(status.VerifyStartBttn(), 0);
    comm->SetAutoOptSeq(1, 2, 3);
    comm->PgmFlshSeq();
    comm->PgmDConfSeq();
    comm->EraseDConfSeq();
    EXPECT_EQ(begins(), before + 5) << "each is a whole sequence";

    // Edits and the rest send nothing.
    before = Log().Bytes().size();
    auto buf = Buffer(1);
    comm->WriteSeq(*buf);
    comm->FillSeq(*buf, 0xFF);
    comm->SetAddressesSeq(*buf);
    comm->WrPrjDescrSeq("project");
    EXPECT_EQ(Log().Bytes().size(), before);
    EXPECT_TRUE(Shown().empty());
    ExpectCleanWire();
}

namespace {

// The firmware frames of the downloads in a transcript that start the image.
std::size_t Downloads(const vxsim::Transcript& log)
{
    std::size_t n = 0;
    for (const vxsim::Packet& p : log.Packets())
        if (p.machine == vxsim::Machine::Monitor && p.command == vxsim::kMonitorCommand + int(vxsim::MonitorRequest::Download) &&
            p.bytes.size() > 6 && p.bytes[3] == 0 && p.bytes[4] == 0 && p.bytes[5] == 0 && p.bytes[6] == 0)
            ++n;
    return n;
}

}  // namespace

TEST_F(HwPtyTest, AProgrammerInItsBootMonitorIsGivenItsFirmwareAndConnects)
{
    BootLibrary = VXBOOT_SIM_LIBRARY;
    ScratchDir dir;
    const auto log = dir.Get() / "comm.log";
    Start(mcu87C51, {"/COMMLOG:" + log.string()}, [](Cfg& cfg) { cfg.startIn = vxsim::StartIn::Monitor; });
    EXPECT_EQ(Downloads(Log()), 1u);
    EXPECT_EQ(sim->Inspect([](const vxsim::Engine& e) { return e.Active(); }), vxsim::Machine::Firmware);
    ASSERT_FALSE(comm->Seen.empty());
    EXPECT_EQ(comm->Seen.back().percent, 100u);
    EXPECT_EQ(comm->Seen.back().text, "Booting");
    EXPECT_TRUE(Shown().empty());

    // The download closed the log for the rest of the connection.
    const auto logged = std::filesystem::file_size(log);
    auto buf = Buffer(1);
    buf->SetCmdAddresses(clAdrs(0), clAdrs(0x3FF));
    comm->ReadSeq(*buf);
    EXPECT_EQ(Downloads(Log()), 1u);
    EXPECT_EQ(std::filesystem::file_size(log), logged);
    ExpectCleanWire();
}

TEST_F(HwPtyTest, AFirmwareThatFallsBackIntoTheMonitorIsGivenOneDownloadPerConnection)
{
    BootLibrary = VXBOOT_SIM_LIBRARY;
    Code = mcu87C51;
    sim = MakeSim(mcu87C51, [](Cfg& cfg) {
        cfg.startIn = vxsim::StartIn::Monitor;
        cfg.afterStart = vxsim::AfterStart::StayInMonitor;
    });
    MakeHw({});
    comm->Connect(VX_PORT_CFG{1, 1, 1});
    EXPECT_EQ(comm->GetProtocol(), -1);
    EXPECT_EQ(ShownNumbers(), std::vector<unsigned>{ceConnect});
    EXPECT_EQ(Downloads(Log()), 1u);
}

namespace {

// How the monitor's speed changes went: the set-baud requests it took, with
// the speed each asked for.
std::vector<int> SetBauds(const vxsim::Transcript& log)
{
    std::vector<int> codes;
    for (const vxsim::Packet& p : log.Packets())
        if (p.machine == vxsim::Machine::Monitor && p.command == vxsim::kMonitorCommand + int(vxsim::MonitorRequest::SetBaud))
            codes.push_back(p.bytes.back());
    return codes;
}

}  // namespace

// A download cut short after the switch to 57600 leaves the monitor where
// the host looks for it (asked back by the boot library), or, where that
// failed, where the next connection looks once when it found nothing;
// where neither brings it back, the report says what to do.
struct CutCase {
    std::vector<vxsim::Fault> faults;
    int protocol;                // of the second connection
    std::vector<unsigned> shown; // by the second connection
    std::vector<int> setBauds;   // the speeds asked of the monitor (0 9600, 2 57600)
};

class HwCutDownload : public HwPtyTest, public testing::WithParamInterface<CutCase> {};

TEST_P(HwCutDownload, AMonitorLeftByADownloadCutShortIsFoundByTheNextConnection)
{
    const CutCase& c = GetParam();
    BootLibrary = VXBOOT_SIM_LIBRARY;
    Code = mcu87C51;
    NewScript();
    comm.reset();
    sim = MakeSim(mcu87C51, [&](Cfg& cfg) {
        cfg.startIn = vxsim::StartIn::Monitor;
        cfg.faults = c.faults;
    });
    MakeHw({});
    comm->Connect(VX_PORT_CFG{1, 1, 1});
    EXPECT_EQ(comm->GetProtocol(), -1);
    EXPECT_EQ(ShownNumbers(), std::vector<unsigned>{ceConnect});
    NewScript();
    comm->Connect(VX_PORT_CFG{1, 1, 1});
    EXPECT_EQ(comm->GetProtocol(), c.protocol);
    EXPECT_EQ(ShownNumbers(), c.shown);
    EXPECT_EQ(SetBauds(Log()), c.setBauds);
    EXPECT_EQ(Downloads(Log()), c.protocol == 1 ? 2u : 1u);
}

namespace {

using vxsim::Fault;
using vxsim::MonitorRequest;
const Fault cut = Fault::OnRequest(MonitorRequest::Download).Nth(2).ErrorReply(0x01);
const Fault refused2 = Fault::OnRequest(MonitorRequest::SetBaud).Nth(2).ErrorReply(0xFF);
const Fault refused3 = Fault::OnRequest(MonitorRequest::SetBaud).Nth(3).ErrorReply(0xFF);

}  // namespace

INSTANTIATE_TEST_SUITE_P(MonitorLeft, HwCutDownload,
                         testing::Values(
                             // Asked back by the boot library: found at 9600 at once.
                             CutCase{{cut}, 1, {}, {2, 0, 2, 0}},
                             // Refused: found at 57600 and asked back there.
                             CutCase{{cut, refused2}, 1, {}, {2, 0, 0, 2, 0}},
                             // Refused twice: it stays.
                             CutCase{{cut, refused2, refused3}, -1, {ceMonitorStuck, ceConnect}, {2, 0, 0}}),
                         [](const auto& i) { return std::to_string(i.param.faults.size()) + "faults"; });
