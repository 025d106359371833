// The start-up and device set-up of the main window, and the questions of
// the address-range pages when an edit loses the focus.

#include <gtest/gtest.h>

#include <fstream>

#include <QLineEdit>

#include "mainwin.h"
#include "sbasedlg.h"
#include "vexabuff.h"
#include "vxreg.h"

namespace {

// Runs the main window in the demonstration mode and checks what it shows and reports after
// start-up, a change of device or an edit of an address. The address tests type into a page's
// edits and leave them with Tab, then read the edit, the buffer's command range and the questions
// recorded in Reports. The start-up tests store settings or pass switches before Start() and look
// at the outcome. Recorded questions pile up, so they are cleared before a step that counts them.
constexpr std::uint16_t kEprom2K = 1;
constexpr std::uint16_t kEeprom8K = 13;  // data in blocks of 64, and a user row at 1FC0h to 1FFFh

// Searches only the current page, so the wanted tab must be selected before the call. It uses
// EXPECT_NE because ASSERT_NE cannot be used in a function that returns a value.
QLineEdit* Edit(MainWin& win, int id)
{
    auto* edit = win.Dia->GetCurSpcDlg()->findChild<QLineEdit*>(CtlName(id));
    EXPECT_NE(edit, nullptr) << id;
    return edit;
}

// Types text into the edit and leaves it with Tab.
void TypeAndLeave(QLineEdit* edit, const char* text)
{
    // With everything selected, the typed text replaces the old contents instead of being added to
    // them. Losing the focus is what makes the page check the address, and a refused one brings
    // the focus back.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

TEST(AddressPage, EachQuestionOnLeavingAnEdit)
{
    MainWin win{"vexawin", "-Demo"};
    win.Start();
    win.Dia->SetChip(kEprom2K, true);
    QLineEdit* start = Edit(win, 2068);
    QLineEdit* stop = Edit(win, 2069);
    clVXHugeBuffer& buf = *win.Dia->GetSpcBuf(1);

    // Passing through an edit changes nothing.
    TypeAndLeave(start, "0");
    EXPECT_EQ(start->text(), "0000h");
    EXPECT_FALSE(win.Dia->GetCurSpcDlg()->IsModified());

    // 1: not a number; the text stays and the focus comes back.
    TypeAndLeave(start, "xyz");
    ASSERT_EQ(win.Reports->Shown().size(), 1u);
    EXPECT_EQ(win.Reports->Shown()[0].ErrNo, 1);
    EXPECT_EQ(win.Reports->Shown()[0].Text, "Invalid start address.\nPlease re-type the desired address.");
    EXPECT_EQ(start->text(), "xyz");
    EXPECT_TRUE(start->hasFocus());

    // 3 answered Cancel: nothing changes; answered Ok: the last address.
    win.Reports->ClearShown();
    // The answer must be ready before the edit is left, because the question is asked while the
    // Tab key is being handled. The second 9000h has no prepared answer and is taken as Ok, which
    // sets 07FFh, the last address of this 2K device.
    win.Reports->Answer(resCancel);
    TypeAndLeave(start, "9000h");
    ASSERT_EQ(win.Reports->Shown().size(), 1u);
    EXPECT_EQ(win.Reports->Shown()[0].ErrNo, 3);
    EXPECT_EQ(win.Reports->Shown()[0].ErrOpt, optOk | optCancel);
    EXPECT_EQ(start->text(), "9000h");
    EXPECT_EQ(buf.GetCmdStartAdrs().GetLinear(), 0u);
    win.Reports->ClearShown();
    TypeAndLeave(start, "9000h");
    EXPECT_EQ(start->text(), "07FFh");
    EXPECT_EQ(buf.GetCmdStartAdrs().GetLinear(), 0x7FFu);

    // 4: the stop edit's own text.
    win.Reports->ClearShown();
    TypeAndLeave(stop, "-1");
    ASSERT_EQ(win.Reports->Shown().size(), 1u);
    EXPECT_EQ(win.Reports->Shown()[0].ErrNo, 4);
    EXPECT_EQ(win.Reports->Shown()[0].Text, "Invalid stop address.\n.Please re-type the desired address.");
    EXPECT_TRUE(stop->hasFocus());

    // Valid addresses (the stop below the start moves the start): shown in
    // the page's form, and the fields follow.
    win.Reports->ClearShown();
    // The start still stands at 07FFh from the step above, so a stop of 1Fh lies below it and
    // pulls it down to 001Fh.
    TypeAndLeave(stop, "1Fh");
    EXPECT_EQ(start->text(), "001Fh");
    // Without the h the text is decimal, so 16 becomes 0010h.
    TypeAndLeave(start, "16");
    EXPECT_TRUE(win.Reports->Shown().empty());
    EXPECT_EQ(start->text(), "0010h");
    EXPECT_EQ(buf.GetCmdStopAdrs().GetLinear(), 0x1Fu);
    // The range 10h to 1Fh holds 16 bytes of FFh, and 16 * 255 = 4080 = 0FF0h.
    EXPECT_EQ(win.Ctl<QLabel>(148)->text(), "0FF0h") << "16 erased bytes";
    EXPECT_TRUE(win.Dia->GetCurSpcDlg()->IsModified());
}

TEST(AddressPage, UnderflowOnAnAreaAboveZero)
{
    MainWin win{"vexawin", "-Demo"};
    win.Start();
    win.Dia->SetChip(kEeprom8K, true);
    QTabBar* tabs = win.Ctl<QTabBar>(145);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "All");
    win.SelectTab(tabs->tabText(2));
    QLineEdit* start = Edit(win, 5140);
    // The user row begins at 1FC0h, so 0 lies below the area, and accepting the default puts the
    // start back on its first address.
    TypeAndLeave(start, "0");
    ASSERT_EQ(win.Reports->Shown().size(), 1u);
    EXPECT_EQ(win.Reports->Shown()[0].ErrNo, 2);
    EXPECT_EQ(win.Reports->Shown()[0].Text, "Address underflow.\nSet address to default ?");
    EXPECT_EQ(start->text(), "1FC0h");
}

TEST(StartUp, AMutedProgramStartsSilent)
{
    MainWin win{"vexawin", "-Demo"};
    RegSetDword("Actions Sounds", "Mute", 1);
    RegSetString("Actions Sounds", "Startup", "1,");
    win.Start();
    // Sounds records what the program asks for and Sink what is really played, so muting shows
    // only in the second.
    EXPECT_EQ(win.Sounds, std::vector<int>{17}) << "asked for";
    EXPECT_TRUE(win.Sink->Calls.isEmpty()) << "but not heard";
}

TEST(StartUp, TheStartupSoundPlaysWhenNotMuted)
{
    MainWin win{"vexawin", "-Demo"};
    RegSetString("Actions Sounds", "Startup", "1,");
    win.Start();
    EXPECT_EQ(win.Sink->Calls, QStringList{"beep"});
}

TEST(StartUp, TheDemoSwitchKeepsTheStoredPort)
{
    MainWin win{"vexawin", "-Demo"};
    RegSetDword("Hardware", "comPort", 0);
    win.Start();
    EXPECT_EQ(win.Dia->GetComPort(), 0) << "the search in the demonstration mode finds no port";
}

TEST(StartUp, APSwitchWithAnAbsolutePathLoadsThatProject)
{
    ScratchDir elsewhere("vexa-prj-elsewhere");
    const std::string project = (elsewhere.Get() / "two.vxf").string();
    {
        // The first window lives in its own scope and is gone before the second is built, so the
        // second can learn the device only from the project file.
        MainWin first{"vexawin", "-Demo"};
        first.Start();
        first.Dia->SetChip(kEeprom8K, true);
        first.Dia->TransferSpcOpt(0);
        ASSERT_EQ(first.Dia->Save(project.c_str()), 1);
    }
    // Kept in a variable declared before win, because win is given only a pointer into this text.
    const std::string arg = "-P:" + project;
    MainWin win{"vexawin", "-Demo", arg.c_str()};
    win.Start();
    EXPECT_EQ(win.Ctl<QLabel>(146)->text().left(8), "AT28C64B");
    EXPECT_EQ(win.Ctl<QLabel>(149)->text(), QString::fromStdString(project));
    // Loading the project also moves the working directory to the project's folder.
    EXPECT_EQ(QDir::currentPath(), QString::fromStdString(elsewhere.Get().string()));
}

TEST(DeviceSetUp, NotEnoughMemoryChangesNothing)
{
    // 300000 KB is more than a buffer may hold.
    MainWin win{"vexawin", "-Demo", "-Size:300000"};
    win.Start();
    EXPECT_EQ(win.Ctl<QLabel>(146)->text(), "") << "device 1 could not be set up either";
    // Removes what Start() reported, so that the one report expected below belongs to SetChip.
    win.Reports->ClearShown();
    const QString before = win.Ctl<QLabel>(146)->text();
    win.Dia->SetChip(kEeprom8K, true);
    ASSERT_EQ(win.Reports->Shown().size(), 1u);
    EXPECT_EQ(win.Reports->Shown()[0].ErrNo, 8);
    EXPECT_EQ(win.Reports->Shown()[0].Text, "There is not enough memory for the selected device. ");
    EXPECT_EQ(win.Ctl<QLabel>(146)->text(), before);
    EXPECT_EQ(win.Ctl<QTabBar>(145)->count(), 0);
    EXPECT_EQ(win.Dia->GetSpcBuf(4)->GetLength(), 1u) << "no space was resized";
}

}  // namespace
