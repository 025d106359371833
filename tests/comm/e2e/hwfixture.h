#pragma once

// The communication object on the programmer's protocol, talking to the
// simulated programmer on COM1: the device of the test sits in the simulated
// socket as the device database describes it. The programmer is joined
// straight to the host's serial layer on a manual clock that the protocol
// shares, so that the protocol's fixed pauses take no real time; with
// VEXA_E2E_PTY=1 in the environment it sits on a pseudo-terminal on the real
// clock instead, as it always does for HwPtyTest.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assertions.h"
#include "config.h"
#include "dbdevice.h"
#include "e2e/simside.h"
#include "platform/clock.h"
#include "support/commfixture.h"
#include "vexabuff.h"
#include "vxcomml1.h"
#include "vxport.h"

class HwTest : public CommTest {
protected:
    using Tweak = std::function<void(vxsim::Config&)>;
    enum class Transport { Wire, Pty };

    // The transport of the environment (VEXA_E2E_PTY).
    HwTest();
    explicit HwTest(Transport transport);
    ~HwTest() override;
    // A failed test shows the end of the wire and what the programmer found odd.
    void TearDown() override;

    // A simulated programmer on COM `com` holding device `code`; `tweak`
    // changes its configuration before it starts.
    std::unique_ptr<SimSide> MakeSim(std::uint16_t code, const Tweak& tweak = {}, int com = 1);
    // The device in the programmer on COM1, a new communication object on
    // these arguments, the device selected and connected.
    void Start(std::uint16_t code, std::vector<std::string> args = {}, const Tweak& tweak = {});
    // A new communication object whose protocol 1 is the programmer's.
    void MakeHw(std::vector<std::string> args);

    // A buffer of the device's memory area of that space (space 5: the three
    // lock bytes), bound to the communication object when `bound`.
    std::unique_ptr<clVXHugeBuffer> Buffer(int space, bool bound = false);
    // The device's cells of a space in the simulated socket.
    std::vector<std::uint8_t> Cells(int space) const;
    void SetCells(int space, std::uint32_t at, const std::vector<std::uint8_t>& bytes);
    // The buffer's bytes of its command range.
    static std::vector<std::uint8_t> Bytes(clVXHugeBufIntr& buf);
    static void Pattern(clVXHugeBufIntr& buf, std::uint8_t seed);

    // The transcript once the programmer has taken in and answered all
    // that the host wrote so far.
    vxsim::Transcript Log() const;
    // The wire so far broke none of the protocol's rules.
    void ExpectCleanWire() const;
    // The packets of the programmer's commands with that code.
    std::vector<vxsim::Packet> PacketsOf(int command) const;

    std::uint16_t Code = 0;
    std::unique_ptr<SimSide> sim;
    // The boot library the programmer's protocol loads; empty: its own. It
    // opens the port with a driver of its own: only on the pseudo-terminal.
    std::string BootLibrary;

private:
    const Transport Transport_;
    // The wire's: one clock for the programmers and the protocol, and the
    // port driver that opens the programmer made last for each COM number
    // (borrowed: a test keeps its programmers while the host may open them).
    pl::ManualClock Clock_{1000};
    std::unique_ptr<VXPortDriver> Driver_;
    std::map<unsigned, WireSide*> Wires_;
};

// For tests that need the pseudo-terminal and the real clock whatever the
// environment says: the boot library's downloads, the pulled cable.
class HwPtyTest : public HwTest {
protected:
    HwPtyTest() : HwTest(Transport::Pty) {}
};
