// What the programmer's protocol works out without the programmer: version
// texts, the port defaults and the device set-up.

#include <gtest/gtest.h>

#include "clverinfo.h"
#include "dbase32.h"
#include "testsupport/arglist.h"
#include "vxcommport.h"
#include "vxcommsw.h"
#include "vxcomml1.h"

namespace {

struct Version {
    const char* text;
    // The letters after the numbers are kept as character codes, with 0 where the text has none;
    // number is high times 100 plus low.
    std::uint16_t high, low, alpha, rebuild, number;
};

TEST(ProtocolVersions, TextsGiveTheirNumbers)
{
    // Without the leading V all four parts come out 0, yet "4.80" still gives 480, so the number
    // does not depend on the parsed parts. The low part takes two digits: in "V4.801" the last
    // digit lands in alpha as the character '1', and the number stays 480.
    const Version cases[] = {
        {"V3.00", 3, 0, 0, 0, 300},
        {"V4.80a1b", 4, 80, 'a', 'b', 480},
        {"4.80", 0, 0, 0, 0, 480},
        {"V4.801", 4, 80, '1', 0, 480},
        {"V4.16", 4, 16, 0, 0, 416},
        {"", 0, 0, 0, 0, 0},
    };
    for (const Version& c : cases) {
        // The preset 9 differs from the expected values, so a part that ParseVersion leaves
        // unwritten fails the test instead of passing as 0.
        std::uint16_t v[4] = {9, 9, 9, 9};
        clVXCommLL1::ParseVersion(c.text, v[0], v[1], v[2], v[3]);
        EXPECT_EQ(v[0], c.high) << c.text;
        EXPECT_EQ(v[1], c.low) << c.text;
        EXPECT_EQ(v[2], c.alpha) << c.text;
        EXPECT_EQ(v[3], c.rebuild) << c.text;
        EXPECT_EQ(clVXCommLL1::VersionToNumber(c.text), c.number) << c.text;
    }
}

TEST(ProtocolDefaults, ThePortRunsAtTheSimulationRateWhenTheTableHasIt)
{
    // A rate the table lacks, such as 12345, falls back to 9600, the same as with no switch.
    const struct {
        const char* arg;
        std::uint32_t baud;
    } cases[] = {{nullptr, 9600}, {"/SIMBAUD:57600", 57600}, {"/SIMBAUD:14400", 14400}, {"/SIMBAUD:12345", 9600}};
    clDataBase db(GetDLLDBaseInstance());
    for (const auto& c : cases) {
        ArgList args = c.arg ? ArgList{"vexa", c.arg} : ArgList{"vexa"};
        clCommSwtch switches(args.argc(), args.argv());
        clVXCommLL1 ll(&switches, &db);
        VX_COMM_PORT port;
        // The port number is the caller's: GetDefaultPort fills in the settings around it and must
        // leave the 3 alone.
        port.Port = 3;
        ll.GetDefaultPort(port);
        EXPECT_EQ(port.BaudRate, c.baud) << (c.arg ? c.arg : "no switch");
        EXPECT_EQ(port.Port, 3);
        EXPECT_EQ(port.LineCode[2], 9);
        EXPECT_EQ(port.RxQueue, 2048);
        EXPECT_EQ(port.TxQueue, 2304);
        EXPECT_EQ(port.Parity, 256);
        EXPECT_EQ(port.DataBits, 8);
        EXPECT_EQ(port.StopBits, 0);
        EXPECT_EQ(port.Handshake, 4);
    }
}

TEST(ProtocolDefaults, TheProtocolNamesItsVersionWithoutTouchingAPort)
{
    ArgList args{"vexa"};
    clCommSwtch switches(args.argc(), args.argv());
    clDataBase db(GetDLLDBaseInstance());
    clVXCommLL1 ll(&switches, &db);
    std::vector<clVerInfo> list;
    ll.GetProtocolVer(list);
    // Stops the test here on an empty list, since list[0] below would then read out of bounds.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].GetName(), "VXComm-1");
    EXPECT_EQ(list[0].GetHiVer(), 3);
    EXPECT_EQ(list[0].GetLoVer(), 0);
}

}  // namespace
