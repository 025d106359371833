#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include "dumpopt.h"
#include "dumpwait.h"
#include "dumpview.h"
#include "dumpwnd.h"
#include "mainwin.h"
#include "sbasedlg.h"

namespace {

bool WaitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(2000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class Memory : public testing::Test {
protected:
    void SetUp() override
    {
        Win.Start();
        // The data of device 1 comes from a file, as the field shows.
        Win.Dia->SetRefFile(1, "data.hex", 2);
        Win.Dia->EvRefFileChanged();
        ASSERT_FALSE(Win.Ctl<QLabel>(ctlHexBinFile)->text().isEmpty());
    }
    MainWin Win{"vexawin", "-Demo"};
};

TEST_F(Memory, TheButtonOpensTheDumpOfThePageAndAnEditResetsTheReference)
{
    clSpcBaseDlg* page = Win.Dia->GetCurSpcDlg();
    ASSERT_NE(page, nullptr);
    OnDump([&](clDumpWindow& dump) {
        EXPECT_EQ(dump.windowTitle(), "Dump - " + QString::fromLatin1(page->GetBuf()->GetName()));
        EXPECT_EQ(Win.Dia->GetDumpWnd(), &dump);
        EXPECT_FALSE(Win.Dia->isEnabled());
        EXPECT_EQ(dump.windowModality(), Qt::WindowModal);
        // A second Memory command while it is open does nothing.
        Win.Dia->CmMemory();
        QTest::keyClicks(dump.GetClient(), "12");
        EXPECT_EQ(dump.GetClient()->Editor().Cursor().CaretAdrs(), 1u);
        // The reference changes only once the window has closed.
        EXPECT_FALSE(Win.Ctl<QLabel>(ctlHexBinFile)->text().isEmpty());
        QTest::keyClick(dump.GetClient(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    });
    QTest::mouseClick(Win.Ctl<QPushButton>(ctlMemory), Qt::LeftButton);
    EXPECT_EQ(Win.Dia->GetDumpWnd(), nullptr);
    EXPECT_EQ(OpenDump(), nullptr);
    unsigned char first = 0;
    page->GetBuf()->GetCode(0, 0, &first);
    EXPECT_EQ(first, 0x12);
    EXPECT_TRUE(page->GetDmpOpt()->DataEdited);
    EXPECT_TRUE(page->IsModified());
    // 2 KB of FFh with one byte 12h.
    EXPECT_EQ(Win.Ctl<QLabel>(ctlChkSumVal)->text(), "F713h");
    EXPECT_TRUE(WaitFor([&] { return Win.Ctl<QLabel>(ctlHexBinFile)->text().isEmpty(); }));
    EXPECT_TRUE(Win.Dia->isEnabled());
    EXPECT_TRUE(Win.Ctl<QPushButton>(ctlProgram)->isEnabled());
    EXPECT_EQ(Win.Status(), "Ready");
    EXPECT_EQ(Win.Dia->window()->focusWidget(), Win.Ctl<QPushButton>(ctlMemory));
}

TEST_F(Memory, OpeningAndClosingWithoutAnEditKeepsTheReference)
{
    OnDump([](clDumpWindow& dump) { dump.close(); });
    QTest::mouseClick(Win.Ctl<QPushButton>(ctlMemory), Qt::LeftButton);
    QCoreApplication::processEvents();
    clSpcBaseDlg* page = Win.Dia->GetCurSpcDlg();
    EXPECT_FALSE(page->GetDmpOpt()->DataEdited);
    EXPECT_FALSE(page->GetDmpOpt()->ViewChanged);
    EXPECT_FALSE(Win.Ctl<QLabel>(ctlHexBinFile)->text().isEmpty());
    EXPECT_EQ(Win.Ctl<QLabel>(ctlChkSumVal)->text(), "F800h");
    // Opened again, the window starts where it was.
    OnDump([](clDumpWindow& dump) {
        EXPECT_EQ(dump.GetClient()->Editor().Cursor().CaretAdrs(), 0u);
        dump.close();
    });
    QTest::mouseClick(Win.Ctl<QPushButton>(ctlMemory), Qt::LeftButton);
}

// An exception that escapes to the event loop closes an open dump window
// first, and the program winds down from there.
TEST_F(Memory, TheFatalGuardClosesTheDumpWindowFirst)
{
    bool closedByGuard = false;
    OnDump([&](clDumpWindow& dump) {
        Win.Dia->EvFatal();
        closedByGuard = !dump.isVisible();
    });
    QTest::mouseClick(Win.Ctl<QPushButton>(ctlMemory), Qt::LeftButton);
    EXPECT_TRUE(closedByGuard);
    EXPECT_EQ(Win.Dia->GetDumpWnd(), nullptr);
    EXPECT_EQ(OpenDump(), nullptr);
    // Closing: the Memory command refuses from now on.
    Win.Dia->CmMemory();
    EXPECT_EQ(OpenDump(), nullptr);
}

}  // namespace
