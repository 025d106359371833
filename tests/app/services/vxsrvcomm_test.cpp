/*
 * Checks how the communication object passes progress steps on to a gauge, turns a cancel request
 * into the return value of the next step, and acts on a command-line switch. CommProgress returns
 * 1 to go on and 0 to stop.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testsupport/arglist.h"
#include "cladrs.h"
#include "dbase32.h"
#include "vxprogress.h"
#include "vxsrvcomm.h"

namespace {

class Recorder : public clProgressInterface {
public:
    void SetProgress(int value, const char* text) override { Steps.emplace_back(value, text ? text : "<none>"); }
    std::vector<std::pair<int, std::string>> Steps;
};

TEST(ProgramComm, ProgressGoesToTheGaugeAndCancelStopsExactlyOneStep)
{
    ArgList argv{"vexawin"};
    clDataBase db(GetDLLDBaseInstance());
    clVxSrvcComm comm(argv.argc(), argv.argv(), db);
    const clAdrs at(0);
    EXPECT_EQ(comm.CommProgress(10, at, "Reading"), 1) << "no gauge yet";

    Recorder gauge;
    comm.SetGauge(&gauge);
    EXPECT_EQ(comm.CommProgress(20, at, "Reading"), 1);
    comm.Abort(true);
    EXPECT_EQ(comm.CommProgress(30, at, nullptr), 0);
    EXPECT_EQ(comm.CommProgress(40, at, nullptr), 1) << "the abort request is used up";
    comm.Abort(true);
    comm.Abort(false);
    EXPECT_EQ(comm.CommProgress(50, at, "Reading"), 1) << "cleared before any step saw it";
    // The cancelled step, 30, is in the list too: a cancel changes the result, not what the gauge
    // receives. Step 10 is absent because no gauge was set yet.
    EXPECT_EQ(gauge.Steps, (std::vector<std::pair<int, std::string>>{
                               {20, "Reading"}, {30, "<none>"}, {40, "<none>"}, {50, "Reading"}}));

    EXPECT_EQ(comm.GetPrcssId(), 0u);
    comm.SetPrcssId(42);
    EXPECT_EQ(comm.GetPrcssId(), 42u);
}

// The program's "Demo" and the library's "DEMO" are the same argument: the
// library acts on it.
TEST(ProgramComm, TheDemoSwitchReachesTheCommunicationLibrary)
{
    clDataBase db(GetDLLDBaseInstance());
    ArgList demo{"vexawin", "-Demo"};
    EXPECT_NE(clVxSrvcComm(demo.argc(), demo.argv(), db).IsForceDemo(), 0);
    ArgList plain{"vexawin", "-Scan"};
    EXPECT_EQ(clVxSrvcComm(plain.argc(), plain.argv(), db).IsForceDemo(), 0);
}

}  // namespace
