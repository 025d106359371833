#include <gtest/gtest.h>

#include <initializer_list>
#include <clocale>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/testlocale.h"
#include "testsupport/arglist.h"
#include "testsupport/scratchdir.h"
#include "vxcommsw.h"

namespace {

enum class Form { flag, number, text };

struct SwitchCase {
    const char* id;
    std::vector<const char*> texts;
    Form form;
};

// Every identifier of the table, in the order that numbers them.
const std::vector<SwitchCase> allSwitches = {
    {"no_vfy", {"NOVFY", "NV"}, Form::flag},
    {"no_fst", {"NOFST", "NF"}, Form::flag},
    {"comm_log", {"COMMLOG"}, Form::flag},
    {"ignore_adp", {"IGNOREADP", "IADP"}, Form::flag},
    {"quick_pulse", {"QUICKPULSE", "QP"}, Form::flag},
    {"fpgm", {"FPGM:"}, Form::number},
    {"vpp", {"VPP:"}, Form::number},
    {"rd_baud", {"RDBAUD:"}, Form::number},
    {"sim_baud", {"SIMBAUD:"}, Form::number},
    {"mul_comm_to", {"COMMTO:"}, Form::number},
    {"comm_log_pth", {"COMMLOG:"}, Form::text},
    {"force_demo", {"DEMO"}, Form::flag},
    {"delay_smallbuf", {"DSMLBUF"}, Form::flag},
    {"comm_baud", {"BAUDID"}, Form::flag},
    {"no_fb", {"NOFB"}, Form::flag},
    {"sector_delay", {"SDELAY:"}, Form::number},
    {"mass_delay", {"MDELAY:"}, Form::number},
    {"voltage_level", {"VLEVEL:"}, Form::number},
};

// A switch table over the given arguments (after the program name); it keeps
// the argument texts alive as long as itself.
class Switches {
public:
    explicit Switches(std::vector<std::string> args) : Args(WithProgram(std::move(args)))
    {
        Table = std::make_unique<clCommSwtch>(Args.argc(), Args.argv());
    }

    clCommSwtch& operator*() { return *Table; }
    clCommSwtch* operator->() { return Table.get(); }

    // Asks for the identifier the way its readers do.
    bool Given(const SwitchCase& sw)
    {
        if (sw.form == Form::flag)
            return Table->IsSwtchExist(clSwtchId(sw.id)) == 1;
        const char* value = nullptr;
        return Table->SwtchEquStr(clSwtchId(sw.id), value) == 1;
    }

private:
    static std::vector<std::string> WithProgram(std::vector<std::string> args)
    {
        args.insert(args.begin(), "vexawin");
        return args;
    }

