/*
 * Drives the settings dialog and its three pages (devices, software options, about) through their
 * real widgets, and checks what the dialog answers and stores. A test prepares the fixture's
 * communication object, builds a dialog on it, works the controls found by id, then accepts or
 * rejects and reads the getters, the sound actions or the stored settings. The connection has to
 * be made before the dialog, because it decides which page opens, what is enabled and what the
 * about page lists. Sounds and help go to recorders that the tests compare. The last tests cover
 * the text forms of versions and sound settings without a window.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSplitter>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "clverinfo.h"
#include "modal.h"
#include "recsinks.h"
#include "settingsdir.h"
#include "testsupport/arglist.h"
#include "vxabout.h"
#include "vxchpsel.h"
#include "vxcommex.h"
#include "vxcommld.h"
#include "vxreg.h"
#include "vxsetdlg.h"
#include "vxsndact.h"
#include "dbase32.h"
#include "vxcomm.h"

namespace {

// The demonstration protocol standing in for the programmer: it records the
// frequencies it is given and can fail the programmer's version query.
class StandIn : public clVXCommLLD {
public:
    StandIn(clCommSwtch* s, clDataBase* d, std::vector<std::string>& freqs, bool failVersions)
        : clVXCommLLD(s, d), Freqs(freqs), FailVersions(failVersions)
    {
    }
    void GetVXVer(std::vector<clVerInfo>& list) override
    {
        // Thrown before anything is added, so the caller sees a failed query and an empty list.
        if (FailVersions)
            VX_THROW(clVXCommExpt());
        // Two entries for the two printed forms: this one reads 2.07, and the next, with a letter,
        // reads 1.00.b.3.
        list.emplace_back("VX-1", 2, 7, 0, 0);
        list.emplace_back("Boot", 1, 0, 'b', 3);
    }
    void SetFrequency(const char* text) override { Freqs.emplace_back(text); }

    // Refers to the fixture's list, so a test can read the frequencies although the protocol
    // object belongs to the communication object.
    std::vector<std::string>& Freqs;
    bool FailVersions;
};

// Press, release, double-click and release, straight to the widget.
void DoubleClick(QWidget* w, QPoint at)
{
    const QPointF local(at);
    const QPointF global(w->mapToGlobal(at));
    // The second value is the state of the buttons after the event, which is why both releases
    // carry no button.
    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                       std::pair{QEvent::MouseButtonRelease, Qt::NoButton},
                                       std::pair{QEvent::MouseButtonDblClick, Qt::LeftButton},
                                       std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
        QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        // Delivered at once, so the event can live on the stack.
        QApplication::sendEvent(w, &event);
    }
}

// The program's database and a communication object on the switches of a test.
class Settings : public testing::Test {
protected:
    // Replaces the communication object by a new one with these switches. Protocol factory and
    // connection belong to the old object, so a test must call ConnectStandIn again afterwards.
    void MakeComm(std::initializer_list<const char*> args)
    {
        // The old object goes first, because it was built on the argument list replaced in the
        // next line.
        Comm.reset();
        Args = std::make_unique<ArgList>(args);
        Comm = std::make_unique<clVXComm>(Args->argc(), Args->argv(), Db);
        // Worked out again for each object, since MakeDialog hands it to the dialog to decide
        // whether there is a frequency field.
        Freq = false;
        for (const char* a : args)
            Freq = Freq || std::string(a) == "-FREQ";
    }
    // Connected as if a programmer answered.
    void ConnectStandIn(bool failVersions = false)
    {
        (*Comm).SetProtocolFactory(
            [this, failVersions](int p, clVXComm* owner, clCommSwtch* s, clDataBase* d) -> std::unique_ptr<clVXCommLL> {
                // Only protocol 1 is replaced; other numbers get the program's own protocol.
                if (p == 1)
                    return std::make_unique<StandIn>(s, d, Freqs, failVersions);
                return CreateProtocol(p, owner, s, d);
            });
        (*Comm).IntrConnect(VX_PORT_CFG{1, 1, 1});
        ASSERT_EQ((*Comm).GetProtocol(), 1);
    }
    // The dialog works on the fixture's database, connection, actions and recorders, so Comm must
    // exist and be connected as the test wants before this call.
    std::unique_ptr<clSettingDlg> MakeDialog(const clSoftOptions& options = clSoftOptions{})
    {
        return std::make_unique<clSettingDlg>(nullptr, Db, *Comm, Actions, options, Freq, Sink, &Help);
    }
    // Finds a control by its object name, "ctl" and the id, together with its class. Both are
    // needed: on the devices page id 103 is a tree and also a label. Ids repeat between pages too,
    // so the page is passed as the parent. The result is null when there is no such control.
    template <class W> static W* Ctl(QWidget& parent, int id)
    {
        return parent.findChild<W*>(QStringLiteral("ctl%1").arg(id));
    }
    static QStringList Items(QTreeWidget& list, int column = 0)
    {
        QStringList items;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            items << list.topLevelItem(i)->text(column);
        return items;
    }
    static QStringList Items(QComboBox& box)
    {
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        return items;
    }

    void SetUp() override
    {
        // The frequency text outlives a dialog, so it is emptied to keep one test from changing
        // the next.
        clVxSndDlg::HeldFreqText().clear();
        MakeComm({"vexawin"});
    }

    // First member, so it is set up before the others and goes after them.
    SettingsDir Store;
    std::unique_ptr<ArgList> Args;
    clDataBase Db{GetDLLDBaseInstance()};
    // Declared after Args and Db, which it is built on, so that it is destroyed before them.
    std::unique_ptr<clVXComm> Comm;
    bool Freq = false;
    std::vector<clSndActInfo> Actions = DefaultSoundActions();
    std::vector<std::string> Freqs;
    RecordingSoundSink Sink;
    RecordingHelpService Help;
};

TEST_F(Settings, OpensOnTheDevicesWithoutConnectionAndShowsOnePageAtATime)
{
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->windowTitle(), "Settings");
    QTabWidget& tabs = dialog->GetTabs();
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(0), "&Devices");
    EXPECT_EQ(tabs.tabText(1), "&Software Options");
    EXPECT_EQ(tabs.tabText(2), "&About");
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_TRUE(dialog->GetDevicesPage().isEnabled());
    // Pages count as visible only once the dialog itself is shown.
    dialog->show();
    for (int i = 0; i < 3; ++i) {
        tabs.setCurrentIndex(i);
        // Checks all three pages for each tab, so a page that stays visible behind the current one
        // is found.
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(tabs.widget(j)->isVisible(), i == j) << "tab " << i << " page " << j;
    }
}

TEST_F(Settings, DemonstrationForcedOrConnectedOpensOnTheDevices)
{
    // The same port settings as in the test without an answer, but the switch keeps the devices
    // page in use.
    MakeComm({"vexawin", "-Demo"});
    (*Comm).IntrConnect(VX_PORT_CFG{0, 0, -1});
    EXPECT_EQ(MakeDialog()->GetTabs().currentIndex(), 0);
    MakeComm({"vexawin"});
    ConnectStandIn();
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->GetTabs().currentIndex(), 0);
    EXPECT_TRUE(dialog->GetDevicesPage().isEnabled());
}

TEST_F(Settings, WithoutAnswerFromTheProgrammerOnlyThePortCanBeChosen)
{
    (*Comm).IntrConnect(VX_PORT_CFG{0, 0, -1});
    auto dialog = MakeDialog();
    EXPECT_FALSE(dialog->GetDevicesPage().isEnabled());
    // With the devices page disabled the dialog opens on the software options instead.
    EXPECT_EQ(dialog->GetTabs().currentIndex(), 1);
    dialog->show();
    // Keyboard focus is reported only for the active window, so the test activates the dialog and
    // waits.
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_EQ(QApplication::focusWidget(), Ctl<QComboBox>(dialog->GetSoftwarePage(), 118));
}

TEST_F(Settings, TypingAFilterListsTheMatchingVendorsAndDevices)
{
    auto dialog = MakeDialog();
    clChpSelDlg& page = dialog->GetDevicesPage();
    auto* vendors = Ctl<QTreeWidget>(page, 102);
    auto* devices = Ctl<QTreeWidget>(page, 103);
    auto* info = Ctl<QLabel>(page, 103);
    // The tree and the label share id 103 and are told apart by their class.
    ASSERT_TRUE(vendors && devices && info);
    EXPECT_EQ(vendors->topLevelItem(0)->text(0), "all devices");
    EXPECT_TRUE(vendors->topLevelItem(0)->isSelected());
    // "all devices" is selected but no device is, so the label shows the counters instead of a
    // device.
    EXPECT_TRUE(devices->selectedItems().isEmpty());
    EXPECT_TRUE(info->text().startsWith("Total Devices: "));

    // Real key presses, so the lists must follow the typing without Enter.
    QTest::keyClicks(Ctl<QComboBox>(page, 101), "51F");
    EXPECT_EQ(Items(*vendors), (QStringList{"all devices", "AMD", "INTEL", "PHILIPS"}));
    EXPECT_EQ(devices->topLevelItemCount(), 11);
    for (const QString& name : Items(*devices))
        EXPECT_TRUE(name.startsWith("87") && name.contains("51F")) << name.toStdString();
    EXPECT_EQ(info->text(), "Total Devices: " + QString::number(page.GetSplitter().GetFilter().GetDevices().size()) +
                                "\nTotal Filtered Devices: 11\nTotal Vendor Filtered Device: 11\n"
                                "Filtered Group devices: 11");

    // Third entry of the filtered list above, which is INTEL.
    vendors->setCurrentItem(vendors->topLevelItem(2));
    EXPECT_EQ(Items(*devices), (QStringList{"87C51FA", "87L51FA", "87C51FB", "87L51FB", "87C51FC"}));
    EXPECT_EQ(devices->topLevelItem(0)->text(1), "AD87C51D/P/Q");
    devices->setCurrentItem(devices->topLevelItem(0));
    EXPECT_TRUE(info->text().startsWith("Device: 87C51FA\nVendor: INTEL\nType: uC\n"));
    // Without a selected device the label goes back to the counters.
    devices->clearSelection();
    EXPECT_TRUE(info->text().startsWith("Total Devices: "));

    // The keys go to the box without clearing it first. When nothing matches, both lists are empty
    // and the counters are zero except for the total.
    QTest::keyClicks(Ctl<QComboBox>(page, 101), "QQ");
    EXPECT_EQ(vendors->topLevelItemCount(), 0);
    EXPECT_EQ(devices->topLevelItemCount(), 0);
    EXPECT_TRUE(info->text().endsWith("Total Filtered Devices: 0\nTotal Vendor Filtered Device: 0\n"
                                      "Filtered Group devices: 0"));
}

// The page opens on the device in use, selected and in view among all
// devices, with the focus in the filter, so that typing filters at once.
// The Name column holds the longest name.
TEST_F(Settings, TheDevicesPageOpensOnTheDeviceInUseWithTheFocusInTheFilter)
{
    auto dialog = MakeDialog();
    clChpSelDlg& page = dialog->GetDevicesPage();
    auto* devices = Ctl<QTreeWidget>(page, 103);
    const auto& all = page.GetSplitter().GetFilter().GetDevices();
    // Enough devices that the last one is expected outside the first rows, which gives the check
    // for "in view" below its meaning.
    ASSERT_GT(all.size(), 20u);
    const clDeviceFilter::Device& last = all.back();
    // Called before the dialog is shown, so the list has to be scrolled correctly when it first
    // appears.
    dialog->ShowDevice(last.Code);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    ASSERT_EQ(devices->selectedItems().size(), 1);
    QTreeWidgetItem* item = devices->selectedItems().front();
    EXPECT_EQ(item->text(0), QString::fromStdString(last.Name));
    EXPECT_TRUE(devices->viewport()->rect().contains(devices->visualItemRect(item))) << "in view";
    // Focus arrives through the event loop, so the check is repeated until it does.
    QTRY_VERIFY(Ctl<QComboBox>(page, 101)->hasFocus());
    EXPECT_EQ(page.GetSplitter().GetSelectedDevice(), last.Code);

    int widest = 0;
    for (const clDeviceFilter::Device& d : all)
        widest = std::max(widest, devices->fontMetrics().horizontalAdvance(QString::fromStdString(d.Name)));
    // At least 105 wide, and wider when the longest name with the icon beside it needs more.
    EXPECT_GE(devices->columnWidth(0), std::max(105, widest + devices->iconSize().width()));

    // Sent to whatever has the focus, not to the filter by its id, to prove that the typing lands
    // there.
    QTest::keyClicks(QApplication::focusWidget(), "51F");
    EXPECT_EQ(devices->topLevelItemCount(), 11) << "typing filtered at once";
}

TEST_F(Settings, TheVendorListKeepsASelection)
{
    auto dialog = MakeDialog();
    auto* vendors = Ctl<QTreeWidget>(dialog->GetDevicesPage(), 102);
    vendors->setCurrentItem(vendors->topLevelItem(3));
    vendors->clearSelection();
    // The selection comes back through the event loop after it is cleared, so the test waits for
    // it. It must be the same vendor, not the first one.
    QTRY_COMPARE(vendors->selectedItems().size(), 1);
    EXPECT_EQ(vendors->selectedItems().front(), vendors->topLevelItem(3));
}

TEST_F(Settings, DoubleClickOnADeviceChoosesItAndPutsItFirstInTheHistory)
{
    // Stored before the dialog is built, because the filter box is filled from the history when
    // the page is created.
    RegSetString("Device History", "Device#1", "PHILIPS 87C51FB");
    RegSetString("Device History", "Device#2", "INTEL 87C51FA");
    RegSetString("Device History", "Device#3", "AMD 87C51FC");
    auto dialog = MakeDialog();
    clChpSelDlg& page = dialog->GetDevicesPage();
    auto* filter = Ctl<QComboBox>(page, 101);
    EXPECT_EQ(Items(*filter), (QStringList{"PHILIPS 87C51FB", "INTEL 87C51FA", "AMD 87C51FC"}));
    EXPECT_TRUE(filter->currentText().isEmpty());

    // Registered before exec, which does not return until the dialog closes; the steps run while
    // it is open.
    OnNextModal<clSettingDlg>([&](clSettingDlg&) {
        // The history entry as the filter: its one device is chosen at once.
        filter->setCurrentIndex(1);
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the test emits it.
        emit filter->activated(1);
        auto* devices = Ctl<QTreeWidget>(page, 103);
        ASSERT_EQ(devices->topLevelItemCount(), 1);
        EXPECT_TRUE(devices->topLevelItem(0)->isSelected());
        const QRect cell = devices->visualItemRect(devices->topLevelItem(0));
        // Item views receive their mouse events on the viewport, and the item's rectangle is in
        // viewport coordinates.
        DoubleClick(devices->viewport(), cell.center());
        QTRY_VERIFY(!dialog->isVisible());
    });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(dialog->GetChipId(), 199);
    // The chosen entry moves from second to first place and the other two keep their order: P, I,
    // A becomes I, P, A.
    EXPECT_EQ(RegGetString("Device History", "Device#1", ""), "INTEL 87C51FA");
    EXPECT_EQ(RegGetString("Device History", "Device#2", ""), "PHILIPS 87C51FB");
    EXPECT_EQ(RegGetString("Device History", "Device#3", ""), "AMD 87C51FC");
    // The default comes back, so the reused entry was moved and not added a fourth time.
    EXPECT_EQ(RegGetString("Device History", "Device#4", "none"), "none");
}

TEST_F(Settings, TheDeviceInformationKeepsTheListsHeight)
{
    auto dialog = MakeDialog();
    dialog->show();
    clChpSelDlg& page = dialog->GetDevicesPage();
    auto* lists = page.findChild<QSplitter*>("clVndrChpWnd");
    ASSERT_NE(lists, nullptr);
    // Lets the layout settle, so that the height taken next is the final one.
    QCoreApplication::processEvents();
    const int height = lists->height();
    Ctl<QComboBox>(page, 101)->setEditText("87C51FB");
    auto* devices = Ctl<QTreeWidget>(page, 103);
    ASSERT_GT(devices->topLevelItemCount(), 0);
    devices->setCurrentItem(devices->topLevelItem(0));
    // A longer text in the label would change the layout only when events are processed, so this
    // must come before the comparison.
    QCoreApplication::processEvents();
    ASSERT_TRUE(Ctl<QLabel>(page, 103)->text().startsWith("Device:"));
    EXPECT_EQ(lists->height(), height);
}

TEST_F(Settings, OkWithoutADeviceChoosesNoneAndWritesNoHistory)
{
    auto dialog = MakeDialog();
    dialog->accept();
    // Zero means that no device was chosen.
    EXPECT_EQ(dialog->GetChipId(), 0);
    EXPECT_EQ(RegGetString("Device History", "Device#1", "none"), "none");
}

TEST_F(Settings, PortBoxOffersComOneToTheCountTheExtraPortAndScan)
{
    struct Case {
        int Port;
        int Count;
        QStringList Items;
        QString Current;
    };
    // Port 0 selects Scan. Port 7 with a count of 4 lies beyond the list and gets an entry of its
    // own before Scan. Port 150 is not offered at all, and the box falls back to COM1.
    const Case cases[] = {
        {0, 4, {"COM1", "COM2", "COM3", "COM4", "Scan"}, "Scan"},
        {7, 4, {"COM1", "COM2", "COM3", "COM4", "COM7", "Scan"}, "COM7"},
        {2, 3, {"COM1", "COM2", "COM3", "Scan"}, "COM2"},
        {150, 2, {"COM1", "COM2", "Scan"}, "COM1"},
    };
    for (const Case& c : cases) {
        clSoftOptions options;
        options.ComPort = c.Port;
        options.PortCount = c.Count;
        auto dialog = MakeDialog(options);
        auto* box = Ctl<QComboBox>(dialog->GetSoftwarePage(), 118);
        EXPECT_EQ(Items(*box), c.Items) << c.Port;
        EXPECT_EQ(box->currentText(), c.Current) << c.Port;
        dialog->accept();
        // The answer is -1 although the box shows a port: a port that is merely displayed does not
        // count as a choice.
        EXPECT_EQ(dialog->GetComPort(), -1) << "no choice made";
    }
}

TEST_F(Settings, ChoosingAPortAnswersIt)
{
    auto dialog = MakeDialog();
    auto* box = Ctl<QComboBox>(dialog->GetSoftwarePage(), 118);
    box->setCurrentIndex(2);
    // The index alone would not count as a choice; the signal stands for the user's pick. Index 2
    // is COM3, so the answer is 3.
    emit box->activated(2);
    dialog->accept();
    EXPECT_EQ(dialog->GetComPort(), 3);
    dialog = MakeDialog();
    // The box of the first dialog is gone with it, so it is looked up again.
    box = Ctl<QComboBox>(dialog->GetSoftwarePage(), 118);
    box->setCurrentIndex(box->count() - 1);
    emit box->activated(box->count() - 1);
    dialog->accept();
    // The last entry answers 0, which differs from the -1 of no choice.
    EXPECT_EQ(dialog->GetComPort(), 0) << "Scan";
}

TEST_F(Settings, ThePortListClosedWithoutAPickTakesTheShownPort)
{
    // So a user retries the same port: open the list, close it, Ok.
    clSoftOptions options;
    options.ComPort = 2;
    auto dialog = MakeDialog(options);
    dialog->show();
    auto* box = Ctl<QComboBox>(dialog->GetSoftwarePage(), 118);
    box->showPopup();
    // Closing the list counts as choosing the shown port, so the answer is 2 and not -1 as for an
    // untouched box.
    box->hidePopup();
    dialog->accept();
    EXPECT_EQ(dialog->GetComPort(), 2);
}

TEST_F(Settings, OptionsAndButtonStyleGoBackAfterOk)
{
    clSoftOptions options;
    options.AutoBlkChk = 1;
    options.Flyover = 1;
    auto dialog = MakeDialog(options);
    clVxSndDlg& page = dialog->GetSoftwarePage();
    // Only two options are set at first, so that each check box proves it shows its own value. The
    // test then turns the values round before Ok.
    EXPECT_TRUE(Ctl<QCheckBox>(page, 159)->isChecked());
    EXPECT_FALSE(Ctl<QCheckBox>(page, 158)->isChecked());
    // The button style is a choice between two buttons: 102 stands for Flyover 1 and 101 for 0.
    EXPECT_TRUE(Ctl<QAbstractButton>(page, 102)->isChecked());
    EXPECT_TRUE(Ctl<QCheckBox>(page, 257)->isHidden());
    EXPECT_TRUE(Ctl<QCheckBox>(page, 258)->isHidden());
    Ctl<QCheckBox>(page, 158)->setChecked(true);
    Ctl<QCheckBox>(page, 256)->setChecked(true);
    Ctl<QCheckBox>(page, 159)->setChecked(false);
    Ctl<QAbstractButton>(page, 101)->setChecked(true);
    Ctl<QCheckBox>(page, 103)->setChecked(true);
    dialog->accept();
    // Each answer differs from the value the dialog was opened with, so none can pass by handing
    // back the input.
    EXPECT_EQ(dialog->GetAutoSigChk(), 1);
    EXPECT_EQ(dialog->GetAutoErase(), 1);
    EXPECT_EQ(dialog->GetAutoBlkChk(), 0);
    EXPECT_EQ(dialog->GetFlyover(), 0);
    EXPECT_EQ(dialog->GetMute(), 1);
}

TEST_F(Settings, EachActionPlaysItsOwnSound)
{
    // Prepared before the dialog is built, so the second action starts with a wave and the first
    // without a sound.
    Actions[1].SetKind(clSndActInfo::kWave);
    Actions[1].SetWavePath("/sounds/ready.wav");
    auto dialog = MakeDialog();
    clVxSndDlg& page = dialog->GetSoftwarePage();
    auto* list = Ctl<QListWidget>(page, 133);
    auto* sound = Ctl<QComboBox>(page, 131);
    auto* play = Ctl<QAbstractButton>(page, 130);
    ASSERT_EQ(list->count(), 7);
    EXPECT_EQ(list->item(4)->text(), "Information Dialog");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(Items(*sound), (QStringList{"[None]", "[Speaker Beep]"}));
    // The first action has no sound, so there is nothing to play until one is chosen.
    EXPECT_FALSE(play->isEnabled());

    sound->setCurrentIndex(1);
    // As with the port box, the signal stands for the user's pick; the index alone changes nothing
    // in the action.
    emit sound->activated(1);
    EXPECT_TRUE(play->isEnabled());
    QTest::mouseClick(play, Qt::LeftButton);

    list->setCurrentRow(1);
    // The box is filled anew for each action: this one has a wave path, which adds a third entry.
    EXPECT_EQ(sound->count(), 3);
    EXPECT_EQ(sound->currentIndex(), 2);
    QTest::mouseClick(play, Qt::LeftButton);
    // Both sounds in the order of the clicks, each from the action selected at that moment.
    EXPECT_EQ(Sink.Calls, (QStringList{"beep", "wave /sounds/ready.wav"}));

    dialog->accept();
    // The beep went into the first action only, although the same box was later used for the
    // second.
    EXPECT_EQ(Actions[0].GetKind(), clSndActInfo::kBeep);
    EXPECT_EQ(Actions[1].GetKind(), clSndActInfo::kWave);
}

TEST_F(Settings, AWaveWithoutPathShowsNoneUntilTheUserPicks)
{
    // A wave kind without a path has no entry of its own in the box, which therefore shows
    // "[None]".
    Actions[2].SetKind(clSndActInfo::kWave);
    auto dialog = MakeDialog();
    clVxSndDlg& page = dialog->GetSoftwarePage();
    Ctl<QListWidget>(page, 133)->setCurrentRow(2);
    EXPECT_EQ(Ctl<QComboBox>(page, 131)->currentText(), "[None]");
    dialog->accept();
    // What the box shows is not written back without a pick, so Ok keeps the wave kind.
    EXPECT_EQ(Actions[2].GetKind(), clSndActInfo::kWave);
}

TEST_F(Settings, CancelLeavesTheActionsAsTheyWere)
{
    auto dialog = MakeDialog();
    auto* sound = Ctl<QComboBox>(dialog->GetSoftwarePage(), 131);
    sound->setCurrentIndex(1);
    emit sound->activated(1);
    dialog->reject();
    // The pick stays inside the dialog until Ok, so the fixture's action is still without a sound.
    EXPECT_EQ(Actions[0].GetKind(), clSndActInfo::kNone);
}

TEST_F(Settings, ASoundFileFromTheOpenDialogBecomesTheActionsWave)
{
    const QString wave = QString::fromStdString((Store.Get() / "bell.wav").string());
    QFile file(wave);
    // The file must exist before the open dialog can select it. Its contents are not a playable
    // sound, since the recorder only notes the path.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    file.close();
    auto dialog = MakeDialog();
    clVxSndDlg& page = dialog->GetSoftwarePage();
    // Set up before the click below, which opens this dialog and waits for it to close.
    OnNextModal<clSndLoadDlg>([&](clSndLoadDlg& load) {
        EXPECT_EQ(load.windowTitle(), "Select Sound File");
        load.GetFileDialog().setDirectory(QString::fromStdString(Store.Get().string()));
        load.GetFileDialog().selectFile("bell.wav");
        QTest::mouseClick(Ctl<QPushButton>(load, 373), Qt::LeftButton);
        // QFileDialog declares accept as protected, so it is called through QDialog, where it is
        // public. The call is virtual and still runs the file dialog's own version.
        static_cast<QDialog&>(load.GetFileDialog()).accept();
    });
    QTest::mouseClick(Ctl<QAbstractButton>(page, 132), Qt::LeftButton);
    // One entry in all: the click on 373 and the acceptance together play the sound once.
    EXPECT_EQ(Sink.Calls, (QStringList{"wave " + wave}));
    auto* sound = Ctl<QComboBox>(page, 131);
    EXPECT_EQ(sound->currentIndex(), 2);
    // The list marks the action with an icon as soon as it has a sound, before Ok.
    EXPECT_FALSE(Ctl<QListWidget>(page, 133)->item(0)->icon().isNull());
    dialog->accept();
    EXPECT_EQ(Actions[0].GetKind(), clSndActInfo::kWave);
    EXPECT_EQ(Actions[0].GetWavePath(), wave.toStdString());
}

TEST_F(Settings, FrequencyIsSentOnlyWithItsField)
{
    ConnectStandIn();
    clSoftOptions options;
    options.FreqText = "16000";
    auto dialog = MakeDialog(options);
    // Without the -FREQ switch the field is not created, so the text in the options is neither
    // shown nor sent.
    EXPECT_EQ(Ctl<QLineEdit>(dialog->GetSoftwarePage(), 122), nullptr);
    dialog->accept();
    EXPECT_FALSE(dialog->HasFreqText());
    ApplyFrequency(*dialog, (*Comm));
    EXPECT_TRUE(Freqs.empty());

    MakeComm({"vexawin", "-FREQ"});
    ConnectStandIn();
    dialog = MakeDialog(options);
    auto* field = Ctl<QLineEdit>(dialog->GetSoftwarePage(), 122);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "16000");
    field->setText("20M");
    dialog->accept();
    ApplyFrequency(*dialog, (*Comm));
    // Holds this one entry because the first part of the test sent nothing to the same list.
    EXPECT_EQ(Freqs, (std::vector<std::string>{"20M"}));

    // The text the user entered is kept for the next opening; an empty entry keeps it.
    dialog = MakeDialog(options);
    field = Ctl<QLineEdit>(dialog->GetSoftwarePage(), 122);
    // The text held from the last dialog goes before the 16000 in the options.
    EXPECT_EQ(field->text(), "20M");
    field->clear();
    dialog->accept();
    // Clearing the field does not clear the held text, so the last real entry is answered.
    EXPECT_EQ(dialog->GetFreqText(), "20M");
}

TEST_F(Settings, F1ShowsTheHelpOfTheFocusedControl)
{
    auto dialog = MakeDialog();
    dialog->GetTabs().setCurrentIndex(1);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    Ctl<QComboBox>(dialog->GetSoftwarePage(), 118)->setFocus();
    // The key goes to the dialog, which finds the help by the focused control: port box 118 leads
    // to help context 137, so the two numbers are not the same.
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    EXPECT_EQ(Help.Calls, (QStringList{"context 137"}));
}

TEST_F(Settings, AboutListsProgramProtocolProgrammerAndDatabase)
{
    ConnectStandIn();
    auto dialog = MakeDialog();
    const QStringList lines = dialog->GetAboutPage().GetLines();
    // Guards the indexing below, which reads up to the sixth line.
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], "Vexa");
    EXPECT_EQ(lines[1], "   Software: " VX_TEST_PROJECT_VERSION);
    EXPECT_EQ(lines[2], "   Protocol: VXComm-Demo 3.00");
    EXPECT_EQ(lines[3], "   Device:   VX-1 2.07");
    EXPECT_EQ(lines[4], "     -  Boot 1.00.b.3");
    // Compared by its start only, so a new database version does not break the test.
    EXPECT_TRUE(lines[5].startsWith("   DBase:    VXDB ")) << lines[5].toStdString();
    EXPECT_EQ(dialog->IsCommFailed(), 0);

    // On screen the versions stand in columns: what, name, number.
    auto* grid = Ctl<QTreeWidget>(dialog->GetAboutPage(), 120);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->columnCount(), 3);
    const auto row = [grid](int i) {
        const QTreeWidgetItem* item = grid->topLevelItem(i);
        return QStringList{item->text(0), item->text(1), item->text(2)};
    };
    EXPECT_EQ(row(2), (QStringList{"Protocol:", "VXComm-Demo", "3.00"}));
    EXPECT_EQ(row(3), (QStringList{"Device:", "VX-1", "2.07"}));
    // Further programmer entries have a dash in the first column where the first one has
    // "Device:".
    EXPECT_EQ(row(4), (QStringList{"-", "Boot", "1.00.b.3"}));
    EXPECT_EQ(grid->topLevelItem(5)->text(0), "DBase:");
    // The page must be the current one and on screen before its column widths mean anything.
    dialog->GetTabs().setCurrentWidget(&dialog->GetAboutPage());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    for (int column = 0; column < 3; ++column)
        for (int i = 1; i < grid->topLevelItemCount(); ++i)
            EXPECT_GE(grid->columnWidth(column),
                      grid->fontMetrics().horizontalAdvance(grid->topLevelItem(i)->text(column)))
                << "row " << i << " column " << column;
}

TEST_F(Settings, AboutWithoutAnswerFromTheProgrammerSaysNotConnected)
{
    (*Comm).IntrConnect(VX_PORT_CFG{0, 0, -1});
    auto dialog = MakeDialog();
    const QStringList lines = dialog->GetAboutPage().GetLines();
    EXPECT_EQ(lines[2], "   Protocol: Not Connected");
    EXPECT_EQ(lines[3], "   Device:   Not Connected");
    // Having no connection is not a failed query, so the mark stays clear.
    EXPECT_EQ(dialog->IsCommFailed(), 0);

    MakeComm({"vexawin", "-Demo"});
    (*Comm).IntrConnect(VX_PORT_CFG{0, 0, -1});
    const QStringList demo = MakeDialog()->GetAboutPage().GetLines();
    EXPECT_EQ(demo[2], "   Protocol: VXComm-Demo 3.00");
    // The demonstration's device has a name without a number, the form used when the version is
    // all zero.
    EXPECT_EQ(demo[3], "   Device:   VXDemo");
}

TEST_F(Settings, AboutRemembersAFailedQueryOfTheProgrammer)
{
    ConnectStandIn(true);
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->GetAboutPage().GetLines()[3], "   Device:   Not Connected");
    // The page reads the same as without a connection; this mark is what tells the two apart. Here
    // the protocol was connected and its version query threw.
    EXPECT_EQ(dialog->IsCommFailed(), 1);
}

TEST(VersionLine, NameAndVersionInItsThreeForms)
{
    EXPECT_EQ(VersionLine("   P: ", clVerInfo("A", 3, 5, 0, 0)), "   P: A 3.05");
    EXPECT_EQ(VersionLine("   P: ", clVerInfo("A", 3, 5, 'b', 2)), "   P: A 3.05.b.2");
    // With all parts zero the number is left out and the name stands alone.
    EXPECT_EQ(VersionLine("   P: ", clVerInfo("A", 0, 0, 0, 0)), "   P: A");
    // A letter brings the number back, even when it is 0.00.
    EXPECT_EQ(VersionLine("", clVerInfo("A", 0, 0, 'a', 1)), "A 0.00.a.1");
    // The prefix belongs to the first entry; the others get a dash instead.
    EXPECT_EQ(VersionGroup("x", {clVerInfo("A", 1, 2, 0, 0), clVerInfo("B", 0, 0, 0, 0)}),
              (std::vector<std::string>{"xA 1.02", "     -  B"}));
}

TEST(SoundValue, KindAndPathFromTheStoredText)
{
    struct Case {
        const char* Text;
        int Kind;
        const char* Path;
    };
    // The text is cut at its first comma, so "2,a,b" keeps "a,b" as its path. An unknown kind such
    // as 7 becomes 0 but its path is kept. 65538 is 65536 + 2 and gives 2, so the number is
    // reduced to 16 bits before it is checked.
    const Case cases[] = {
        {"2,/s/a.wav", 2, "/s/a.wav"}, {"7,/s/a.wav", 0, "/s/a.wav"}, {"abc", 0, ""}, {"", 0, ""},
        {",x", 0, "x"},                {"1,", 1, ""},                 {"65538,p", 2, "p"}, {"2,a,b", 2, "a,b"},
    };
    for (const Case& c : cases) {
        // Starts with kind 1 and the path "old", so a case that expects 0 or an empty path proves
        // that both were overwritten.
        clSndActInfo action("n", "v", "old", 1, 1);
        ParseSoundValue(c.Text, action);
        EXPECT_EQ(action.GetKind(), c.Kind) << c.Text;
        EXPECT_EQ(action.GetWavePath(), c.Path) << c.Text;
    }
    // The comma is written even without a path, which gives the form "1," read above.
    EXPECT_EQ(FormatSoundValue(clSndActInfo("n", "v", "", 1, 1)), "1,");
    EXPECT_EQ(FormatSoundValue(clSndActInfo("n", "v", "/a b.wav", 0, 1)), "0,/a b.wav");
}

TEST(SoundValue, ActionsGoToTheSettingsAndBack)
{
    SettingsDir store;
    std::vector<clSndActInfo> actions = DefaultSoundActions();
    ASSERT_EQ(actions.size(), 7u);
    EXPECT_EQ(actions[6].GetValueName(), "Error");
    // The action id is a number of its own and not the position in the list, which is 6 here.
    EXPECT_EQ(actions[6].GetActionId(), 14);
    actions[4].SetKind(clSndActInfo::kWave);
    actions[4].SetWavePath("/w/info.wav");
    SaveSoundActions(actions);
    EXPECT_EQ(RegGetString("Actions Sounds", "InfoDlg", ""), "2,/w/info.wav");
    // Actions without a sound are written too, as "0,".
    EXPECT_EQ(RegGetString("Actions Sounds", "Startup", ""), "0,");
    // A fresh default list, so the wave found in it can come only from the stored settings.
    std::vector<clSndActInfo> loaded = DefaultSoundActions();
    LoadSoundActions(loaded);
    EXPECT_EQ(loaded[4].GetKind(), clSndActInfo::kWave);
    EXPECT_EQ(loaded[4].GetWavePath(), "/w/info.wav");
}

}  // namespace
