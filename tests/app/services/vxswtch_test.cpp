/*
 * Checks how program arguments turn into switch values and how those values turn into the table of
 * ports. Each test builds an ArgList whose first entry is a program name, constructs a clVxSwtch
 * over its argc and argv, and asks it for one or more switches. The readers with a value report
 * success through their return and hand the value back through a reference. The last test passes
 * the switches to BuildPortTable and walks the records it returns.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/arglist.h"
#include "vxsrvc.h"
#include "vxswtch.h"

namespace {

std::optional<std::int32_t> Read(std::vector<std::string> args, int (clVxSwtch::*reader)(std::int32_t&))
{
    // The tables hold just the switches, so the program name that argv[0] carries is put in front
    // here.
    args.insert(args.begin(), "vexawin");
    ArgList argv(args);
    clVxSwtch swtch(argv.argc(), argv.argv());
    // This start value lies outside the accepted range of the readers in the table, so a reader
    // that writes before it refuses is noticed.
    std::int32_t value = -12345;
    if (!(swtch.*reader)(value)) {
        EXPECT_EQ(value, -12345) << "a switch that does not count leaves the value alone";
        return std::nullopt;
    }
    return value;
}

struct NumberCase {
    std::vector<std::string> Args;
    int (clVxSwtch::*Reader)(std::int32_t&);
    // nullopt stands for a reader that returned 0, which covers both a missing switch and one that
    // was refused.
    std::optional<std::int32_t> Expected;
};

TEST(ProgramSwitches, NumbersCountOnlyWhenWhollyNumbersInTheirRange)
{
    // The accepted ranges are 0 to 100 for LastCom, 1 to 255 for Com and 1 to 4194303 for Size,
    // tested at both ends. C prefixes apply, so 0x10 gives 16 and 010 gives 8.
    const NumberCase cases[] = {
        {{}, &clVxSwtch::GetLastCom, std::nullopt},
        {{"-LastCom:0"}, &clVxSwtch::GetLastCom, 0},
        {{"-lastcom:100"}, &clVxSwtch::GetLastCom, 100},
        {{"/LastCom:101"}, &clVxSwtch::GetLastCom, std::nullopt},
        {{"-LastCom:-1"}, &clVxSwtch::GetLastCom, std::nullopt},
        {{"-LastCom:abc"}, &clVxSwtch::GetLastCom, std::nullopt},
        {{"-LastCom:99999999999"}, &clVxSwtch::GetLastCom, std::nullopt},
        {{"-Com:0x10"}, &clVxSwtch::GetConnCom, 16},
        {{"-Com:010"}, &clVxSwtch::GetConnCom, 8},
        {{"-Com:1"}, &clVxSwtch::GetConnCom, 1},
        {{"-Com:255"}, &clVxSwtch::GetConnCom, 255},
        {{"-Com:0"}, &clVxSwtch::GetConnCom, std::nullopt},
        {{"-Com:256"}, &clVxSwtch::GetConnCom, std::nullopt},
        {{"-Com:-3"}, &clVxSwtch::GetConnCom, std::nullopt},
        {{"-Com:7x"}, &clVxSwtch::GetConnCom, std::nullopt},
        {{"-Size:1"}, &clVxSwtch::GetSize, 1},
        {{"-SIZE:4194303"}, &clVxSwtch::GetSize, 4194303},
        {{"-Size:4194304"}, &clVxSwtch::GetSize, std::nullopt},
        {{"-Size:0"}, &clVxSwtch::GetSize, std::nullopt},
        // The first matching argument decides, even when it does not count.
        {{"-Com:300", "-Com:3"}, &clVxSwtch::GetConnCom, std::nullopt},
    };
    for (const NumberCase& c : cases) {
        std::string shown;
        for (const std::string& a : c.Args)
            shown += a + " ";
        EXPECT_EQ(Read(c.Args, c.Reader), c.Expected) << shown;
    }
}

TEST(ProgramSwitches, ProjectFileIsTheRestOfTheArgumentAfterEitherPrefix)
{
    for (const char* arg : {"-p:x.vxf", "/P:x.vxf"}) {
        ArgList argv{"vexawin", arg};
        clVxSwtch swtch(argv.argc(), argv.argv());
        const char* value = nullptr;
        ASSERT_TRUE(swtch.GetPrjFile(value)) << arg;
        EXPECT_STREQ(value, "x.vxf");
    }
    // The value itself begins with a slash, which must survive, and the path after it must not
    // replace the value.
    ArgList absolute{"vexawin", "-P:/abs/x.vxf", "/home/u/y.vxf"};
    clVxSwtch swtch(absolute.argc(), absolute.argv());
    const char* value = nullptr;
    ASSERT_TRUE(swtch.GetPrjFile(value));
    EXPECT_STREQ(value, "/abs/x.vxf");
}

TEST(ProgramSwitches, FlagsMatchTheWholeArgument)
{
    // "-Scanner" begins with the Scan flag but goes on after it, so it must not count.
    ArgList argv{"vexawin", "-Scanner", "/freq"};
    clVxSwtch swtch(argv.argc(), argv.argv());
    EXPECT_FALSE(swtch.IsScan());
    EXPECT_TRUE(swtch.IsFreq());
    ArgList scan{"vexawin", "-SCAN"};
    clVxSwtch scanning(scan.argc(), scan.argv());
    EXPECT_TRUE(scanning.IsScan());
    EXPECT_FALSE(scanning.IsFreq());
}

// Both ends are included, so Range(1, 4) gives 1, 2, 3, 4.
std::vector<std::int32_t> Range(std::int32_t first, std::int32_t last)
{
    std::vector<std::int32_t> ports;
    for (std::int32_t p = first; p <= last; ++p)
        ports.push_back(p);
    return ports;
}

struct PortCase {
    std::vector<std::string> Args;
    std::vector<std::int32_t> Ports;  // before the end record
};

TEST(PortTable, CountFromLastComThenTheComPortAboveItThenTheEnd)
{
    // Without a usable LastCom the count runs to 4. A Com port is added when it lies above the
    // count and is at most 100: 7 follows 1, 2 with LastCom 2, while 3 is already counted and 101
    // is left out.
    const PortCase cases[] = {
        {{}, Range(1, 4)},
        {{"-LastCom:0"}, {}},
        {{"-Com:101"}, {1, 2, 3, 4}},
        {{"-Com:100"}, {1, 2, 3, 4, 100}},
        {{"-LastCom:2", "-Com:7"}, {1, 2, 7}},
        {{"-Com:3"}, {1, 2, 3, 4}},
        {{"-LastCom:x"}, {1, 2, 3, 4}},
        {{"-LastCom:-5"}, {1, 2, 3, 4}},
        {{"-LastCom:100", "-Com:100"}, Range(1, 100)},
    };
    for (const PortCase& c : cases) {
        std::vector<std::string> args = c.Args;
        args.insert(args.begin(), "vexawin");
        ArgList argv(args);
        clVxSwtch swtch(argv.argc(), argv.argv());
        const std::vector<VX_PORT_CFG> table = BuildPortTable(swtch);
        ASSERT_FALSE(table.empty());
        std::vector<std::int32_t> ports;
        for (const VX_PORT_CFG& rec : table) {
            // The loop includes the end record, which therefore has to carry the same kind and
            // protocol as the ports.
            EXPECT_EQ(rec.PortKind, 1);
            EXPECT_EQ(rec.Protocol, 0);
            ports.push_back(rec.Port);
        }
        EXPECT_EQ(ports.back(), -1) << "the end record";
        ports.pop_back();
        EXPECT_EQ(ports, c.Ports) << (args.size() > 1 ? args[1] : "no switches");
    }
}

}  // namespace
