/*
 * Joins the communication object under test to a simulated programmer and gathers what the tests
 * check afterwards. Start makes the programmer from the device database, then the object whose
 * protocol factory leads to it, and connects on COM1. On the wire transport both ends share one
 * manual clock, and the port driver finds the programmer through a map from COM number to wire.
 * Checks of the transcript first let the programmer settle, so that they see whole exchanges. The
 * object has to go before its programmer, since it disconnects on destruction.
 */
#include "e2e/hwfixture.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "dbase32.h"
#include "vxcommfact.h"

namespace {

bool PtyFromEnvironment()
{
    const char* pty = std::getenv("VEXA_E2E_PTY");
    // Unset, empty and exactly 0 choose the wire; other text, such as 1 or 00, chooses the
    // pseudo-terminal.
    return pty && *pty && std::string_view(pty) != "0";
}

}  // namespace

HwTest::HwTest() : HwTest(PtyFromEnvironment() ? Transport::Pty : Transport::Wire) {}

HwTest::HwTest(Transport transport) : Transport_(transport)
{
    if (Transport_ != Transport::Wire)
        return;
    // The lookup runs at each opening, not here, so programmers made later, or made again for the
    // same COM number, are found by this one driver.
    Driver_ = std::make_unique<VXPortDriver>(Clock_, [this](unsigned com, const pl::LineSettings& s) {
        const auto it = Wires_.find(com);
        if (it == Wires_.end()) {
            errno = ENOENT;
            return std::unique_ptr<pl::SerialLine>();
        }
        return it->second->Opener(com)(com, s);
    });
}

// Members of the base class outlive those of this class, so the inherited object would otherwise
// still refer to the driver and the clock after their end.
HwTest::~HwTest()
{
    // The object disconnects before its programmer goes.
    comm.reset();
    sim.reset();
}

void HwTest::TearDown()
{
    if (!HasFailure() || !sim)
        return;
    const vxsim::Transcript log = sim->Log();
    const std::size_t n = log.Bytes().size();
    std::string events;
    // Adding 400 to the index avoids going below zero on a short log: with 1000 bytes the events
    // from byte 600 on are listed, with 300 bytes none is too early.
    for (const vxsim::Event& e : log.Events())
        if (e.kind != vxsim::EventKind::HostLine && e.byteIndex + 400 >= n)
            events += "\n  at byte " + std::to_string(e.byteIndex) + ": " + e.text;
    ADD_FAILURE() << "the wire's last bytes: " << log.Describe(n > 400 ? n - 400 : 0) << "\nevents:" << events;
}

std::unique_ptr<SimSide> HwTest::MakeSim(std::uint16_t code, const Tweak& tweak, int com)
{
    vxsim::Config config;
    vxsim::ApplyDatabaseDevice(config, db, code);
    // The tweak comes after the database's values so that a test can override them.
    if (tweak)
        tweak(config);
    if (Transport_ == Transport::Pty)
        return PtySide(std::move(config), static_cast<unsigned>(com));
    auto wire = std::make_unique<WireSide>(std::move(config), Clock_);
    Wires_[static_cast<unsigned>(com)] = wire.get();
    return wire;
}

void HwTest::MakeHw(std::vector<std::string> args)
{
    Make(std::move(args));
    comm->SetProtocolFactory([this](int p, clVXComm* owner, clCommSwtch* switches, clDataBase* database) {
        if (p == 1 && Transport_ == Transport::Wire) {
            EXPECT_TRUE(BootLibrary.empty()) << "the boot library opens a port of its own: the test needs HwPtyTest";
            return std::unique_ptr<clVXCommLL>(
                std::make_unique<clConnect<clVXCommLL1>>(owner, switches, database, *Driver_, Clock_));
        }
        std::unique_ptr<clVXCommLL> proto = CreateProtocol(p, owner, switches, database);
        if (p == 1 && !BootLibrary.empty())
            static_cast<clVXCommLL1&>(*proto).SetBootLibrary(BootLibrary);
        return proto;
    });
}

