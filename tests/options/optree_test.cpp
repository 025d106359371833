#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "clexpt.h"
#include "grpvexa.h"
#include "opttest.h"
#include "srvvexa.h"

namespace {

using Number = TestOpt<std::uint16_t>;
using Text = TestOpt<std::string>;

clID<clVXOptIDType> Opt(std::uint32_t id) { return clID<clVXOptIDType>(id); }

// One server, one group of three options: two of them share the id 0x20.
class OptionTree : public ::testing::Test {
protected:
    OptionTree()
    {
        group = server.Add(std::make_unique<TBscOptGrp>(TResId{2u}));
        first = group->Add(std::make_unique<Number>(0x20, 0, 1, &deaths));
        twin = group->Add(std::make_unique<Number>(0x20, 0, 2, &deaths));
        text = group->Add(std::make_unique<Text>(0x21, 0, "t", &deaths));
    }

    int deaths = 0;
    TBscOptServer server{"Vexa.W32"};
    TBscOptGrp* group;
    Number* first;
    Number* twin;
    Text* text;
};

TEST_F(OptionTree, AnIdThatNoNodeHolds)
{
    EXPECT_FALSE(server.IsIdExist(Opt(0x99)));
    EXPECT_TRUE(server.IsValid(Opt(0x99)));
    Number carrier(0x99, 0, 55);
    server.GetData(Opt(0x99), carrier);
    EXPECT_EQ(carrier.GetValue(), 55);
    server.SetData(Opt(0x99), carrier);
    server.SetDefault(Opt(0x99));
    server.SwitchOff(Opt(0x99));
    EXPECT_EQ(first->GetValue(), 1);
    EXPECT_TRUE(first->IsOn());
}

TEST_F(OptionTree, TwoOptionsOfOneId)
{
    // Validity and reading take the first; the rest reach both.
    first->Valid = false;
    EXPECT_FALSE(server.IsValid(Opt(0x20)));
    first->Valid = true;
    twin->Valid = false;
    EXPECT_TRUE(server.IsValid(Opt(0x20)));
    EXPECT_FALSE(server.IsValid()) << "the whole tree asks every option";

    std::istringstream record(LE(2, 4) + LE(9, 2) + LE(0, 2));
    server.ReadRecord(record, Opt(0x20));
    EXPECT_EQ(first->GetValue(), 9);
    EXPECT_EQ(twin->GetValue(), 2);

    Number carrier(0x20, 0, 5);
    server.SetData(Opt(0x20), carrier);
    EXPECT_EQ(first->GetValue(), 5);
    EXPECT_EQ(twin->GetValue(), 5);
    twin->GetValue() = 6;
    server.GetData(Opt(0x20), carrier);
    EXPECT_EQ(carrier.GetValue(), 6) << "the last copy wins";
    server.SetDefault(Opt(0x20));
    EXPECT_EQ(first->GetValue(), 1);
    EXPECT_EQ(twin->GetValue(), 2);
    server.SwitchOff(Opt(0x20));
    EXPECT_TRUE(first->IsOff());
    EXPECT_TRUE(twin->IsOff());
}

TEST_F(OptionTree, SwitchedOffNodes)
{
    // An off option: reached by SwitchOn and ReadRecord only.
    server.SwitchOff(Opt(0x21));
    Text carrier(0x21, 0, "carrier");
    server.GetData(Opt(0x21), carrier);
    EXPECT_EQ(carrier.GetValue(), "carrier");
    server.SetData(Opt(0x21), carrier);
    EXPECT_EQ(text->GetValue(), "t");
    text->Valid = false;
    EXPECT_TRUE(server.IsValid(Opt(0x21)));
    EXPECT_TRUE(server.IsValid());
    text->Valid = true;
    std::istringstream record(LE(2, 4) + std::string("r\0", 2) + LE(0, 2));
    server.ReadRecord(record, Opt(0x21));
    EXPECT_EQ(text->GetValue(), "r") << "a record is read whatever the option's switch";
    // The group's defaults reach off options too.
    server.SetDefault();
    EXPECT_EQ(text->GetValue(), "t");
    server.SwitchOn(Opt(0x21));
    EXPECT_TRUE(text->IsOn());

    // An off group: nothing by id reaches its options, but they are found.
    const clID<clVXGrpIDType> name(TResId{2u});
    server.SwitchOff(name);
    EXPECT_TRUE(first->IsOff()) << "switching a group switches its subtree";
    first->SwitchOn();
    server.SwitchOff(Opt(0x20));
    EXPECT_TRUE(first->IsOn());
    server.SwitchOn(Opt(0x21));
    EXPECT_TRUE(text->IsOff());
    EXPECT_TRUE(server.IsIdExist(Opt(0x21)));
    EXPECT_TRUE(server.IsValid(Opt(0x21)));
    std::ostringstream out;
    server.Save(out);
    EXPECT_EQ(out.str(), "") << "an off group saves nothing";
    // Nothing is added to an off group, and a later SwitchOn does not add it.
    EXPECT_EQ(group->Add(std::make_unique<Number>(0x30, 0, 0, &deaths)), nullptr);
    EXPECT_EQ(deaths, 1);
    server.SwitchOn(name);
    EXPECT_FALSE(server.IsIdExist(Opt(0x30)));
}

TEST_F(OptionTree, DestroyingTheServerDestroysEveryOption)
{
    {
        TBscOptServer other("x");
        other.Add(std::make_unique<TBscOptGrp>(TResId{"a"}))->Add(std::make_unique<Number>(1, 0, 0, &deaths));
    }
    EXPECT_EQ(deaths, 1);
}

TEST_F(OptionTree, IdsOnFile)
{
    std::ostringstream out;
    Opt(0x10081).Write(out);
    EXPECT_EQ(out.str(), LE(0x81, 2));
    clID<clVXOptIDType> back(0);
    std::istringstream in(out.str());
    back.Read(in);
    EXPECT_EQ(back.Get(), 0x81u);
    EXPECT_FALSE(Opt(0x81).IsEqual(Opt(0x10081)));
    EXPECT_FALSE(Opt(2).IsEqual(clID<clVXGrpIDType>(TResId{2u})));
    EXPECT_TRUE(clID<clVXGrpIDType>(TResId{"a"}).IsEqual(clID<clVXGrpIDType>(TResId{"a"})));
    EXPECT_FALSE(clID<clVXGrpIDType>(TResId{"a"}).IsEqual(clID<clVXGrpIDType>(TResId{"b"})));
}

TEST_F(OptionTree, SavePassOfALeaf)
{
    const struct {
        std::uint16_t current;
        bool writes;
        std::uint16_t next;
    } cases[] = {{10, false, 10}, {30, true, 30}, {65535, false, 30}};
    Number leaf(0x82, 30, 1);
    for (const auto& c : cases) {
        std::ostringstream out;
        clPriority next;
        leaf.SavePass(out, clPriority(c.current), next);
        EXPECT_EQ(out.str(), c.writes ? Record(0x82, LE(1, 2)) : "") << c.current;
        EXPECT_EQ(next.Get(), c.next) << c.current;
    }
    // The whole tree answers the highest priority below the current one.
    TBscOptServer tree("x");
    tree.Add(std::make_unique<TBscOptGrp>(TResId{1u}))->Add(std::make_unique<Number>(1, 0, 0));
    clPriority next;
    std::ostringstream out;
    tree.SavePass(out, clPriority(65535), next);
    EXPECT_EQ(next.Get(), 0);
    EXPECT_EQ(out.str(), "");
}

TEST_F(OptionTree, TransferToControls)
{
    FakeControl box(0x20, CtlKind::CheckState);
    EXPECT_EQ(server.Transfer(1, box), 0u);
    EXPECT_EQ(box.Check, 1) << "only the first option of the id transfers";
    box.Check = kCheckGrayed;
    server.Transfer(0, box);
    EXPECT_EQ(first->GetValue(), kCheckGrayed);
    EXPECT_EQ(twin->GetValue(), 2);
    // A value the option refuses is dropped; other directions do nothing.
    first->Valid = false;
    box.Check = 0;
    server.Transfer(0, box);
    EXPECT_EQ(first->GetValue(), kCheckGrayed);
    first->Valid = true;
    server.Transfer(2, box);
    EXPECT_EQ(first->GetValue(), kCheckGrayed);

    FakeControl edit(0x21, CtlKind::Text);
    server.Transfer(1, edit);
    EXPECT_EQ(edit.Text, "t");
    edit.Text = std::string("ab\0cd", 5);
    server.Transfer(0, edit);
    EXPECT_EQ(text->GetValue(), "ab") << "a text ends at its first 0 byte";
    edit.Text.clear();
    server.Transfer(0, edit);
    EXPECT_EQ(text->GetValue(), "");

    // A control of another kind than the option's value moves nothing.
    FakeControl wrong(0x21, CtlKind::CheckState);
    wrong.Check = 1;
    server.Transfer(0, wrong);
    EXPECT_EQ(text->GetValue(), "");
    FakeControl nobody(0x99, CtlKind::Text);
    EXPECT_EQ(server.Transfer(1, nobody), 0u);
    server.SwitchOff(Opt(0x20));
    box.Check = 0;
    server.Transfer(0, box);
    EXPECT_EQ(first->GetValue(), kCheckGrayed) << "an off option takes no value from its control";
}

TEST_F(OptionTree, CopyDataBetweenValueTypes)
{
    Text other(0x40, 0, "other");
    Number number(0x41, 0, 3);
    text->CopyData(other, *text);
    EXPECT_EQ(other.GetValue(), "t");
    text->CopyData(*text, number);
    EXPECT_EQ(text->GetValue(), "t");
    number.CopyData(*text, number);
    EXPECT_EQ(text->GetValue(), "t");
    TestOpt<std::uint8_t> byte(0x42, 0, 1);
    byte.CopyData(byte, number);
    EXPECT_EQ(byte.GetValue(), 1);
}

}  // namespace
