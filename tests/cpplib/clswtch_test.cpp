#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clswtch.h"
#include "testsupport/arglist.h"

namespace {

// A table as the libraries build theirs: identifiers first, then their texts.
class Table : public clSwtch {
public:
    Table(ArgList& args) : clSwtch(args.argc(), args.argv())
    {
        for (const char* id : {"log", "timeout", "demo", "path", "exact"})
            Add(clSwtchId(id));
        Add(clSwtchStr("COMMLOG", Find("log"), strIgnoreCase));
        Add(clSwtchStr("COMMTO:", Find("timeout"), strIgnoreCase));
        Add(clSwtchStr("DEMO", Find("demo"), strIgnoreCase));
        Add(clSwtchStr("X:", Find("path"), strIgnoreCase));
        Add(clSwtchStr("Y:", Find("path"), strIgnoreCase));
        Add(clSwtchStr("Demo", Find("exact"), strMatchCase));
    }
};

TEST(Swtch, FlagsMatchTheWholeTextInAnyCase)
{
    struct Case {
        const char* arg;
        int found;
    } cases[] = {{"-commlog", 1}, {"/COMMLOG", 1}, {"/CommLog", 1}, {"-COMMLOGX", 0},
                 {"-COMMLO", 0},  {"COMMLOG", 0},  {"+COMMLOG", 0}, {"--COMMLOG", 0}};
    for (const Case& c : cases) {
        ArgList args{"prog", c.arg};
        Table table(args);
        EXPECT_EQ(table.IsSwtchExist("log"), c.found) << c.arg;
    }
}

TEST(Swtch, ExactCaseTextMatchesOnlyItsOwnCase)
{
    ArgList upper{"prog", "/DEMO"};
    ArgList same{"prog", "/Demo"};
    EXPECT_EQ(Table(upper).IsSwtchExist("exact"), 0);
    EXPECT_EQ(Table(same).IsSwtchExist("exact"), 1);
    EXPECT_EQ(Table(upper).IsSwtchExist("demo"), 1);
}

TEST(Swtch, NumbersInAutomaticBaseHeldTo32Bits)
{
    struct Case {
        const char* arg;
        std::int32_t value;
        int result;
    } cases[] = {
        {"/COMMTO:1500", 1500, 1},
        {"/COMMTO:0x20", 32, 1},
        {"/commto:010", 8, 1},
        {"/COMMTO:12ab", 12, 0},
        {"/COMMTO:", 0, 0},  // an empty value is no number
        {"/COMMTO:  7", 7, 1},
        {"/COMMTO:7 ", 7, 0},
        {"/COMMTO:-5", -5, 1},
        {"/COMMTO:0xFFFFFFFF", 2147483647, 1},
        {"/COMMTO:4294967296", 2147483647, 1},
        {"/COMMTO:-2147483649", -2147483647 - 1, 1},
    };
    for (const Case& c : cases) {
        ArgList args{"prog", c.arg};
        Table table(args);
        std::int32_t value = -99;
        EXPECT_EQ(table.SwtchEquLong("timeout", value), c.result) << c.arg;
        EXPECT_EQ(value, c.value) << c.arg;
    }
    ArgList none{"prog", "/COMMLOG"};
    std::int32_t value = -99;
    EXPECT_EQ(Table(none).SwtchEquLong("timeout", value), 0);
    EXPECT_EQ(value, -99);
}

TEST(Swtch, ValuePointsIntoTheTablesOwnCopy)
{
    ArgList args{"prog", "/P:ignored", "-x:c:/logs/run.log"};
    Table table(args);
    // The caller's vector may be rewritten after the table was built.
    args.argv()[2][3] = '#';
    const char* value = nullptr;
    ASSERT_EQ(table.SwtchEquStr("path", value), 1);
    EXPECT_STREQ(value, "c:/logs/run.log");
    ArgList empty{"prog"};
    value = "old";
    EXPECT_EQ(Table(empty).SwtchEquStr("path", value), 0);
    EXPECT_EQ(value, nullptr);
}

TEST(Swtch, FirstRegisteredTextDecidesThenTheEarliestArgument)
{
    ArgList texts{"prog", "/Y:1", "/X:2"};
    Table byText(texts);
    const char* value = nullptr;
    ASSERT_EQ(byText.SwtchEquStr("path", value), 1);
    EXPECT_STREQ(value, "2");
    ArgList argsOrder{"prog", "/Y:a", "/Y:b"};
    Table byArg(argsOrder);
    ASSERT_EQ(byArg.SwtchEquStr("path", value), 1);
    EXPECT_STREQ(value, "a");
}

TEST(Swtch, ProgramNameAndOddArgumentsAreNeverSwitches)
{
    ArgList args{"/COMMLOG", "", "-", "/", "COMMLOG", "-DEMO"};
    Table table(args);
    EXPECT_EQ(table.IsSwtchExist("log"), 0);
    EXPECT_EQ(table.IsSwtchExist("demo"), 1);
    const char* value = nullptr;
    EXPECT_EQ(table.SwtchEquStr("path", value), 0);
}

TEST(Swtch, NullEntriesCountAsEmptyArguments)
{
    char prog[] = "prog";
    char demo[] = "-demo";
    char* argv[] = {prog, nullptr, demo, nullptr};
    clSwtch table(3, argv);
    table.Add(clSwtchId("demo"));
    table.Add(clSwtchStr("DEMO", 0, strIgnoreCase));
    EXPECT_EQ(table.IsSwtchExist("demo"), 1);
    clSwtch none(1, nullptr);
    EXPECT_EQ(none.GetParam(0), nullptr);
}

TEST(Swtch, UnknownIdentifiersMatchNothing)
{
    ArgList args{"prog", "/TYPO", "/COMMLOG"};
    Table table(args);
    EXPECT_EQ(table.Find("nothing"), swtchNoId);
    // A text under an identifier that was never registered is refused, so it
    // cannot answer for other unknown identifiers.
    EXPECT_EQ(table.Add(clSwtchStr("TYPO", table.Find("typo"), strIgnoreCase)), 0);
    EXPECT_EQ(table.Add(clSwtchStr("TYPO", -1, strIgnoreCase)), 0);
    EXPECT_EQ(table.Add(clSwtchStr()), 0);
    EXPECT_EQ(table.IsSwtchExist("other"), 0);
    const char* value = "old";
    EXPECT_EQ(table.SwtchEquStr("other", value), 0);
    EXPECT_EQ(value, nullptr);
    std::int32_t number = 4;
    EXPECT_EQ(table.SwtchEquLong("other", number), 0);
    EXPECT_EQ(number, 4);
    // Identifier names are compared exactly.
    EXPECT_EQ(table.IsSwtchExist("LOG"), 0);
    EXPECT_EQ(table.IsSwtchExist("log"), 1);
}

TEST(Swtch, PrefixCharactersCanBeChanged)
{
    ArgList args{"prog", "-DEMO", "+COMMLOG"};
    Table table(args);
    EXPECT_EQ(table.SetPrefixStr(""), 0);
    EXPECT_EQ(table.IsSwtchExist("demo"), 1);
    EXPECT_EQ(table.SetPrefixStr("+"), 1);
    EXPECT_EQ(table.IsSwtchExist("demo"), 0);
    EXPECT_EQ(table.IsSwtchExist("log"), 1);
}

TEST(Swtch, ParametersAreTheArgumentsWithoutPrefix)
{
    ArgList args{"prog", "a", "-x", "", "b"};
    const clSwtch table(args.argc(), args.argv());
    EXPECT_EQ(table.GetParamCount(), 4);
    EXPECT_STREQ(table.GetParam(0), "prog");
    EXPECT_STREQ(table.GetParam(1), "a");
    EXPECT_STREQ(table.GetParam(2), "");
    EXPECT_STREQ(table.GetParam(3), "b");
    EXPECT_EQ(table.GetParam(4), nullptr);
    EXPECT_EQ(table.GetParam(-1), nullptr);
}

TEST(Swtch, SearchStateKnowsItsPrefixCharacters)
{
    clSwtchIterInfo info(0, nullptr, 3, "/-");
    EXPECT_EQ(info.Contains('/'), 1);
    EXPECT_EQ(info.Contains('-'), 1);
    EXPECT_EQ(info.Contains('+'), 0);
    EXPECT_EQ(info.Contains('\0'), 0);
    EXPECT_EQ(info.ArgFound(), 0);
    EXPECT_EQ(info.GetIdNo(), 3);
    EXPECT_EQ(clSwtchStr("A", 1, strMatchCase).IsCase(), 1);
    EXPECT_EQ(clSwtchStr("A", 1, strIgnoreCase).IsCase(), 0);
    EXPECT_EQ(clSwtchStr().GetIdNo(), swtchNoId);
}

}  // namespace
