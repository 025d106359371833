// The Settings command of the main window: a device chosen in the dialog
// starts a new project, after the save question when the project changed.

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include "mainwin.h"
#include "sbasedlg.h"
#include "vxchpsel.h"
#include "vxsetdlg.h"

namespace {

// Runs f on the next modal dialog of class D once it is shown.
template <class D>
void OnNextModal(std::function<void(D&)> f)
{
    // The timer lives on the heap because this function returns before the dialog exists. The
    // dialog's own event loop then delivers the ticks, which is how f gets to run while the caller
    // is blocked in the modal call.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // Stopping before f runs matters: if f lets events through, another tick would run it
            // a second time. The timer is inside its own signal here, so it is deleted later and
            // not at once.
            timer->stop();
            timer->deleteLater();
            f(*d);
        }
    });
    timer->start(5);
}

// Chooses the device of the history's first entry and presses OK.
void ChooseFirstOfHistory(clSettingDlg& dlg)
{
    auto* filter = dlg.GetDevicesPage().findChild<QComboBox*>("ctl101");
    ASSERT_NE(filter, nullptr);
    filter->setCurrentIndex(0);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is sent by
    // hand.
    emit filter->activated(0);
    dlg.accept();
}

// Filters the device list for the text, selects its first device and
// double-clicks it, as a user chooses a device.
void ChooseFirstOfFilter(clSettingDlg& dlg, const QString& filter)
{
    dlg.GetDevicesPage().findChild<QComboBox*>("ctl101")->setEditText(filter);
    auto* devices = dlg.GetDevicesPage().findChild<QTreeWidget*>("ctl103");
    ASSERT_NE(devices, nullptr);
    ASSERT_GT(devices->topLevelItemCount(), 0);
    QTreeWidgetItem* first = devices->topLevelItem(0);
    devices->setCurrentItem(first);
    // No accept follows, so the double-click itself has to close the dialog; otherwise the click
    // that opened it would not return.
    emit devices->itemDoubleClicked(first, 0);
}

class SettingsCmd : public testing::Test {
protected:
    void SetUp() override
    {
        // Stored before any dialog opens, because ChooseFirstOfHistory relies on this entry being
        // at index 0.
        RegSetString("Device History", "Device#1", "INTEL 28F256");
        Win.Start();
        ASSERT_EQ(Win.Ctl<QLabel>(146)->text(), "27C16-25V (GENERIC)");
    }
    void ModifyThePage()
    {
        auto* start = Win.Dia->GetCurSpcDlg()->findChild<QLineEdit*>("ctl2068");
        // The focus goes into the field and then on to control 135, so the edit is completed the
        // way a user leaves a field. The final assert makes sure that the test really starts from
        // a changed page.
        start->setFocus();
        start->setText("10h");
        Win.Ctl(135)->setFocus();
        ASSERT_TRUE(Win.Dia->GetCurSpcDlg()->IsModified());
    }
    void ChooseDevice()
    {
        // The hook has to be set before the click, since the click does not return until the modal
        // dialog has closed.
        OnNextModal<clSettingDlg>(ChooseFirstOfHistory);
        QTest::mouseClick(Win.Ctl<QPushButton>(135), Qt::LeftButton);
    }

    void ChooseDevice(const QString& filter)
    {
        OnNextModal<clSettingDlg>([filter](clSettingDlg& dlg) { ChooseFirstOfFilter(dlg, filter); });
        QTest::mouseClick(Win.Ctl<QPushButton>(135), Qt::LeftButton);
    }

    MainWin Win{"vexawin", "-Demo"};
};

TEST_F(SettingsCmd, AnUnchangedProjectGivesWayWithoutAQuestion)
{
    ChooseDevice();
    EXPECT_TRUE(Win.Reports->Shown().empty());
    EXPECT_EQ(Win.Ctl<QLabel>(146)->text(), "28F256 (INTEL)");
    EXPECT_EQ(Win.Status(), "Ready");
    EXPECT_FALSE(Win.Dia->GetCurSpcDlg()->IsModified());
}

TEST_F(SettingsCmd, AChangedProjectIsKeptWhenTheQuestionIsCancelled)
{
    ModifyThePage();
    // The answer is laid down beforehand because the question comes up inside ChooseDevice, where
    // the test has no control.
    Win.Reports->Answer(resCancel);
    ChooseDevice();
    ASSERT_EQ(Win.Reports->Shown().size(), 1u);
    EXPECT_EQ(Win.Reports->Shown()[0].ErrNo, 16);
    EXPECT_EQ(Win.Reports->Shown()[0].Text, "Project has been changed. Save before selecting another device ?");
    EXPECT_EQ(Win.Ctl<QLabel>(146)->text(), "27C16-25V (GENERIC)");
    EXPECT_TRUE(Win.Dia->GetCurSpcDlg()->IsModified());
}

TEST_F(SettingsCmd, AChangedProjectGivesWayWhenNotSaved)
{
    ModifyThePage();
    Win.Reports->Answer(resNo);
    ChooseDevice();
    ASSERT_EQ(Win.Reports->Shown().size(), 1u);
    EXPECT_EQ(Win.Ctl<QLabel>(146)->text(), "28F256 (INTEL)");
}

TEST_F(SettingsCmd, DevicesChosenOneAfterTheOtherAskNothing)
{
    // The second pass starts from the project that the first one made, so a choice that left its
    // new project marked as changed would raise the question here.
    for (const char* filter : {"27C32", "28F256"}) {
        ChooseDevice(filter);
        EXPECT_TRUE(Win.Reports->Shown().empty()) << filter;
        // The label goes on after the device name, as in "28F256 (INTEL)", so just its beginning
        // is compared.
        EXPECT_TRUE(Win.Ctl<QLabel>(146)->text().startsWith(filter)) << filter;
        EXPECT_FALSE(Win.Dia->GetCurSpcDlg()->IsModified()) << filter;
    }
}

}  // namespace
