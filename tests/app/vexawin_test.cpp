#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "maindia.h"
#include "settingsdir.h"
#include "testsupport/arglist.h"
#include "vxapp.h"
#include "vxframe.h"
#include "vxgauge.h"
#include "vxreg.h"

namespace {

// The program's main window on a first run: empty settings, no switches.
class MainWindow : public testing::Test {
protected:
    void Start()
    {
        Frame = &App.InitMainWindow(Args.argc(), Args.argv());
        Dia = Frame->GetClient();
        Frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame));
    }
    template <class W = QWidget>
    W* Ctl(int id)
    {
        return Dia->findChild<W*>(CtlName(id));
    }

    SettingsDir Settings;
    ArgList Args{"vexawin"};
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
    EXPECT_EQ(Frame->minimumSize(), Frame->maximumSize());
    EXPECT_EQ(Frame->size(), Frame->minimumSize());
    EXPECT_FALSE(Frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(Frame->windowIcon().isNull());
}

TEST_F(MainWindow, FrameOpensWhereItWasClosed)
{
    RegSetDword("Settings", "xPos", 200);
    RegSetDword("Settings", "yPos", 150);
    Start();
    EXPECT_EQ(Frame->pos(), QPoint(200, 150));
    Frame->move(230, 170);
    EXPECT_TRUE(Frame->close());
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
        EXPECT_FALSE(button->autoDefault()) << b.Id;
        EXPECT_EQ(button->isVisible(), b.Id != 134) << "Cancel stands in only during an operation";
    }
    for (int id : {129, 146, 147, 148, 149, 150, 151, 156, 157}) {
        auto* label = Ctl<QLabel>(id);
        ASSERT_NE(label, nullptr) << id;
        EXPECT_EQ(label->text(), "") << id;
    }
    auto* gaugeStatic = Ctl<QLabel>(152);
    ASSERT_NE(gaugeStatic, nullptr);
    EXPECT_EQ(gaugeStatic->text(), "gauge");
    auto* gauge = Ctl<QProgressBar>(1);
    ASSERT_NE(gauge, nullptr);
    EXPECT_TRUE(gauge->isVisible());
    EXPECT_FALSE(gaugeStatic->isVisible()) << "the gauge stands in its placeholder's place";
    ASSERT_NE(Ctl<QTabBar>(145), nullptr);
    EXPECT_NE(Ctl<QAbstractButton>(153), nullptr);
    EXPECT_EQ(Dia->findChild<QWidget*>(CtlName(133)), nullptr) << "Flash gets no control";
    EXPECT_TRUE(Ctl<QLabel>(151)->font().bold());
    EXPECT_EQ(Ctl<QLabel>(151)->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

TEST_F(MainWindow, EscAndEnterNeitherCloseTheDialogNorPressAButton)
{
    Start();
    Frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame));
    int pressed = 0;
    for (QPushButton* b : Dia->findChildren<QPushButton*>())
        QObject::connect(b, &QPushButton::clicked, [&] { ++pressed; });
    Ctl(139)->setFocus();
    QTest::keyClick(Frame, Qt::Key_Escape);
    QTest::keyClick(Frame, Qt::Key_Return);
    QTest::keyClick(Frame, Qt::Key_Enter);
    EXPECT_TRUE(Dia->isVisible());
    EXPECT_TRUE(Frame->isVisible());
    EXPECT_EQ(pressed, 0);
}

TEST_F(MainWindow, CaptionFollowsTheStatusLineOnlyWhileMinimised)
{
    Start();
    Dia->Progress(0, "Ready");
    EXPECT_EQ(Frame->windowTitle(), "Vexa - Kestrin Windows Programmer") << "not minimised";
    Frame->setWindowState(Qt::WindowMinimized);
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
    for (int space = 0; space < MainDia::kSpaces; ++space)
        EXPECT_EQ(Dia->GetSpcHandler(space).GetDlg(), nullptr);
}

}  // namespace
