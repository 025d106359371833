// The Settings button of the main window: what the dialog chose, applied.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include "mainwin.h"
#include "modal.h"
#include "vxbuttons.h"
#include "vxchpsel.h"
#include "vxreg.h"
#include "vxsetdlg.h"

namespace {

// The search stays below the given parent because numbers repeat between pages: 101 is a combo box
// on the devices page and a button on the software page.
template <class W> W* Ctl(QWidget& parent, int id) { return parent.findChild<W*>(CtlName(id)); }

// Clicks Settings and runs action on the dialog, which the action closes.
void OnSettings(MainWin& win, std::function<void(clSettingDlg&)> action)
{
    bool seen = false;
    // Set up before the click, since the click returns only once the modal dialog has closed. The
    // action must therefore end in accept or reject.
    OnNextModal<clSettingDlg>([&](clSettingDlg& d) {
        seen = true;
        action(d);
    });
    QTest::mouseClick(win.Ctl<QPushButton>(ctlSettings), Qt::LeftButton);
    // Without this check a dialog that never opened would skip the action, and its expectations,
    // unnoticed.
    EXPECT_TRUE(seen);
}

void ChoosePort(clSettingDlg& d, const QString& text)
{
    auto* box = Ctl<QComboBox>(d.GetSoftwarePage(), 118);
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand.
    emit box->activated(index);
}

TEST(SettingsCommand, AChosenDeviceIsSetUpWithItsTabs)
{
    MainWin win{"vexawin", "-Demo"};
    win.Start();
    OnSettings(win, [](clSettingDlg& d) {
        EXPECT_EQ(d.GetTabs().currentIndex(), 0);
        QTest::keyClicks(Ctl<QComboBox>(d.GetDevicesPage(), 101), "INTEL 87C51FA");
        auto* devices = Ctl<QTreeWidget>(d.GetDevicesPage(), 103);
        // Typing the full name must narrow the list to one selected entry; the count is asserted
        // first because topLevelItem(0) is null in an empty list.
        ASSERT_EQ(devices->topLevelItemCount(), 1);
        ASSERT_TRUE(devices->topLevelItem(0)->isSelected());
        d.accept();
    });
    EXPECT_EQ(win.Dia->GetChipId(), 199);
    EXPECT_EQ(win.Ctl<QLabel>(ctlDevice)->text(), "87C51FA (INTEL)");
    QTabBar* tabs = win.Ctl<QTabBar>(ctlTabs);
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names << tabs->tabText(i);
    EXPECT_TRUE(names.contains("Data")) << names.join(", ").toStdString();
    EXPECT_GT(tabs->count(), 1);
    // The history keeps the maker first, while the label above puts it in brackets after the
    // device.
    EXPECT_EQ(RegGetString("Device History", "Device#1", ""), "INTEL 87C51FA");
    EXPECT_EQ(win.Status(), "Ready");
}

TEST(SettingsCommand, AChosenPortIsConnectedAtOnce)
{
    // No programmer on any port: each attempt fails quickly.
    for (int n = 1; n <= 4; ++n)
        qputenv(QStringLiteral("VEXA_COM%1").arg(n).toLatin1(), "/nonexistent/vexa-tty");
    MainWin win{"vexawin"};
    win.Start();
    // The search at start-up has already left reports, so the test looks for growth beyond this
    // count, not for a first report.
    const std::size_t before = win.CommReports->Shown().size();
    ASSERT_GE(before, 1u) << "the search at start-up found no programmer";
    OnSettings(win, [](clSettingDlg& d) {
        EXPECT_EQ(d.GetTabs().currentIndex(), 1) << "without a programmer only the port can be chosen";
        EXPECT_FALSE(d.GetDevicesPage().isEnabled());
        ChoosePort(d, "COM3");
        d.accept();
    });
    // The chosen port is kept even though nothing answered there; the protocol of -1 below shows
    // that no connection was made.
    EXPECT_EQ(win.Dia->GetComPort(), 3);
    EXPECT_GT(win.CommReports->Shown().size(), before) << "COM3 was tried and did not answer";
    EXPECT_EQ(win.Dia->GetComm().GetProtocol(), -1);
    // The environment belongs to the whole process, so the ports are released for the tests that
    // follow.
    for (int n = 1; n <= 4; ++n)
        qunsetenv(QStringLiteral("VEXA_COM%1").arg(n).toLatin1());
}

TEST(SettingsCommand, StyleAndAutomaticStepsAreTakenAndCancelTakesNothing)
{
    MainWin win{"vexawin", "-Demo"};
    win.Start();
    // Taken before the dialog opens, to compare with after the cancel.
    const AutoStepOpts steps = win.Dia->GetAutoSteps();
    OnSettings(win, [](clSettingDlg& d) {
        Ctl<QAbstractButton>(d.GetSoftwarePage(), 256)->setChecked(true);
        Ctl<QAbstractButton>(d.GetSoftwarePage(), 101)->setChecked(true);
        d.reject();
    });
    EXPECT_EQ(win.Dia->GetAutoSteps().erase, steps.erase);
    EXPECT_TRUE(win.Dia->GetFlyover());

    // The same two boxes are checked again, now with accept, so the different outcome comes from
    // the closing button alone.
    OnSettings(win, [](clSettingDlg& d) {
        Ctl<QAbstractButton>(d.GetSoftwarePage(), 256)->setChecked(true);
        Ctl<QAbstractButton>(d.GetSoftwarePage(), 101)->setChecked(true);
        d.accept();
    });
    EXPECT_EQ(win.Dia->GetAutoSteps().erase, 1);
    EXPECT_FALSE(win.Dia->GetFlyover());
    for (int id = ctlCancel; id <= ctlErase; ++id)
        EXPECT_FALSE(win.Ctl<clQZExplBttn>(id)->IsFlyover()) << id;
    EXPECT_EQ(win.Dia->GetComPort(), 0) << "the port box was not touched";
}

TEST(SettingsCommand, ASoundChosenIsPlayedForItsAction)
{
    MainWin win{"vexawin", "-Demo"};
    win.Start();
    OnSettings(win, [](clSettingDlg& d) {
        auto* sound = Ctl<QComboBox>(d.GetSoftwarePage(), 131);
        // The row is made current before the sound is picked, so that the choice goes to that
        // row's action.
        Ctl<QListWidget>(d.GetSoftwarePage(), 133)->setCurrentRow(1);
        sound->setCurrentIndex(1);
        emit sound->activated(1);
        d.accept();
    });
    // A short command range, so that the blank check is quick.
    auto* stop = win.Dia->GetCurSpcDlg()->findChild<QLineEdit*>("ctl2069");
    ASSERT_NE(stop, nullptr);
    stop->setFocus();
    stop->selectAll();
    QTest::keyClicks(stop, "9");
    // Tab moves the focus out of the field, which ends the edit before the blank check starts.
    QTest::keyClick(stop, Qt::Key_Tab);
    // Drops whatever was played so far, so the list compared below holds only the sounds of the
    // blank check.
    win.Sink->Calls.clear();
    QTest::mouseClick(win.Ctl<QPushButton>(ctlBlnkChk), Qt::LeftButton);
    QTRY_COMPARE(win.Status(), QStringLiteral("Ready"));
    // The whole list is compared, so a second sound would fail the test as surely as a missing
    // one.
    EXPECT_EQ(win.Sink->Calls, QStringList{"beep"}) << "Ready beeps";
}

}  // namespace
