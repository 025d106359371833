// Reads and verifies at the read speed of "RDBAUD:57600": whatever fails
// after the switch command, both sides end at the connection's speed.

#include <gtest/gtest.h>

#include <functional>

#include "assertions.h"
#include "clexpt.h"
#include "support/ll1fixture.h"
#include "testsupport/arglist.h"
#include "vexabuff.h"
#include "vxcommex.h"
#include "vxcommsw.h"

namespace {

using ReadSpeed = LL1Test;

TEST_F(ReadSpeed, AFailedChangeToTheReadSpeedBringsBothSidesBack)
{
    const std::function<void(TestLL1&, clVXHugeBuffer&)> ops[] = {
        [](TestLL1& l, clVXHugeBuffer& b) { l.Read(b); },
        [](TestLL1& l, clVXHugeBuffer& b) { l.Verify(b); },
    };
    ArgList args{"vexatest", "/RDBAUD:57600"};
    clCommSwtch switches(args.argc(), args.argv());
    for (const auto& op : ops) {
        Start({}, &switches);
        clVXHugeBuffer buf(nullptr, "Device");
        ASSERT_TRUE(buf.SetParams(0x400, clAdrs(0)));
        buf.SetSpaceId(1);
        buf.Fill(clAdrs(0), clAdrs(0x3FF), 0xFF);
        buf.SetCmdAddresses(clAdrs(0), clAdrs(0x3FF));
        const std::size_t from = Mark();
        // The switch command has gone out when the host's own change fails.
        wire->RefuseSpeed(57600);
        EXPECT_THROW(op(*ll, buf), clExcptType<clVXCommExpt>);
        EXPECT_TRUE(vxsim::Exchange(Log(), from, "> 13 07 55 > 13 06 55"));
        EXPECT_EQ(wire->Programmer().Baud(), 9600u);
        EXPECT_EQ(driver->PortGetBaud(0), 9600);
        EXPECT_TRUE(vxsim::SpeedFollowsSwitches(Log()));
        EXPECT_TRUE(vxsim::NoAnomalies(Log()));
    }
}

}  // namespace