void HwTest::Start(std::uint16_t code, std::vector<std::string> args, const Tweak& tweak)
{
    Code = code;
    // The old object goes first: it disconnects from the old programmer, which the next line
    // destroys.
    comm.reset();
    sim = MakeSim(code, tweak);
    MakeHw(std::move(args));
    comm->SetupDevice(code);
    comm->Connect(VX_PORT_CFG{1, 1, 1});
    // A failed assertion leaves only this function; the test itself runs on.
    ASSERT_EQ(comm->GetProtocol(), 1) << sim->Log().Describe();
}

std::unique_ptr<clVXHugeBuffer> HwTest::Buffer(int space, bool bound)
{
    auto buf = std::make_unique<clVXHugeBuffer>(bound ? comm.get() : nullptr, "Device");
    buf->SetSpaceId(static_cast<std::uint32_t>(space));
    if (space == 5) {
        EXPECT_TRUE(buf->SetParams(3, clAdrs(0)));
        return buf;
    }
    const clDBChip chip = db.GetChip(Code);
    for (std::uint16_t i = 0; i < chip.GetBufCount(); ++i) {
        const clDBBuf area = db.GetBuf(chip.GetBufNo(i));
        if (area.GetSpace() != space)
            continue;
        // Both ends belong to the area: 0 to FFFh gives 1000h bytes. The first area of the space
        // is taken.
        EXPECT_TRUE(buf->SetParams(area.GetStopAdrs() - area.GetStartAdrs() + 1, clAdrs(area.GetStartAdrs())));
        buf->SetBlkAlignment(static_cast<std::uint16_t>(area.GetBlkAlignment()));
        return buf;
    }
    ADD_FAILURE() << "device " << Code << " has no memory area of space " << space;
    return buf;
}

vxsim::Transcript HwTest::Log() const
{
    EXPECT_TRUE(sim->Settle()) << "the programmer did not take in and answer all the host wrote";
    return sim->Log();
}

std::vector<std::uint8_t> HwTest::Cells(int space) const
{
    EXPECT_TRUE(sim->Settle()) << "the programmer did not take in all the host wrote";
    return sim->Inspect([&](const vxsim::Engine& e) { return e.Memory().Cells(space); });
}

void HwTest::SetCells(int space, std::uint32_t at, const std::vector<std::uint8_t>& bytes)
{
    sim->Change([&](vxsim::Engine& e) { e.Memory().Set(space, at, bytes); });
}

std::vector<std::uint8_t> HwTest::Bytes(clVXHugeBufIntr& buf)
{
    std::vector<std::uint8_t> b((buf.GetCmdStopAdrs() - buf.GetCmdStartAdrs()) + 1);
    buf.GetCode(buf.GetCmdStartAdrs(), buf.GetCmdStopAdrs(), b.data());
    return b;
}

void HwTest::Pattern(clVXHugeBufIntr& buf, std::uint8_t seed)
{
    std::vector<std::uint8_t> b(buf.GetLength());
    // Seven times the index repeats every 256 bytes, so the page number is added to tell pages
    // apart: with seed 1, byte 0 is 1 and byte 100h is 2.
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    buf.SetCode(buf.GetStartAdrs(), buf.GetStartAdrs() + static_cast<std::uint32_t>(b.size() - 1), b.data());
}

void HwTest::ExpectCleanWire() const
{
    const vxsim::Transcript log = Log();
    EXPECT_TRUE(vxsim::NoAnomalies(log));
    EXPECT_TRUE(vxsim::FlowControlOnlyWhileProgramming(log));
    EXPECT_TRUE(vxsim::SpeedFollowsSwitches(log));
    EXPECT_TRUE(vxsim::BlocksStayInPages(log));
    EXPECT_TRUE(vxsim::ProbeBeforeEachBegin(log));
}

std::vector<vxsim::Packet> HwTest::PacketsOf(int command) const
{
    std::vector<vxsim::Packet> out;
    const vxsim::Transcript log = Log();
    for (const vxsim::Packet& p : log.Packets())
        if (p.machine == vxsim::Machine::Firmware && p.command == command)
            out.push_back(p);
    return out;
}
