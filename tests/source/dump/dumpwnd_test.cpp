/*
 * Runs the real dump window under Qt with key presses, mouse events, menus and modal dialogs. The
 * fixture opens an error manager with a scripted notifier, loads a buffer of counting bytes and
 * shows a window on it; the tests then look at the editor, the buffer, the clipboard and the
 * option records. A dialog is answered by a handler set with OnNextModal, which has to be in place
 * before the key that opens the dialog. Closing the window writes its state to the options, so
 * some tests close it before they look there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QDeadlineTimer>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include "dumpbuf.h"
#include "dumpdlg.h"
#include "dumpopts.h"
#include "dumpview.h"
#include "dumpwnd.h"
#include "modal.h"
#include "testsupport/scriptntfy.h"
#include "vxctlname.h"
#include "vxerrmngr.h"
#include "vxstrings.h"

namespace {

// A dump window on a buffer, shown and active, with the reports answered
// from a script.
class DumpWnd : public testing::Test {
protected:
    // Reports is shared with the notifier, so the fixture can read what was shown. The clipboard
    // belongs to the whole application and is cleared to keep the content of an earlier test out.
    void SetUp() override
    {
        ErrMngr.OpenErrMngr(new ScriptedNotifier(Reports), &GetProgramModule());
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // The window goes first, while the error manager is still open.
        Wnd.reset();
        ErrMngr.CloseErrMngr();
    }
    // Must return void because of the ASSERT inside. If that fails, only this function is left and
    // the calling test goes on.
    void Open(std::uint32_t size = 0x400, std::uint32_t first = 0)
    {
        std::vector<unsigned char> bytes(size);
        // A byte is the low part of its index, not of its address. The values repeat every 100h,
        // so 10h stands at 10h, 110h, 210h and 310h, which the search tests use.
        for (std::uint32_t i = 0; i < size; ++i)
            bytes[i] = static_cast<unsigned char>(i);
        LoadBuf(Buf, first, bytes);
        Wnd = std::make_unique<clDumpWindow>(&Opts.set, true, nullptr, &Buf, "Dump - test");
        Wnd->show();
        QApplication::setActiveWindow(Wnd.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Wnd.get()));
        View()->setFocus();
        QCoreApplication::processEvents();
    }
    clDumpClient* View() { return Wnd->GetClient(); }
    // Events are handled until the condition holds, for at most two seconds.
    static bool WaitFor(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(2000);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            // At most 10 ms at a time, so that the condition and the deadline are looked at again
            // soon.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
    DumpEditor& Ed() { return View()->Editor(); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(View(), static_cast<Qt::Key>(key), mods);
        // What a key posts runs now.
        QCoreApplication::processEvents();
    }
    std::vector<std::uint16_t> ShownIds() const
    {
        std::vector<std::uint16_t> ids;
        for (const ShownReport& r : Reports->Shown())
            ids.push_back(r.ErrNo);
        return ids;
    }
    // A point one pixel inside the cell and halfway down the line. x is a layout position, so a
    // caller with a scrolled view has to subtract the scrolled pixels itself.
    QPoint CellPoint(int x, int row) const
    {
        const DumpLayout& lay = Wnd->GetClient()->Editor().Cursor().Layout();
        return {x + 1, row * lay.r + lay.r / 2};
    }

    std::shared_ptr<NotifyScript> Reports = std::make_shared<NotifyScript>();
    clVXHugeBuffer Buf{nullptr, "test"};
    // Outlives a single window, so a test can read what closing stored or open a second window on
    // the same options.
    DumpOpts Opts;
    // Declared after the buffer and the options, so it is destroyed before them.
    std::unique_ptr<clDumpWindow> Wnd;
};

// Separators are listed as "-", so the grouping is checked together with order and texts.
TEST_F(DumpWnd, MenusInOrderWithTheirTexts)
{
    Open();
    const QList<QAction*> popups = Wnd->menuBar()->actions();
    ASSERT_EQ(popups.size(), 2);
    EXPECT_EQ(popups[0]->text(), "&Edit");
    EXPECT_EQ(popups[1]->text(), "&View");
    QStringList edit, view;
    for (QAction* a : popups[0]->menu()->actions())
        edit << (a->isSeparator() ? "-" : a->text());
    for (QAction* a : popups[1]->menu()->actions())
        view << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(edit, QStringList({"&Copy", "&Paste", "&Search", "Search &Again", "&Replace", "-", "&Fill"}));
    EXPECT_EQ(view, QStringList({"&Narrow display", "&Wide dislay", "-", "&8 bit display", "&16 bit display",
                                 "&32 bit display", "-", "&Big Endian display", "&Little Endian display", "-",
                                 "&Goto address"}));
    EXPECT_EQ(Wnd->AddressText().left(8), "Address:");
    EXPECT_EQ(Wnd->windowTitle(), "Dump - test");
}

// For width and byte order the tool bar shows only the button that leads to the other state:
// Narrow while the display is wide, Big Endian while it is little. The menu shows both entries and
// checks the current one.
TEST_F(DumpWnd, TheToolBarAndChecksFollowTheOptions)
{
    Opts.viewMode.GetValue() = 2;
    Open();
    EXPECT_TRUE(Wnd->ToolAction(cmNarrow)->isVisible());
    EXPECT_FALSE(Wnd->ToolAction(cmWide)->isVisible());
    EXPECT_TRUE(Wnd->ToolAction(cm16Bit)->isChecked());
    EXPECT_TRUE(Wnd->ToolAction(cmBigEndian)->isVisible());
    EXPECT_FALSE(Wnd->ToolAction(cmLittleEndian)->isVisible());
    EXPECT_TRUE(Wnd->MenuAction(cmWide)->isChecked());
    EXPECT_TRUE(Wnd->MenuAction(cm16Bit)->isChecked());
    EXPECT_TRUE(Wnd->MenuAction(cmLittleEndian)->isChecked());
    EXPECT_FALSE(Wnd->MenuAction(cmNarrow)->isChecked());
    // 8 bit makes the byte order unavailable; 32 bit available again.
    Key(Qt::Key_8, Qt::AltModifier);
    EXPECT_FALSE(Wnd->MenuAction(cmBigEndian)->isEnabled());
    EXPECT_FALSE(Wnd->ToolAction(cmBigEndian)->isEnabled());
    EXPECT_FALSE(Wnd->MenuAction(cmLittleEndian)->isEnabled());
    Key(Qt::Key_3, Qt::AltModifier);
    EXPECT_TRUE(Wnd->MenuAction(cmBigEndian)->isEnabled());
    EXPECT_EQ(Ed().Cursor().Layout().u, 4);
}

// The steps build on each other, and a row gives the complete state after its key. Alt+1 therefore
// changes the unit only and keeps 16 bytes and little endian.
TEST_F(DumpWnd, EachKeyIsOneCommand)
{
    Open();
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        int lineWidth, unit, endian;
    } steps[] = {
        {Qt::Key_N, Qt::AltModifier, 8, 1, 1},  {Qt::Key_W, Qt::AltModifier, 16, 1, 1},
        {Qt::Key_1, Qt::AltModifier, 16, 2, 1}, {Qt::Key_B, Qt::AltModifier, 16, 2, 0},
        {Qt::Key_L, Qt::AltModifier, 16, 2, 1}, {Qt::Key_3, Qt::AltModifier, 16, 4, 1},
        {Qt::Key_8, Qt::AltModifier, 16, 1, 1},
    };
    for (const Step& s : steps) {
        Key(s.key, s.mods);
        EXPECT_EQ(Wnd->State().lineWidth, s.lineWidth) << s.key;
        EXPECT_EQ(Ed().Cursor().Layout().L, s.lineWidth) << s.key;
        EXPECT_EQ(Ed().Cursor().Layout().u, s.unit) << s.key;
        EXPECT_EQ(Ed().Endian(), s.endian) << s.key;
    }
    // Search Again by Ctrl+A, Ctrl+N and F3: each moves on by one match.
    SRCH_INFO& srch = Ed().Srch();
    srch.SrchMode = 1;
    srch.FindBytes[0] = 0x10;
    srch.FindLen = 1;
    srch.FindText = "10h";
    const std::pair<int, Qt::KeyboardModifiers> again[] = {
        {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_N, Qt::ControlModifier}, {Qt::Key_F3, Qt::NoModifier}};
    std::uint32_t hit = 0x10;
    for (const auto& [key, mods] : again) {
        Key(key, mods);
        EXPECT_EQ(Ed().Selection().Lo(), hit) << key;
        hit += 0x100;
    }
    // Tab and Backtab switch the pane; Ctrl with an arrow does nothing.
    Key(Qt::Key_Tab);
    EXPECT_EQ(Ed().Cursor().Pane(), DumpPane::Text);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Ed().Cursor().Pane(), DumpPane::Hex);
    // Taken before the key, as the searches above have moved the caret.
    const std::uint32_t at = Ed().Cursor().CaretAdrs();
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Ed().Cursor().CaretAdrs(), at);
    // Home and End cover the whole buffer; Esc closes the window.
    Key(Qt::Key_End);
    EXPECT_EQ(Ed().Cursor().CaretAdrs(), 0x3FFu);
    Key(Qt::Key_Home);
    EXPECT_EQ(Ed().Cursor().CaretAdrs(), 0u);
    QSignalSpy closed(Wnd.get(), &clDumpWindow::Closed);
    Key(Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(Wnd->isVisible());
}

// Goes through Fill, Goto, Find and Replace in turn; each part starts from the caret and the bytes
// that the one before has left.
TEST_F(DumpWnd, TheDialogsByTheirKeys)
{
    Open();
    // A selection 100h..10Fh: Fill offers it with the focus in Value.
    Ed().ShowAdrs(0x10F, 0x10F);
    // Fifteen steps to the left from 10Fh select sixteen bytes, with the anchor at the upper end.
    for (int i = 0; i < 15; ++i)
        Key(Qt::Key_Left, Qt::ShiftModifier);
    // The handler is set before the key is sent, because the key press does not return until the
    // dialog is closed. "FF" is no number here, so the first accept reports 123 and leaves the
    // dialog open; "FFh" closes it.
    OnNextModal<TFillDlg>([](TFillDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Fill");
        EXPECT_EQ(dlg.findChild<QLineEdit*>(CtlName(ctlFillStart))->text(), "100h");
        EXPECT_EQ(dlg.findChild<QLineEdit*>(CtlName(ctlFillCount))->text(), "10h");
        auto* value = dlg.findChild<QLineEdit*>(CtlName(ctlFillValue));
        EXPECT_EQ(dlg.focusWidget(), value);
        value->setText("FF");
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible());
        value->setText("FFh");
        dlg.accept();
    });
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(ShownIds(), std::vector<std::uint16_t>{123});
    EXPECT_EQ(Contents(Buf)[0x100], 0xFF);
    EXPECT_EQ(Contents(Buf)[0x10F], 0xFF);
    // Still its original value: the fill ended at 10Fh.
    EXPECT_EQ(Contents(Buf)[0x110], 0x10);
    EXPECT_TRUE(Opts.set.DataEdited);

    OnNextModal<TGoToDlg>([](TGoToDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Goto Address");
        auto* adrs = dlg.findChild<QLineEdit*>(CtlName(ctlGotoAdrs));
        EXPECT_EQ(adrs->text(), "0h");
        adrs->setText("zz");
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible());
        adrs->setText("1A0h");
        dlg.accept();
    });
    Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Ed().Cursor().CaretAdrs(), 0x1A0u);
    EXPECT_EQ(Opts.gotoAdrs.GetValue(), 0x1A0u);
    // The address text may be updated a little after the caret has moved, so it is waited for.
    EXPECT_TRUE(WaitFor([&] { return Wnd->AddressText() == "Address: 01A0h"; })) << Wnd->AddressText().toStdString();

    OnNextModal<clSrchDlg>([](clSrchDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Dump Find");
        EXPECT_FALSE(dlg.findChild<QLineEdit*>(CtlName(ctlReplText))->isEnabled());
        EXPECT_FALSE(dlg.findChild<QCheckBox*>(CtlName(ctlChangeAll))->isEnabled());
        auto* find = dlg.findChild<QLineEdit*>(CtlName(ctlFindText));
        // A comma separates items even between quotes, so this text is refused and the focus goes
        // back to its field.
        find->setText("','");
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.focusWidget(), find);
        find->setText("0A2h,0A3h");
        // The caret is at 1A0h after Goto. From the first address the same bytes would already be
        // found at A2h.
        dlg.findChild<QRadioButton*>(CtlName(ctlFromCursor))->setChecked(true);
        dlg.accept();
    });
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Ed().Selection().Lo(), 0x1A2u);
    EXPECT_EQ(Ed().Cursor().CaretAdrs(), 0x1A4u);

    // This search begins at the caret too, at 1A4h; from the first address it would hit A4h.
    OnNextModal<clSrchDlg>([](clSrchDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Dump Replace");
        dlg.findChild<QLineEdit*>(CtlName(ctlFindText))->setText("0A4h");
        dlg.findChild<QLineEdit*>(CtlName(ctlReplText))->setText("'x','y'");
        dlg.findChild<QCheckBox*>(CtlName(ctlChangeAll))->setChecked(false);
        dlg.accept();
    });
    // Drops the reports of the dialogs above, so that only the question of the replace is left to
    // compare.
    Reports->ClearShown();
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(ShownIds(), std::vector<std::uint16_t>{126});
    EXPECT_EQ(Contents(Buf)[0x1A4], 'x');
    EXPECT_EQ(Contents(Buf)[0x1A5], 'y');
    // Two bytes took the place of one, so the A5h from 1A5h has moved up by one.
    EXPECT_EQ(Contents(Buf)[0x1A6], 0xA5);
    ASSERT_FALSE(Reports->Shown().empty());
    EXPECT_EQ(Reports->Shown()[0].Text, "Replace this occurence ?");
}

// Text put on the clipboard before the window opens does not enable Paste; a copy made in the
// window does.
TEST_F(DumpWnd, ClipboardBothWays)
{
    QGuiApplication::clipboard()->setText("12h");
    Open();
    EXPECT_FALSE(Wnd->MenuAction(cmCopy)->isEnabled());
    EXPECT_FALSE(Wnd->MenuAction(cmPaste)->isEnabled());
    // Two steps from 0 select three bytes, since the byte under the caret belongs to the
    // selection.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(Wnd->MenuAction(cmCopy)->isEnabled());
    EXPECT_TRUE(Wnd->ToolAction(cmCopy)->isEnabled());
    Key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(clip->text(), "00h  01h  02h  ");
    // The count 3 in four bytes, little endian, then the bytes. The length is given because of the
    // zeros.
    EXPECT_EQ(clip->data(dumpImageMime), QByteArray("\x03\x00\x00\x00\x00\x01\x02", 7));
    EXPECT_TRUE(Wnd->MenuAction(cmPaste)->isEnabled());
    // The copy pastes back as the same bytes elsewhere.
    Key(Qt::Key_Down);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Contents(Buf)[0x12], 0x00);
    EXPECT_EQ(Contents(Buf)[0x13], 0x01);
    EXPECT_EQ(Contents(Buf)[0x14], 0x02);
    EXPECT_EQ(Contents(Buf)[0x15], 0x15);
    // Text only: pasted in the text column as its characters.
    QGuiApplication::clipboard()->setText("AB");
    Key(Qt::Key_Tab);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    // The text goes to 12h again, which shows that the paste before did not move the caret.
    EXPECT_EQ(Contents(Buf)[0x12], 'A');
    EXPECT_EQ(Contents(Buf)[0x13], 'B');
    // Insert copies; with nothing on the clipboard Paste waits for the next Copy.
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Insert);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ".A");
    QGuiApplication::clipboard()->clear();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Wnd->MenuAction(cmPaste)->isEnabled());
    QGuiApplication::clipboard()->setText("x");
    QCoreApplication::processEvents();
    EXPECT_FALSE(Wnd->MenuAction(cmPaste)->isEnabled());
}

// The 28h bytes fill two lines and half of the third, so the last line has cells without a byte.
// Such a cell counts as the last address.
TEST_F(DumpWnd, ClicksAndDragsAreKeptInTheBuffer)
{
    Open(0x28);
    const DumpLayout& lay = Ed().Cursor().Layout();
    QWidget* vp = View()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, CellPoint(lay.GroupX(3), 1));
    EXPECT_EQ(Ed().Cursor().CaretAdrs(), 0x13u);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, CellPoint(lay.TextCellX(2), 0));
    // Past the buffer's last byte on its last line, within the view.
    QTest::mouseMove(vp, CellPoint(lay.TextCellX(15), 2));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, CellPoint(lay.TextCellX(15), 2));
    EXPECT_TRUE(Ed().Selection().shown);
    EXPECT_EQ(Ed().Selection().Lo(), 2u);
    EXPECT_EQ(Ed().Selection().Hi(), 0x27u);
    // A click drops the selection; only the left button drags.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, CellPoint(lay.TextCellX(1), 0));
    EXPECT_FALSE(Ed().Selection().shown);
    // Built by hand to carry the right button alone. It must neither select nor move the caret
    // from 1.
    QMouseEvent drag(QEvent::MouseMove, CellPoint(lay.TextCellX(5), 1), vp->mapToGlobal(CellPoint(lay.TextCellX(5), 1)),
                     Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &drag);
    EXPECT_FALSE(Ed().Selection().shown);
    EXPECT_EQ(Ed().Cursor().CaretAdrs(), 1u);
}

// The colours are read one pixel inside the upper left corner of a cell, where the ground is
// expected to show rather than a character. Only groups 0 and 1 are selected, so group 2 still has
// the normal ground.
TEST_F(DumpWnd, PaintsTheColumnsInTheirColours)
{
    Open();
    Ed().ShowAdrs(0, 0);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    View()->clearFocus();
    const QImage image = View()->viewport()->grab().toImage();
    const DumpLayout& lay = Ed().Cursor().Layout();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 255, 255));
    EXPECT_EQ(image.pixelColor(lay.HexSeparatorX(), lay.r / 2), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(lay.TextSeparatorX(), lay.r / 2), QColor(128, 128, 128));
    // A selected group has a black ground, its text cell a blue one.
    EXPECT_EQ(image.pixelColor(lay.GroupX(1) + 1, 1), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(lay.TextCellX(1), 1), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(lay.GroupX(2) + 1, 1), QColor(0, 255, 255));
}

// The row count must follow the height of the viewport without an upper limit; the check for more
// than 127 rows makes sure the window became tall enough to tell.
TEST_F(DumpWnd, ATallWindowPaintsEveryLine)
{
    Open(0x10000);
    Wnd->resize(900, 3000);
    QCoreApplication::processEvents();
    const QImage image = View()->viewport()->grab().toImage();
    const int rows = View()->viewport()->height() / Ed().Cursor().Layout().r;
    EXPECT_GT(rows, 127);
    EXPECT_EQ(Ed().Cursor().Rows(), rows);
}

TEST_F(DumpWnd, ClosingStoresTheStateAndAMoveMarksTheView)
{
    Opts.curAdrs.GetValue() = 0x1234;  // outside: the view starts at the first address
    Open();
    EXPECT_EQ(Ed().Cursor().CaretAdrs(), 0u);
    Wnd->close();
    // Closing stores the window's size even when nothing else happened, but that alone does not
    // mark the view as changed.
    EXPECT_FALSE(Opts.set.ViewChanged);
    EXPECT_FALSE(Opts.set.DataEdited);
    EXPECT_NE(Opts.w.GetValue(), 0);
    EXPECT_NE(Opts.h.GetValue(), 0);

    // The second window reads its start from the same options: the caret from curAdrs, and the
    // text column because binMode is 0.
    Opts.curAdrs.GetValue() = 0x1A5;
    Opts.binMode.GetValue() = 0;
    Wnd = std::make_unique<clDumpWindow>(&Opts.set, true, nullptr, &Buf, "Dump - test");
    Wnd->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Ed().Cursor().CaretAdrs(), 0x1A5u);
    EXPECT_EQ(Ed().Cursor().Pane(), DumpPane::Text);
    // Moving the window is the only change made, and it is enough to mark the view.
    Wnd->move(Wnd->pos() + QPoint(30, 20));
    Wnd->close();
    EXPECT_TRUE(Opts.set.ViewChanged);
    EXPECT_EQ(Opts.binMode.GetValue(), 0);
    EXPECT_EQ(Opts.curAdrs.GetValue(), 0x1A5u);
}

// Values the window cannot use are replaced for display only. Closing must not write the
// replacements back, so the options keep what they held.
TEST_F(DumpWnd, ValuesFromAFileTheWindowCannotUseAreCheckedAndKept)
{
    Opts.lineWidth.GetValue() = 12;
    Opts.viewMode.GetValue() = 3;
    Opts.endian.GetValue() = 7;
    Opts.binMode.GetValue() = 9;
    // Left of and above every screen (stored as 16 bits).
    Opts.x.GetValue() = static_cast<std::uint16_t>(-20000);
    Opts.y.GetValue() = static_cast<std::uint16_t>(-20000);
    Open();
    EXPECT_EQ(Ed().Cursor().Layout().L, 16);
    EXPECT_EQ(Ed().Cursor().Layout().u, 1);
    EXPECT_EQ(Ed().Endian(), 1);
    EXPECT_EQ(Ed().Cursor().Pane(), DumpPane::Hex);
    EXPECT_EQ(Wnd->pos(), QPoint(90, 40));
    Wnd->close();
    EXPECT_EQ(Opts.lineWidth.GetValue(), 12);
    EXPECT_EQ(Opts.viewMode.GetValue(), 3);
    EXPECT_EQ(Opts.endian.GetValue(), 7);
    EXPECT_EQ(Opts.binMode.GetValue(), 9);
}

// Alt+N, a typed digit and Ctrl+F must all be ignored. No handler is set for a dialog, so Fill
// must not open one.
TEST_F(DumpWnd, AnEmptyBufferShowsTheBackgroundAndDoesNothing)
{
    Open(0);
    Key(Qt::Key_N, Qt::AltModifier);
    Key(Qt::Key_1);
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Wnd->State().lineWidth, 16);
    // The address is replaced by blanks.
    EXPECT_EQ(Wnd->AddressText(), "Address:      ");
    const QImage image = View()->viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0, 255, 255));
    EXPECT_FALSE(Opts.set.DataEdited);
}

TEST_F(DumpWnd, AHorizontallyScrolledViewSelectsTheBytesUnderThePointer)
{
    Open();
    Wnd->resize(300, 300);
    QCoreApplication::processEvents();
    QScrollBar* bar = View()->horizontalScrollBar();
    // The range has to go beyond 40, or the bar would cut the value set next and the shift below
    // would be wrong.
    ASSERT_GT(bar->maximum(), 40);
    bar->setValue(40);
    const DumpLayout& lay = Ed().Cursor().Layout();
    // The bar counts characters, not pixels, so 40 steps move the content by 40 * c pixels to the
    // left.
    const int shift = 40 * lay.c;
    QWidget* vp = View()->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, CellPoint(lay.TextCellX(2) - shift, 1));
    EXPECT_EQ(Ed().Cursor().CaretAdrs(), 0x12u);
    // Row 2, cell 6 is 26h. Without adding the scrolled part to the pointer, the drag would select
    // other bytes.
    QTest::mouseMove(vp, CellPoint(lay.TextCellX(6) - shift, 2));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, CellPoint(lay.TextCellX(6) - shift, 2));
    EXPECT_EQ(Ed().Selection().Lo(), 0x12u);
    EXPECT_EQ(Ed().Selection().Hi(), 0x26u);
}

// The dialog is run directly on a record and a range, without the window's Fill command. In each
// step one field is wrong: its report must appear alone, the dialog must stay open and the focus
// must go to that field.
TEST_F(DumpWnd, TheFillDialogRefusesEachFieldWithItsReport)
{
    Open(0x8000);
    FILL_INFO fill{0x100, 0x10, 0};
    OnNextModal<TFillDlg>([this](TFillDlg& dlg) {
        auto* start = dlg.findChild<QLineEdit*>(CtlName(ctlFillStart));
        auto* count = dlg.findChild<QLineEdit*>(CtlName(ctlFillCount));
        auto* value = dlg.findChild<QLineEdit*>(CtlName(ctlFillValue));
        const struct {
            const char *start, *count, *value;
            std::uint16_t report;
            QLineEdit* focus;
        } steps[] = {
            {"8000h", "10h", "1", 121, start},
            {"0", "8001h", "1", 122, count},
            {"0", "0", "1", 122, count},
            {"0", "8000h", "zz", 123, value},
        };
        for (const auto& step : steps) {
            Reports->ClearShown();
            start->setText(step.start);
            count->setText(step.count);
            value->setText(step.value);
            dlg.accept();
            EXPECT_TRUE(dlg.isVisible()) << step.start << " " << step.count;
            EXPECT_EQ(ShownIds(), std::vector<std::uint16_t>{step.report}) << step.start << " " << step.count;
            EXPECT_EQ(dlg.focusWidget(), step.focus);
        }
        EXPECT_EQ(Reports->Shown().at(0).Text, "Invalid Value");
        // Start and count still hold "0" and "8000h" from the last step, so only the value has to
        // be put right. An accepted number is rewritten in hex, 300 -> 12Ch, and the record keeps
        // it in full instead of its low byte.
        value->setText("300");
        dlg.accept();
        EXPECT_EQ(value->text(), "12Ch");
    });
    TFillDlg dlg(Wnd.get(), &fill, 0, 0x8000);
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(fill.FillStart, 0u);
    EXPECT_EQ(fill.FillCount, 0x8000u);
    EXPECT_EQ(fill.FillValue, 300u);
}

TEST_F(DumpWnd, PageKeysAndCtrlInsert)
{
    Open(0x1000, 0x8000);
    Key(Qt::Key_PageDown);
    EXPECT_GT(Ed().Cursor().VPos(), 0);
    // The loop is bounded, so a view that stops moving fails the test instead of hanging it.
    for (int i = 0; i < 100 && Ed().Cursor().VPos() < Ed().Cursor().VRange(); ++i)
        Key(Qt::Key_PageDown);
    // On the last page there is nothing left to scroll, and one more Page Down takes the caret to
    // the last address.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Ed().Cursor().CaretAdrs(), 0x8FFFu);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    // The buffer starts at 8000h, so the bytes at 8FFEh and 8FFFh hold FEh and FFh.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "FEh  FFh  ");
    for (int i = 0; i < 100 && Ed().Cursor().VPos() > 0; ++i)
        Key(Qt::Key_PageUp);
    // The same at the top: with the view at its first line, Page Up takes the caret to the first
    // address.
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Ed().Cursor().CaretAdrs(), 0x8000u);
}

}  // namespace
