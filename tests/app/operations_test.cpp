// The operation buttons of the main window in the demonstration mode: what
// the user sees while an operation runs and when it ends.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include "mainwin.h"
#include "sbasedlg.h"
#include "vexabuff.h"

namespace {

constexpr std::uint16_t kFlash32K = 23;  // 28F256: 32 KB of data, erasable, with a signature
constexpr std::uint16_t kEprom2K = 1;    // 27C16: 2 KB of data, not erasable
constexpr std::uint16_t kEeprom8K = 13;  // AT28C64B: 8 KB in blocks of 64, a user row at 1FC0h

// Status colours: green goes with Ready, red with Aborted, and black is expected while an
// operation runs.
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// Watches the window every few milliseconds while an operation runs, and
// runs a check of the test there.
class Watch {
public:
    // The click that starts an operation returns only when the operation has ended, so a test can
    // see the running state only from a timer. The ticks arrive while the operation processes
    // events inside that click. A Watch therefore has to exist before the click and until it
    // returns.
    explicit Watch(std::function<void()> onTick) : OnTick(std::move(onTick))
    {
        QObject::connect(&Timer, &QTimer::timeout, [this] { OnTick(); });
        Timer.start(2);
    }

private:
    std::function<void()> OnTick;
    // Declared after OnTick, so it is destroyed first and no tick can call a function that is
    // already gone.
    QTimer Timer;
};

class Operations : public testing::Test {
protected:
    // The data page of a device with a command range of a few bytes, so
    // that every simulated pass is short.
    void StartOn(std::uint16_t device, const QString& tab, const char* stop = "9")
    {
        Win.Start();
        Win.Dia->SetChip(device, true);
        Win.SelectTab(tab);
        // This field holds the last address of the range. The default of 9 gives the addresses 0
        // to 9, ten bytes.
        QLineEdit* stopEdit = Win.Dia->GetCurSpcDlg()->findChild<QLineEdit*>("ctl2069");
        ASSERT_NE(stopEdit, nullptr);
        stopEdit->setFocus();
        stopEdit->selectAll();
        QTest::keyClicks(stopEdit, stop);
        // Tab moves the focus out of the field and so ends the entry as a user would. The tests
        // rely on the new range being in force once StartOn returns.
        QTest::keyClick(stopEdit, Qt::Key_Tab);
        // Starting up asks for a sound of its own. The list is emptied so that a test counts only
        // the sounds of its operations.
        Win.Sounds.clear();
    }

