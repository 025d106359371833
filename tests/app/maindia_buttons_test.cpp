/*
 * Runs the program in demonstration mode and checks its main buttons: their classes, their flyover
 * style and their arrow-key order. Start builds the application and returns its main dialog, in
 * which Ctl finds a button by its control number. The loops count through the button ids, so these
 * must stay consecutive.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "maindia.h"
#include "settingsdir.h"
#include "testsupport/arglist.h"
#include "vxapp.h"
#include "vxbuttons.h"
#include "vxframe.h"
#include "vxreg.h"

namespace {

// The main dialog's buttons as the program starts it, in demonstration so
// that nothing asks the user.
class MainButtons : public testing::Test {
protected:
    MainDia* Start()
    {
        // No tip of the day at start-up.
        RegSetDword("Settings", "Tip Mode", 0);
        App = std::make_unique<vexaApp>();
        App->SetSplashMinMs(0);
        // The tip of the day is a dialog of its own: not in these tests.
        RegSetDword("Settings", "Tip Mode", 0);
        return App->InitMainWindow(Args.argc(), Args.argv()).GetClient();
    }
    template <class W> static W* Ctl(MainDia& dia, int id) { return dia.findChild<W*>(CtlName(id)); }

    SettingsDir Settings;
    ArgList Args{"vexawin", "-Demo"};
    // Declared last and so destroyed first, while Settings and Args still exist.
    std::unique_ptr<vexaApp> App;
};

TEST_F(MainButtons, TheOperationButtonsAreAGroupAndCancelFliesOver)
{
    MainDia* dia = Start();
    for (int id = ctlSettings; id <= ctlErase; ++id)
        EXPECT_NE(Ctl<clGroupButton>(*dia, id), nullptr) << id;
    ASSERT_NE(Ctl<clQZExplBttn>(*dia, ctlCancel), nullptr);
    // Cancel is found as clQZExplBttn but not as clGroupButton, so it stays outside the group.
    EXPECT_EQ(Ctl<clGroupButton>(*dia, ctlCancel), nullptr);
    EXPECT_EQ(Ctl<clQZExplBttn>(*dia, ctlProgram)->text(), "&Program");
}

TEST_F(MainButtons, TheStyleComesFromTheSettingsAndCanBeChanged)
{
    EXPECT_TRUE(Start()->GetFlyover());
    RegSetDword("Settings", "Flyover Buttons", 0);
    // The changed setting is seen through a second start, which replaces App; the dialog must be
    // fetched again.
    MainDia* dia = Start();
    EXPECT_EQ(dia->GetFlyover(), 0);
    for (int id = ctlCancel; id <= ctlErase; ++id)
        EXPECT_FALSE(Ctl<clQZExplBttn>(*dia, id)->IsFlyover()) << id;
    dia->SetFlyover(true);
    for (int id = ctlCancel; id <= ctlErase; ++id)
        EXPECT_TRUE(Ctl<clQZExplBttn>(*dia, id)->IsFlyover()) << id;
}

TEST_F(MainButtons, ArrowKeysWalkTheTwoColumns)
{
    MainDia* dia = Start();
    QWidget* frame = dia->window();
    frame->show();
    QApplication::setActiveWindow(frame);
    // Qt gives keyboard focus only within the active window, so the steps must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    struct Step {
        int From;
        Qt::Key Key;
        int To;
    };
    // Each step sets its own starting button. Where From equals To, as with Right on ctlMemory,
    // the focus must stay at the column's edge.
    const Step steps[] = {
        {ctlSettings, Qt::Key_Down, ctlOpen}, {ctlOpen, Qt::Key_Right, ctlSave}, {ctlSave, Qt::Key_Up, ctlMemory},
        {ctlMemory, Qt::Key_Right, ctlMemory}, {ctlBlnkChk, Qt::Key_Right, ctlErase},
        {ctlErase, Qt::Key_Left, ctlBlnkChk}, {ctlBlnkChk, Qt::Key_Down, ctlBlnkChk},
        {ctlVerify, Qt::Key_Down, ctlErase},
    };
    for (const Step& s : steps) {
        QWidget* from = Ctl<QWidget>(*dia, s.From);
        // A disabled widget cannot take focus, so both ends are enabled whatever state the program
        // left them in.
        from->setEnabled(true);
        Ctl<QWidget>(*dia, s.To)->setEnabled(true);
        from->setFocus();
        QTest::keyClick(from, s.Key);
        EXPECT_EQ(QApplication::focusWidget(), Ctl<QWidget>(*dia, s.To)) << s.From << " key " << s.Key;
    }
}

}  // namespace