    ArgList Args;
    std::unique_ptr<clCommSwtch> Table;
};

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Upper case for even positions, lower case for odd ones.
std::string Mixed(std::string s)
{
    for (std::size_t i = 1; i < s.size(); i += 2)
        if (s[i] >= 'A' && s[i] <= 'Z')
            s[i] = static_cast<char>(s[i] - 'A' + 'a');
    return s;
}

TEST(CommSwitches, IdentifiersAreNumberedInTableOrder)
{
    Switches sw({});
    for (std::size_t i = 0; i < allSwitches.size(); ++i)
        EXPECT_EQ(sw->Find(clSwtchId(allSwitches[i].id)), static_cast<int>(i)) << allSwitches[i].id;
    EXPECT_EQ(sw->Find(clSwtchId("NOVFY")), swtchNoId);
}

// Each text, in any letter case and with either prefix, switches on its own
// identifier and no other one.
TEST(CommSwitches, EveryTextSwitchesOnOnlyItsIdentifierInAnyCase)
{
    for (const auto& own : allSwitches) {
        for (const char* text : own.texts) {
            const std::string t = text;
            for (const std::string& arg : {"/" + t, "-" + Lower(t), "/" + Mixed(t), "-" + Lower(t) + "7"}) {
                if (own.form == Form::flag && arg.back() == '7')
                    continue;
                Switches sw({arg});
                for (const auto& other : allSwitches)
                    EXPECT_EQ(sw.Given(other), &other == &own) << arg << " asked as " << other.id;
            }
        }
    }
}

// A flag is the whole argument: more characters, a value, a missing prefix
// or the program name do not count.
TEST(CommSwitches, FlagMustBeTheWholeArgument)
{
    const SwitchCase& demo = allSwitches[11];
    const SwitchCase& noVfy = allSwitches[0];
    const SwitchCase& commLog = allSwitches[2];
    const SwitchCase& commLogPth = allSwitches[10];
    const struct {
        std::vector<std::string> args;
        const SwitchCase& sw;
        bool given;
    } cases[] = {
        {{"-demo"}, demo, true},          {{"/Demo"}, demo, true},
        {{"-DEMOX"}, demo, false},        {{"DEMO"}, demo, false},
        {{"/DEMO:1"}, demo, false},       {{"+DEMO"}, demo, false},
        {{""}, demo, false},              {{"/NV"}, noVfy, true},
        {{"/NOVFY"}, noVfy, true},        {{"/NVX"}, noVfy, false},
        {{"/COMMLOG"}, commLogPth, false}, {{"/COMMLOG:x"}, commLog, false},
        {{"/COMMLOG"}, commLog, true},    {{"/COMMLOG:"}, commLogPth, true},
    };
    for (const auto& c : cases) {
        Switches sw(c.args);
        EXPECT_EQ(sw.Given(c.sw), c.given) << c.args.front() << " asked as " << c.sw.id;
    }
    // The program name is never a switch.
    std::string name = "/DEMO";
    char* argv[] = {name.data(), nullptr};
    clCommSwtch table(1, argv);
    EXPECT_EQ(table.IsSwtchExist(clSwtchId(swForceDemo)), 0);
}

// Numbers read as a 32-bit long does: automatic base, held to 32 bits, and
// a result that says whether the whole value was a number.
TEST(CommSwitches, NumbersHave32BitSemantics)
{
    const struct {
        const char* arg;
        const char* id;
        int result;
        std::int32_t value;
    } cases[] = {
        {"/FPGM:20", swFpgm, 1, 20},
        {"/fpgm:0x14", swFpgm, 1, 20},
        {"/FPGM:024", swFpgm, 1, 20},
        {"/FPGM:12ab", swFpgm, 0, 12},
        // No binary prefix: the number ends at the "b".
        {"/FPGM:0b101", swFpgm, 0, 0},
        {"/FPGM:", swFpgm, 0, 0},  // an empty value is no number
        {"/VPP:1275", swVpp, 1, 1275},
        {"-rdbaud:57600", swRdBaud, 1, 57600},
        {"/SIMBAUD:4294976896", swSimBaud, 1, 2147483647},
        {"/FPGM:-99999999999", swFpgm, 1, -2147483647 - 1},
        {"/COMMTO:3", swMulCommTo, 1, 3},
        {"/SDELAY:5", swSectorDelay, 1, 5},
        {"/MDELAY:5", swMassDelay, 1, 5},
        {"/VLEVEL:5", swVoltageLevel, 1, 5},
    };
    for (const auto& c : cases) {
        Switches sw({c.arg});
        std::int32_t value = -7;
        EXPECT_EQ(sw->SwtchEquLong(clSwtchId(c.id), value), c.result) << c.arg;
        EXPECT_EQ(value, c.value) << c.arg;
    }
    // Absent: the reader keeps its own default.
    Switches none({"/FPGM"});
    std::int32_t value = 9600;
    EXPECT_EQ(none->SwtchEquLong(clSwtchId(swFpgm), value), 0);
    EXPECT_EQ(value, 9600);
}

TEST(CommSwitches, LogPathIsTheRestOfTheArgument)
{
    Switches sw({"/NV", "/COMMLOG:c:\\logs\\run.log", "/COMMLOG:second.log"});
    const char* path = nullptr;
    ASSERT_EQ(sw->SwtchEquStr(clSwtchId(swCommLogPth), path), 1);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "c:\\logs\\run.log");
    EXPECT_EQ(sw->IsSwtchExist(clSwtchId(swCommLog)), 0);
}

// Switches of the program alone mean nothing here.
TEST(CommSwitches, ProgramSwitchesMatchNothing)
{
    Switches sw({"/Scan", "/P:x.vxf", "/Com:2", "/Size:64", "/LastCom:4", "/FREQ"});
    for (const auto& s : allSwitches)
        EXPECT_FALSE(sw.Given(s)) << s.id;
}

// Letter case is folded the same way whatever locale the process runs in (Qt
// sets it from the environment): in a Turkish locale "i" and "I" are no pair.
TEST(CommSwitches, CaseFoldingIgnoresTheProcessLocale)
{
    const ScratchDir scratch("vxcommsw_locale");
    const vxtest::LocaleRestorer restorer(LC_ALL);
    const std::string turkish =
        vxtest::UseLocale(LC_ALL, {"tr_TR.ISO-8859-9", "tr_TR"}, "tr_TR", "ISO-8859-9", scratch.Get());
    if (turkish.empty())
        GTEST_SKIP() << "no Turkish locale can be had here (no locale sources)";
    Switches sw({"-iadp", "/quickpulse", "/vlevel:5"});
    EXPECT_EQ(sw->IsSwtchExist(clSwtchId(swIgnoreAdp)), 1) << turkish;
    EXPECT_EQ(sw->IsSwtchExist(clSwtchId(swQuickPulse)), 1) << turkish;
    std::int32_t level = 0;
    EXPECT_EQ(sw->SwtchEquLong(clSwtchId(swVoltageLevel), level), 1) << turkish;
    EXPECT_EQ(level, 5);
}

}  // namespace
