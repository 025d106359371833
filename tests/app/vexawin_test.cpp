/*
 * Starts the program's main window in demonstration mode on empty settings and checks its look,
 * what it stores on closing and what a saved project holds. The fixture puts the settings folder
 * in place before the application object; each test then calls Start itself, after storing any
 * values or opening any scripted notifier it wants there during start-up. Controls are looked up
 * by numeric id. The project test saves through the dialog but takes the file apart with its own
 * small parser, so a mistake shared by the program's writer and reader would still show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "clerrntfy.h"
#include "dumpopt.h"
#include "maindia.h"
#include "settingsdir.h"
#include "testsupport/scriptntfy.h"
#include "vxerrmngr.h"
#include "vxstrings.h"
#include "testsupport/arglist.h"
#include "vxapp.h"
#include "vxframe.h"
#include "vxgauge.h"
#include "vxreg.h"
#include "vxwndreg.h"

namespace {

// The program's main window on a first run: empty settings, in the
// demonstration mode (no programmer is asked for).
class MainWindow : public testing::Test {
protected:
    // Called by the tests and not from SetUp, because some of them store settings or open the
    // error manager first. Frame and Dia are null until it has run.
    void Start()
    {
        App.SetSplashMinMs(0);
        // The tip of the day is a dialog of its own: not in these tests.
        RegSetDword("Settings", "Tip Mode", 0);
        Frame = &App.InitMainWindow(Args.argc(), Args.argv());
        Dia = Frame->GetClient();
        Frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame));
    }
    // The lookup goes by object name and class together, so null means either that the id is
    // absent or that the control is not a W.
    template <class W = QWidget>
    W* Ctl(int id)
    {
        return Dia->findChild<W*>(CtlName(id));
    }

    // Declared before App, so it is constructed first and destroyed last: the settings path
    // already leads to the scratch folder when the application object comes up.
    SettingsDir Settings;
    ArgList Args{"vexawin", "-Demo"};
    vexaApp App;
    TVexaFrameWindow* Frame = nullptr;
    MainDia* Dia = nullptr;
};

TEST_F(MainWindow, FrameHasItsTitleFirstPositionAndAFixedSize)
{
    Start();
    EXPECT_EQ(Frame->windowTitle(), "Vexa - Kestrin Windows Programmer");
    EXPECT_EQ(Frame->pos(), QPoint(90, 40));
    EXPECT_EQ(Frame->centralWidget(), Dia);
    // Equal minimum and maximum sizes are what keeps a Qt window from being resized.
    EXPECT_EQ(Frame->minimumSize(), Frame->maximumSize());
    EXPECT_EQ(Frame->size(), Frame->minimumSize());
    EXPECT_FALSE(Frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(Frame->windowIcon().isNull());
}

TEST_F(MainWindow, FrameOpensWhereItWasClosed)
{
    // Stored before Start, since the frame takes its position while it is being opened. Without
    // stored values it would stand at 90, 40, as the test above expects.
    RegSetDword("Settings", "xPos", 200);
    RegSetDword("Settings", "yPos", 150);
    Start();
    EXPECT_EQ(Frame->pos(), QPoint(200, 150));
    Frame->move(230, 170);
    EXPECT_TRUE(Frame->close());
    // The fallback 0 differs from the expected 230 and 170, so a value that was not written cannot
    // pass.
    EXPECT_EQ(RegGetDword("Settings", "xPos", 0), 230u);
    EXPECT_EQ(RegGetDword("Settings", "yPos", 0), 170u);
}

TEST_F(MainWindow, EveryControlOfTheMainDialogUnderItsIdWithItsText)
{
    Start();
    const struct {
        int Id;
        const char* Text;
    } buttons[] = {
        {135, "Se&ttings"}, {136, "&Memory"}, {137, "&Open"},        {138, "&Save"},  {139, "&Program"},
        {140, "&Read"},     {141, "Chec&ksum"}, {142, "&Verify"},    {143, "&Blank Check"}, {144, "&Erase"},
        {134, "&Cancel"},
    };
    for (const auto& b : buttons) {
        auto* button = Ctl<QPushButton>(b.Id);
        ASSERT_NE(button, nullptr) << b.Id;
        EXPECT_EQ(button->text(), b.Text) << b.Id;
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
        // one.
        EXPECT_FALSE(button->autoDefault()) << b.Id;
        EXPECT_EQ(button->isVisible(), b.Id != 134) << "Cancel stands in only during an operation";
    }
    for (int id : {129, 146, 147, 148, 149, 150, 151, 156, 157})
        EXPECT_NE(Ctl<QLabel>(id), nullptr) << id;
    auto* gaugeStatic = Ctl<QLabel>(152);
    ASSERT_NE(gaugeStatic, nullptr);
    EXPECT_EQ(gaugeStatic->text(), "gauge");
    auto* gauge = Ctl<QProgressBar>(1);
    ASSERT_NE(gauge, nullptr);
    EXPECT_TRUE(gauge->isVisible());
    EXPECT_FALSE(gaugeStatic->isVisible()) << "the gauge stands in its placeholder's place";
    ASSERT_NE(Ctl<QTabBar>(145), nullptr);
    EXPECT_NE(Ctl<QAbstractButton>(153), nullptr);
    // Searched as a plain QWidget, so a control of whatever class under this id would be found.
    EXPECT_EQ(Dia->findChild<QWidget*>(CtlName(133)), nullptr) << "Flash gets no control";
    EXPECT_TRUE(Ctl<QLabel>(151)->font().bold());
    EXPECT_EQ(Ctl<QLabel>(151)->text(), "Ready") << "after the start-up";
    EXPECT_EQ(Ctl<QLabel>(151)->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    Dia->SetStatusColour(kStatusError);
    EXPECT_EQ(Ctl<QLabel>(151)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(MainWindow, EscAndEnterNeitherCloseTheDialogNorPressAButton)
{
    // Esc asks whether to quit; the answer is Cancel.
    auto script = std::make_shared<NotifyScript>(resCancel);
    // Opened before Start, with the script kept in a shared pointer so that the test can still
    // read what was shown.
    ErrMngr.OpenErrMngr(new ScriptedNotifier(script), &GetProgramModule());
    Start();
    Frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame));
    int pressed = 0;
    for (QPushButton* b : Dia->findChildren<QPushButton*>())
        QObject::connect(b, &QPushButton::clicked, [&] { ++pressed; });
    // Focus on Program gives Enter a button it could press.
    Ctl(139)->setFocus();
    QTest::keyClick(Frame, Qt::Key_Escape);
    QTest::keyClick(Frame, Qt::Key_Return);
    QTest::keyClick(Frame, Qt::Key_Enter);
    EXPECT_TRUE(Dia->isVisible());
    EXPECT_TRUE(Frame->isVisible());
    EXPECT_EQ(pressed, 0);
    // Three keys but one message: Esc asked its question, while Return and Enter asked nothing.
    ASSERT_EQ(script->Shown().size(), 1u);
    EXPECT_EQ(script->Shown()[0].ErrNo, 5);
    ErrMngr.CloseErrMngr();
}

TEST_F(MainWindow, AReportOnTheMainDialogIsAnnouncedBeforeItIsShown)
{
    Start();
    std::vector<int> announced;
    QObject::connect(Dia, &MainDia::ErrNotify, [&](int type) { announced.push_back(type); });
    clErrNotifyEvent warning(errWarning);
    // The receiver comes from the window registry, so the dialog's id must lead back to a window
    // that handles reports. sendEvent delivers before it returns, which is why the event can live
    // on the stack and the list can be checked at once.
    QCoreApplication::sendEvent(clWndRegistry::Instance().Find(Dia->GetPrcssId()), &warning);
    EXPECT_EQ(announced, std::vector<int>{errWarning});
}

TEST_F(MainWindow, CaptionFollowsTheStatusLineOnlyWhileMinimised)
{
    Start();
    Dia->Progress(0, "Ready");
    EXPECT_EQ(Frame->windowTitle(), "Vexa - Kestrin Windows Programmer") << "not minimised";
    Frame->setWindowState(Qt::WindowMinimized);
    // The text set before minimising is picked up now, and at 0 no percentage is added; at 100 the
    // caption ends in "100%".
    EXPECT_EQ(Frame->windowTitle(), "Vexa - Ready");
    Dia->Progress(100, "Programming");
    EXPECT_EQ(Frame->windowTitle(), "Vexa - Programming 100%");
    Frame->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(Frame->windowTitle(), "Vexa - Kestrin Windows Programmer");
}

TEST_F(MainWindow, TheServiceHubOwnsSwitchesPortsAndTheCommunicationObject)
{
    Start();
    EXPECT_EQ(Dia->GetPortCnt(), 4);
    EXPECT_EQ(Dia->GetPorts().size(), 5u);
    EXPECT_NE(Dia->GetPrcssId(), 0u) << "reports carry the main dialog as their window";
    EXPECT_EQ(Dia->GetComm().GetPrcssId(), Dia->GetPrcssId());
    EXPECT_EQ(static_cast<QProgressBar*>(Dia->GetGauge()), Ctl<QProgressBar>(1));
    // Device 1 of a new project: one data space, its page only.
    for (int space = 0; space < MainDia::kSpaces; ++space)
        EXPECT_EQ(Dia->GetSpcHandler(space).GetDlg() != nullptr, space == 1) << space;
}

// One record of a project file: the option's id and its value bytes.
struct Record {
    std::uint16_t Id;
    std::vector<std::uint8_t> Value;
};

// Lowest byte first: 0E 08 gives 0x0E + (0x08 << 8) = 0x80E. n may be at most 4, the width of the
// result, and at() throws when the file ends too early.
std::uint32_t LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t n)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < n; ++i)
        value |= std::uint32_t{bytes.at(at + i)} << (8 * i);
    return value;
}

// The file starts with a length byte, 12, and the 12 header characters, so the first record is at
// offset 13.
std::vector<Record> ReadProject(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string header = "KTR-Vexa.W32";
    EXPECT_EQ(bytes.at(0), header.size());
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 1 + static_cast<long>(header.size())), header);
    std::vector<Record> records;
    // A record is a 2-byte id, a 4-byte size, the value and two zero bytes; one with a 1-byte
    // value therefore takes 9 bytes.
    for (std::size_t at = 1 + header.size(); at < bytes.size();) {
        const auto id = static_cast<std::uint16_t>(LittleEndian(bytes, at, 2));
        const std::uint32_t size = LittleEndian(bytes, at + 2, 4);
        records.push_back({id, std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(at + 6),
                                                         bytes.begin() + static_cast<long>(at + 6 + size))});
        EXPECT_EQ(LittleEndian(bytes, at + 6 + size, 2), 0u) << "record " << id;
        at += 6 + size + 2;
    }
    return records;
}

TEST_F(MainWindow, TheDefaultProjectHoldsEveryOptionInPassesAndTheDumpDefaults)
{
    Start();
    const std::string path = (Settings.Get() / "DEFAULT.vxf").string();
    std::vector<int> gauge;
    QObject::connect(Dia->GetGauge(), &QProgressBar::valueChanged, [&](int v) { gauge.push_back(v); });
    ASSERT_EQ(Dia->Save(path.c_str()), 1);
    const std::vector<Record> records = ReadProject(path);
    ASSERT_EQ(records.size(), 131u) << "2 + 6 spaces x 19 + 1 + 11 page options + 3 automatic steps";

    // The description (65535), the six reference types (30), then the rest.
    EXPECT_EQ(records[0].Id, 0x81);
    // The space number sits above the low ten bits of an id: space 1 gives 0x400 + 0x403 = 0x803,
    // space 6 gives 0x1C03.
    for (std::uint16_t k = 1; k <= 6; ++k) {
        EXPECT_EQ(records[k].Id, (k << 10) + 0x403);
        EXPECT_EQ(records[k].Value, std::vector<std::uint8_t>{0xFF});
    }
    EXPECT_EQ(records[7].Id, 0x82);

    // Each space's dump-window options, in the order of their record.
    std::map<std::uint16_t, std::vector<std::uint8_t>> values;
    // The map gives the value for an id but sorts its keys, so the order in the file is kept
    // separately.
    std::vector<std::uint16_t> order;
    for (const Record& r : records) {
        values[r.Id] = r.Value;
        order.push_back(r.Id);
    }
    using Bytes = std::vector<std::uint8_t>;
    const struct {
        std::uint16_t Offset;
        Bytes Default;
    } dump[] = {
        {0x40E, {1}},          {0x40D, {16}},        {0x40C, {1}},          {0x40A, {0, 0, 0, 0}},
        {0x40B, {1}},          {0x409, {0, 0, 0, 0}}, {0x410, {0}},          {0x40F, {0}},
        {0x408, {0, 0, 0, 0}}, {0x407, {90, 0}},      {0x406, {40, 0}},      {0x405, {0, 0}},
        {0x404, {0, 0}},
    };
    // Finds the space's first dump option, then expects the other twelve directly behind it, in
    // table order. The check against end() comes before each dereference.
    for (std::uint16_t k = 1; k <= 6; ++k) {
        auto at = std::find(order.begin(), order.end(), static_cast<std::uint16_t>((k << 10) + 0x40E));
        ASSERT_NE(at, order.end()) << "space " << k;
        for (const auto& d : dump) {
            const auto id = static_cast<std::uint16_t>((k << 10) + d.Offset);
            ASSERT_NE(at, order.end());
            EXPECT_EQ(*at++, id) << "space " << k;
            EXPECT_EQ(values[id], d.Default) << std::hex << id;
        }
    }
    // A new project after the start-up: device 1, signature check and blank
    // check on, erase off, every fill choice 0xFF, the data page on the
    // device's 2 KB, the other pages' addresses at 0000h to FFFFh.
    EXPECT_EQ(values[0x81], Bytes{0});
    EXPECT_EQ(values[0x82], (Bytes{1, 0}));
    EXPECT_EQ(values[0x9E], (Bytes{1, 0}));
    EXPECT_EQ(values[0x9F], (Bytes{1, 0}));
    EXPECT_EQ(values[0x100], (Bytes{0, 0}));
    for (std::uint16_t k = 1; k <= 6; ++k)
        EXPECT_EQ(values[(k << 10) + 0x413], Bytes{0xFF}) << "space " << k;
    // These are offset 0x414 in spaces 1, 4 and 6, for instance 0x400 + 0x414 = 2068; the end
    // addresses below are one id higher. Texts are stored with their closing zero.
    for (std::uint16_t id : {2068, 5140, 7188})
        EXPECT_EQ(values[id], (Bytes{'0', '0', '0', '0', 'h', 0})) << id;
    EXPECT_EQ(values[2069], (Bytes{'0', '7', 'F', 'F', 'h', 0}));
    for (std::uint16_t id : {5141, 7189})
        EXPECT_EQ(values[id], (Bytes{'F', 'F', 'F', 'F', 'h', 0})) << id;

    // Every pass counts from 0 again, out of all 131 options: the last
    // pass writes 124 of them.
    ASSERT_FALSE(gauge.empty());
    // valueChanged is emitted only on a real change. The first pass, 1 of 131, stays at 0 percent
    // and the second reaches 6 * 100 / 131 = 4, so the one 0 seen is the last pass starting over.
    EXPECT_EQ(std::count(gauge.begin(), gauge.end(), 0), 1);
    // Integer division: 12400 / 131 gives 94, so saving does not end at 100.
    EXPECT_EQ(gauge.back(), 124 * 100 / 131);

    // Reading it back shows the share of the file read (the buffers are
    // not handed on to a programmer, whose steps would show too).
    Dia->GetComm().Disconnect(0);
    gauge.clear();
    ASSERT_EQ(Dia->Load(path.c_str()), 1);
    ASSERT_FALSE(gauge.empty());
    EXPECT_EQ(gauge.back(), 100);
    // Loading runs through the file once, so unlike saving it may not fall back.
    EXPECT_TRUE(std::is_sorted(gauge.begin(), gauge.end()));
}

TEST_F(MainWindow, SpaceHandlersHoldTheBufferAndDumpOptionsOfTheirSpace)
{
    Start();
    EXPECT_EQ(Dia->GetSpcHandler(0).GetBuf(), nullptr);
    EXPECT_EQ(Dia->GetSpcHandler(0).GetDmpOpt(), nullptr);
    // Space 0 has neither buffer nor dump options, so the loop starts at 1.
    for (int k = 1; k < MainDia::kSpaces; ++k) {
        const clSpcHandler& handler = Dia->GetSpcHandler(k);
        ASSERT_NE(handler.GetBuf(), nullptr);
        EXPECT_EQ(handler.GetBuf()->GetSpaceId(), static_cast<unsigned long>(k));
        const TDumpOptSet* dump = handler.GetDmpOpt();
        ASSERT_NE(dump, nullptr);
        // For space 3 this is 0xC00 + 0x40D = 0x100D, the same numbering as in the project file.
        EXPECT_EQ(dump->LineWidth->GetId(), (static_cast<std::uint32_t>(k) << 10) + 0x40D);
        EXPECT_EQ(dump->LineWidth->GetValue(), 16);
        EXPECT_EQ(dump->DumpX->GetValue(), 90);
        EXPECT_EQ(dump->DumpY->GetValue(), 40);
        EXPECT_FALSE(dump->DataEdited);
        EXPECT_FALSE(dump->ViewChanged);
    }
}

}  // namespace