    // Clicks the button and records the status texts shown meanwhile, and
    // what the buttons looked like while the status was not "Ready".
    QStringList Run(int id)
    {
        QStringList seen;
        QPushButton* button = Win.Ctl<QPushButton>(id);
        auto* cancel = Win.Ctl<QPushButton>(134);
        Watch watch([&] {
            const QString s = Win.Status();
            // Only a change is recorded: a pass that lasts twenty ticks gives one entry, while a
            // text that comes back later is entered again. The list thus keeps the order of the
            // passes.
            if (seen.isEmpty() || seen.back() != s)
                seen << s;
            const int op = Win.Dia->GetOpState();
            // The codes from opProgram to opErase are consecutive and belong to the operations
            // that have a button for Cancel to cover. A tick outside that range checks nothing but
            // the status text.
            if (op >= opProgram && op <= opErase) {
                EXPECT_FALSE(button->isVisible()) << id;
                EXPECT_TRUE(cancel->isVisible()) << id;
                EXPECT_EQ(cancel->pos(), button->pos()) << id;
                EXPECT_FALSE(Win.Ctl<QPushButton>(135)->isEnabled()) << "Settings while " << id;
                EXPECT_FALSE(Win.Dia->GetCurSpcDlg()->isEnabled());
                EXPECT_FALSE(Win.Dia->IsSysCmdEnabled()) << "closing is refused";
                EXPECT_EQ(Win.StatusColour(), kBlack);
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // The last status can be set after the last tick. Adding it here makes the final entry the
        // status that stays, which is why a caller may compare back() with "Ready".
        if (seen.isEmpty() || seen.back() != Win.Status())
            seen << Win.Status();
        return seen;
    }

    // The resting state after a success. Run must have returned before this is called, since the
    // button, Cancel and the close command are all the other way round during the operation.
    void ExpectReadyAfter(int id)
    {
        EXPECT_EQ(Win.Status(), "Ready") << id;
        EXPECT_EQ(Win.StatusColour(), kGreen) << id;
        EXPECT_TRUE(Win.Ctl<QPushButton>(id)->isVisible()) << id;
        EXPECT_TRUE(Win.Ctl<QPushButton>(id)->hasFocus()) << id;
        EXPECT_FALSE(Win.Ctl<QPushButton>(134)->isVisible()) << id;
        EXPECT_EQ(Win.Ctl<QProgressBar>(1)->value(), 0) << id;
        EXPECT_EQ(Win.Dia->GetOpState(), opIdle);
        EXPECT_TRUE(Win.Dia->IsSysCmdEnabled());
    }

    // The test framework builds a new fixture for each test, so each starts with its own window
    // and no status, report or sound left from another.
    MainWin Win{"vexawin", "-Demo"};
};

TEST_F(Operations, StartUpEndsReadyOnTheDataPageOfDeviceOne)
{
    Win.Start();
    EXPECT_EQ(Win.Status(), "Ready");
    EXPECT_EQ(Win.StatusColour(), kGreen);
    EXPECT_EQ(Win.Sounds, std::vector<int>{17}) << "the Startup sound, once";
    EXPECT_TRUE(Win.Sink->Calls.isEmpty()) << "a first run has no sound configured";
    EXPECT_EQ(Win.Ctl<QLabel>(146)->text(), "27C16-25V (GENERIC)");
    QTabBar* tabs = Win.Ctl<QTabBar>(145);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Data");
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_EQ(Win.Ctl<QLabel>(156)->text(), "Data size:");
    EXPECT_EQ(Win.Ctl<QLabel>(147)->text(), "800h (2K)");
    // 2048 bytes of FFh add up to 7F800h, and the label shows the low 16 bits, F800h.
    EXPECT_EQ(Win.Ctl<QLabel>(148)->text(), "F800h") << "2 KB of erased bytes";
    for (int id : {135, 136, 137, 138, 139, 140, 141, 142, 143})
        EXPECT_TRUE(Win.Ctl<QPushButton>(id)->isEnabled()) << id;
    EXPECT_FALSE(Win.Ctl<QPushButton>(144)->isEnabled()) << "an EPROM cannot be erased";
    QWidget* indicator = Win.Ctl(153);
    // Protocol -1 is the demonstration protocol. With forcedDemo set it goes with picture 1152;
    // the fall-back without the switch shows 1153 instead.
    EXPECT_EQ(indicator->property("protocol").toInt(), -1);
    EXPECT_TRUE(indicator->property("forcedDemo").toBool());
    EXPECT_EQ(indicator->property("bitmap").toInt(), 1152);
    EXPECT_TRUE(Win.Reports->Shown().empty());
}

TEST_F(Operations, EachButtonRunsOnTheDataPageAndEndsReady)
{
    StartOn(kFlash32K, "Data");
    EXPECT_EQ(Win.Ctl<QLabel>(147)->text(), "8000h (32K)");
    const std::uint16_t sum = Win.Dia->GetCurSpcDlg()->GetChkSum();
    // Ten bytes of FFh give 2550, or 09F6h, which fits 16 bits. The value also shows that the stop
    // address typed in StartOn took effect.
    EXPECT_EQ(sum, 10 * 0xFF) << "the command range is 0 to 9";

    // Program: the automatic blank check (the demonstration protocol checks
    // no signature), then programming with its verify pass.
    const QStringList program = Run(139);
    const qsizetype blank = program.indexOf("Blank Checking");
    const qsizetype prog = program.indexOf("Programming");
    const qsizetype verify = program.indexOf("Verifying");
    // indexOf gives -1 for a text that was not seen. With blank at 0 or more and each index above
    // the one before, the chain also proves that all three texts appeared.
    EXPECT_TRUE(blank >= 0 && blank < prog && prog < verify) << program.join(", ").toStdString();
    EXPECT_EQ(program.back(), "Ready");
    ExpectReadyAfter(139);
    // 13 is the sound of a success. A single entry means that the passes inside the operation ask
    // for no sound of their own.
    EXPECT_EQ(Win.Sounds, std::vector<int>{13});

    // Button 141, the checksum, is not in this table because it ends with a report, which has its
    // own checks below.
    for (const auto& [id, text] : {std::pair{140, "Reading"}, {142, "Verifying"}, {143, "Blank Checking"},
                                   {144, "Erasing"}}) {
        Win.Sounds.clear();
        const QStringList seen = Run(id);
        EXPECT_TRUE(seen.contains(text)) << id << ": " << seen.join(", ").toStdString();
        ExpectReadyAfter(id);
        EXPECT_EQ(Win.Sounds, std::vector<int>{13}) << id;
    }

    Win.Sounds.clear();
    Win.Reports->ClearShown();
    const QStringList chkSum = Run(141);
    EXPECT_TRUE(chkSum.contains("Checksuming")) << chkSum.join(", ").toStdString();
    ExpectReadyAfter(141);
    ASSERT_EQ(Win.Reports->Shown().size(), 1u);
    const ShownReport& report = Win.Reports->Shown().front();
    EXPECT_EQ(report.ErrNo, 9);
    EXPECT_EQ(report.ErrType, errNote);
    EXPECT_EQ(report.Text, "The check-sum value is " + Win.Ctl<QLabel>(148)->text().toStdString() + ".");
    EXPECT_EQ(Win.Sounds, std::vector<int>{13});
}

TEST_F(Operations, ATimerAbortsARunningOperationAndTheNextRunsToTheEnd)
{
    // The whole 2 KB, 0 to 7FFh, instead of ten bytes: the pass has to last long enough for the 5
    // ms timer to catch it running.
    StartOn(kEprom2K, "Data", "7FFh");
    bool pressed = false;
    QTimer abort;
    QObject::connect(&abort, &QTimer::timeout, [&] {
        // The flag limits the run to one Esc. It also shows afterwards that the key was pressed
        // while the check was running.
        if (!pressed && Win.Status() == "Blank Checking") {
            pressed = true;
            QTest::keyClick(Win.Frame.get(), Qt::Key_Escape);
        }
    });
    abort.start(5);
    (void)Run(143);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(Win.Status(), "Aborted");
    EXPECT_EQ(Win.StatusColour(), kRed);
    EXPECT_EQ(Win.Sounds, std::vector<int>{10});
    EXPECT_TRUE(Win.Ctl<QPushButton>(143)->isVisible());
    abort.stop();

    // Esc while idle asks for no abort, but whether to quit (no): the next
    // operation runs through.
    Win.Reports->Answer(resCancel);
    QTest::keyClick(Win.Frame.get(), Qt::Key_Escape);
    // The prepared answer is used up only if the question was asked, so 0 left over proves that
    // Esc brought it up.
    EXPECT_EQ(Win.Reports->Unanswered(), 0u);
    Win.Sounds.clear();
    QLineEdit* stopEdit = Win.Dia->GetCurSpcDlg()->findChild<QLineEdit*>("ctl2069");
    stopEdit->setText("9");
    // setText moves no focus, so these two transfer calls take the place of the Tab that StartOn
    // presses after typing.
    Win.Dia->TransferSpcOpt(0);
    Win.Dia->GetCurSpcDlg()->TransferOpt(1);
    (void)Run(142);
    ExpectReadyAfter(142);
    EXPECT_EQ(Win.Sounds, std::vector<int>{13});
}

// No fixture here: the window needs other switches and must be built after the environment
// variable is set.
TEST(NoProgrammer, WithoutTheDemoSwitchAFallBackLeavesOnlySettings)
{
    // COM1 names a device that does not exist; the table holds COM1 alone.
    setenv("VEXA_COM1", "/nonexistent/ttyVX0", 1);
    MainWin offline{"vexawin", "-LastCom:1"};
    offline.Start();
    EXPECT_FALSE(offline.CommReports->Shown().empty()) << "the library's connection report";
    EXPECT_EQ(offline.Status(), "Ready");
    EXPECT_TRUE(offline.Ctl<QPushButton>(135)->isEnabled());
    for (int id : {136, 137, 138, 139, 140, 141, 142, 143, 144})
        EXPECT_FALSE(offline.Ctl<QPushButton>(id)->isEnabled()) << id;
    QWidget* indicator = offline.Ctl(153);
    EXPECT_EQ(indicator->property("bitmap").toInt(), 1153);
    EXPECT_NE(indicator->toolTip().indexOf("COM1"), -1) << indicator->toolTip().toStdString();
    ASSERT_FALSE(offline.Reports->Shown().empty()) << "why COM1 could not be used";
    // What to do next closes the report.
    EXPECT_EQ(offline.Reports->Shown().back().Text,
              "COM1 (/nonexistent/ttyVX0): no such device.\nChoose the programmer's port in Settings (Software "
              "Options, Communication port), or start Vexa with -Demo to try every operation without a programmer.");
    EXPECT_TRUE(indicator->toolTip().startsWith("Off line: no programmer connected\n"));
    // The environment belongs to the whole test process, so the variable is removed before another
    // test builds a window.
    unsetenv("VEXA_COM1");
}

}  // namespace

namespace {

TEST_F(Operations, MinimisedDuringAnOperationTheCaptionShowsTheProgress)
{
    StartOn(kEprom2K, "Data", "7FFh");
    QStringList captions;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Three captions are enough; the abort's own caption is not looked at.
        if (captions.size() >= 3) {
            Win.Dia->CmCancel();
            return;
        }
        if (Win.Status() == "Blank Checking" && !Win.Frame->isMinimized())
            Win.Frame->setWindowState(Qt::WindowMinimized);
        // Equal captions in a row are taken once, so two or more entries show that the percentage
        // moves on.
        if (Win.Frame->isMinimized() && (captions.isEmpty() || captions.back() != Win.Frame->windowTitle()))
            captions << Win.Frame->windowTitle();
    });
    watch.start(5);
    QTest::mouseClick(Win.Ctl<QPushButton>(143), Qt::LeftButton);
    watch.stop();
    ASSERT_GE(captions.size(), 2) << captions.join(", ").toStdString();
    EXPECT_TRUE(captions.back().startsWith("Vexa - Blank Checking ") && captions.back().endsWith("%"))
        << captions.back().toStdString();
    Win.Frame->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(Win.Frame->windowTitle(), "Vexa - Kestrin Windows Programmer");
}

TEST_F(Operations, CancelTakesTheButtonsPlaceAndNothingElseMoves)
{
    StartOn(kEprom2K, "Data", "7FFh");
    // Where every control of the window is, relative to the window.
    const auto places = [this] {
        std::map<QString, QRect> at;
        // Cancel, ctl134, is left out because it is meant to move to the running button; cancelAt
        // checks its place separately.
        for (const QWidget* w : Win.Dia->findChildren<QWidget*>())
            if (w->isVisible() && w->objectName().startsWith("ctl") && w->objectName() != "ctl134")
                at[w->objectName()] = QRect(w->mapTo(Win.Dia, QPoint(0, 0)), w->size());
        return at;
    };
    const auto idle = places();
    auto* blank = Win.Ctl<QPushButton>(143);
    const QRect blankAt(blank->mapTo(Win.Dia, QPoint(0, 0)), blank->size());
    std::map<QString, QRect> busy;
    QRect cancelAt;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (Win.Status() != "Blank Checking" || !busy.empty())
            return;
        // The places are taken before CmCancel, while Cancel still covers the button. The filled
        // map then keeps later ticks from doing this again.
        busy = places();
        auto* cancel = Win.Ctl<QPushButton>(134);
        cancelAt = QRect(cancel->mapTo(Win.Dia, QPoint(0, 0)), cancel->size());
        Win.Dia->CmCancel();
    });
    watch.start(5);
    QTest::mouseClick(blank, Qt::LeftButton);
    watch.stop();
    // If no tick caught the operation running, the loop below would have nothing to compare and
    // would pass.
    ASSERT_FALSE(busy.empty());
    EXPECT_EQ(cancelAt, blankAt);
    for (const auto& [name, rect] : busy) {
        // A control that shows only while busy has no resting place to compare with.
        if (idle.count(name)) {
            EXPECT_EQ(rect, idle.at(name)) << name.toStdString();
        }
    }
}

}  // namespace
