#pragma once

// The communication object on the programmer's protocol, talking to the
// simulated programmer over a pseudo-terminal that stands in for COM1: the
// device of the test sits in the simulated socket as the device database
// describes it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assertions.h"
#include "config.h"
#include "dbdevice.h"
#include "programmer.h"
#include "support/commfixture.h"
#include "vexabuff.h"
#include "vxcomml1.h"

class HwTest : public CommTest {
protected:
    using Tweak = std::function<void(vxsim::Config&)>;

    ~HwTest() override;
    // A failed test shows the end of the wire and what the programmer found odd.
    void TearDown() override;

    // A simulated programmer on COM `com` holding device `code`; `tweak`
    // changes its configuration before it starts.
    std::unique_ptr<vxsim::Programmer> MakeSim(std::uint16_t code, const Tweak& tweak = {}, int com = 1);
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
    std::unique_ptr<vxsim::Programmer> sim;
    // The boot library the programmer's protocol loads; empty: its own.
    std::string BootLibrary;
};
