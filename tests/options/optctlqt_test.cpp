#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include <string>

#include "opttest.h"
#include "optctlqt.h"

namespace {

TEST(QtControls, CheckStatesMapExplicitly)
{
    QCheckBox box;
    clQtCheckBox control(&box, 0x9E);
    int clicks = 0;
    QObject::connect(&box, &QCheckBox::clicked, [&clicks] { ++clicks; });
    const struct {
        std::uint16_t stored;
        Qt::CheckState shown;
        std::uint16_t back;
    } cases[] = {{0, Qt::Unchecked, 0}, {1, Qt::Checked, 1}, {2, Qt::PartiallyChecked, 2}, {7, Qt::Checked, 1}};
    for (const auto& c : cases) {
        control.SetCheck(c.stored);
        EXPECT_EQ(box.checkState(), c.shown) << c.stored;
        EXPECT_EQ(control.GetCheck(), c.back) << c.stored;
    }
    EXPECT_TRUE(box.isTristate()) << "a grayed state makes the box tristate";
    EXPECT_EQ(clicks, 0) << "setting a state is no click";
}

TEST(QtControls, AGrayedOptionThroughItsCheckBox)
{
    QCheckBox box;
    clQtCheckBox control(&box, 0xC14);
    TestOpt<std::uint16_t> option(0xC14, 0);
    box.setTristate(true);
    box.setCheckState(Qt::PartiallyChecked);
    option.Transfer(0, control);
    EXPECT_EQ(option.GetValue(), kCheckGrayed);
    box.setCheckState(Qt::Checked);
    option.Transfer(1, control);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
}

TEST(QtControls, RadioButtons)
{
    QWidget parent;
    auto* one = new QRadioButton(&parent);
    auto* two = new QRadioButton(&parent);
    clQtRadioButton first(one, 1);
    clQtRadioButton second(two, 2);
    first.SetCheck(1);
    EXPECT_EQ(first.GetCheck(), 1);
    second.SetCheck(2);
    EXPECT_EQ(second.GetCheck(), 1);
    EXPECT_EQ(first.GetCheck(), 0) << "the set stays exclusive";
    second.SetCheck(0);
    EXPECT_EQ(second.GetCheck(), 0);
    EXPECT_TRUE(two->autoExclusive());
}

TEST(QtControls, LineEditsAndTheirLimit)
{
    QLineEdit edit;
    clQtLineEdit control(&edit, 0x814, 20);
    EXPECT_EQ(edit.maxLength(), 19);
    TestOpt<std::string> option(0x814, 0, "0000h");
    option.Transfer(1, control);
    EXPECT_EQ(edit.text(), "0000h");
    edit.setText(QString::fromUtf8("12\u00e9"));
    option.Transfer(0, control);
    EXPECT_EQ(option.GetValue(), "12\xC3\xA9");
    QLineEdit unlimited;
    clQtLineEdit free(&unlimited, 1);
    EXPECT_EQ(unlimited.maxLength(), QLineEdit().maxLength());
}

TEST(QtControls, ComboBoxes)
{
    QComboBox fixed;
    fixed.addItems({"Scan", "COM1"});
    clQtComboBox choice(&fixed, 5);
    choice.SetText("COM1");
    EXPECT_EQ(fixed.currentIndex(), 1);
    EXPECT_EQ(choice.GetText(), "COM1");
    choice.SetText("COM9");
    EXPECT_EQ(fixed.currentIndex(), -1);
    QComboBox editable;
    editable.setEditable(true);
    clQtComboBox typed(&editable, 6);
    typed.SetText("any text");
    EXPECT_EQ(typed.GetText(), "any text");
}

TEST(QtControls, TextsAreBytes)
{
    const std::string utf8 = "\xC3\xA4\xE2\x82\xAC";  // a-umlaut, euro
    EXPECT_EQ(OptTextToQt(utf8), QString::fromUtf8("\u00e4\u20ac"));
    EXPECT_EQ(OptTextFromQt(OptTextToQt(utf8)), utf8);
    const std::string withMark = "\xEF\xBB\xBFx";
    EXPECT_EQ(OptTextFromQt(OptTextToQt(withMark)), withMark);
    // Bytes that are no UTF-8 are Latin-1, as older files hold them.
    EXPECT_EQ(OptTextToQt("\xE4\xF6"), QString::fromUtf8("\u00e4\u00f6"));
    EXPECT_EQ(OptTextToQt(std::string("a\0b", 3)).size(), 3);
    const std::string path = "/tmp/d\xC3\xA4t/a.hex";
    EXPECT_EQ(OptPathFromQt(OptPathToQt(path)), path);
}

}  // namespace
