// The configuration-byte, security and All pages in the program, on the
// demonstration protocol: what each shows of the buffers, what a click or a
// typed value stores, and what a project brings back.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>

#include "chklist.h"
#include "filedlg_support.h"
#include "lstedit.h"
#include "mainwin.h"
#include "prjdlg.h"
#include "sbasedlg.h"
#include "spcalldlg.h"
#include "spccfgdlg.h"
#include "spcscrtydlg.h"
#include "vexabuff.h"
#include "vexaopts.h"

namespace {

constexpr std::uint16_t k87C251SA = 112;   // configuration bytes, first kind
constexpr std::uint16_t kSST89C54 = 194;   // re-map byte, second kind
constexpr std::uint16_t kP89C51 = 161;     // read-lock byte, third kind
constexpr std::uint16_t kP89C51RD2H = 185; // status and boot bytes, fourth kind
constexpr std::uint16_t k87C51RC2 = 216;   // 0xD8: the 6-clock bit alone
constexpr std::uint16_t kDS89C420 = 162;   // 0xA2: the POR bit alone
constexpr std::uint16_t k87C51 = 61;       // three lock bits, 64-byte encryption table
constexpr std::uint16_t k8751BH = 68;      // two lock bits, 32-byte table
constexpr std::uint16_t k8751H = 65;       // one lock bit, no table

// Reads the byte at offset i, counted from the buffer's own start address, so a test need not know
// where a space begins. GetCode takes the first and the last address, and the same address twice
// means one byte.
std::uint8_t At(clVXHugeBuffer& buf, std::uint32_t i)
{
    unsigned char v = 0;
    const clAdrs a = buf.GetStartAdrs() + i;
    buf.GetCode(a, a, &v);
    return v;
}

// Writes straight into the buffer, past the page, so no control is told. A test that looks at a
// check box or a button afterwards calls EvBufferChanged first; the byte list needs no such call,
// as it reads the buffer when it is asked for a cell.
void Put(clVXHugeBuffer& buf, std::uint32_t i, std::uint8_t v)
{
    const clAdrs a = buf.GetStartAdrs() + i;
    buf.SetCode(a, a, &v);
}

class Pages : public testing::Test {
protected:
    Pages() { Win.Start(); }

    template <class Page>
    Page* Show(std::uint16_t chip, const QString& tab)
    {
        // The device comes first because it decides which tabs there are. A tab with a page of
        // another type gives a failed expectation and a null pointer.
        Win.Dia->SetChip(chip, true);
        Win.SelectTab(tab);
        auto* page = dynamic_cast<Page*>(Win.Dia->GetCurSpcDlg());
        EXPECT_NE(page, nullptr) << tab.toStdString();
        // Lets the events posted by the change of page run before a test asks for cell positions
        // or visibility.
        QTest::qWait(10);
        return page;
    }
    bool Enabled(int id) const { return Win.Ctl<QPushButton>(id)->isEnabled(); }
    // The centre of a cell of the list.
    static QPoint Cell(clLstWndMulEdit* list, int row, int col)
    {
        return list->visualRect(list->model()->index(row, col)).center();
    }
    static void Click(clLstWndMulEdit* list, int row, int col)
    {
        // visualRect gives viewport coordinates, so the click has to go to the viewport and not to
        // the list itself, whose area also takes in the header.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Cell(list, row, col));
    }
    // A click on the box of a check box (its middle may lie beyond the text).
    static void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // Two clicks on a cell open its edit box.
    static clLstWndEdit* OpenCell(clLstWndMulEdit* list, int row)
    {
        // The first click makes the row current and the second opens the box. The result is null
        // if no box opened, which the callers assert.
        Click(list, row, 1);
        Click(list, row, 1);
        return list->GetEditor();
    }
    // A key that ends the edit, once the events posted by it have run.
    static void EndBy(clLstWndMulEdit* list, Qt::Key key)
    {
        QTest::keyClick(list->GetEditor(), key);
        QDeadlineTimer deadline(5000);
        // The box can outlive the key press until posted events have run, so events are processed
        // until the list has no editor, for 5 seconds at most.
        while (list->GetEditor() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(list->GetEditor(), nullptr);
    }
    static void Enter(clLstWndMulEdit* list) { EndBy(list, Qt::Key_Return); }
    QString Path(const char* name) const { return QDir::current().absoluteFilePath(name); }
    // The Open button with a hex file of one byte, 0xAA at address 0, read
    // into a buffer filled with 00h first.
    void OpenOneByte()
    {
        QFile hex(Path("one.hex"));
        ASSERT_TRUE(hex.open(QIODevice::WriteOnly));
        // The first record has length 01, address 0000, type 00, data AA and check byte 55: 01h +
        // AAh + 55h = 100h, whose low byte is 0 as the format demands. The second record ends the
        // file.
        hex.write(":01000000AA55\r\n:00000001FF\r\n");
        hex.close();
        // The handler is set up before the click because the dialog is modal: the click returns
        // only after the dialog has closed.
        OnModal<TvexaOpenDlg>([this](TvexaOpenDlg* dlg) {
            EXPECT_TRUE(ChooseType(dlg, ftIntelAny));
            dlg->findChild<QRadioButton*>(CtlName(ctlFdFill00))->click();
            AcceptFile(dlg, Path("one.hex"));
        });
        QTest::mouseClick(Win.Ctl<QPushButton>(ctlOpen), Qt::LeftButton);
    }

    MainWin Win{"vexawin", "-Demo"};
};

TEST_F(Pages, TheByteListShowsTheBufferAndASecondClickEditsACell)
{
    auto* page = Show<clSpcCnfgDlg>(k87C251SA, "Config");
    clVXHugeBuffer& buf = *page->GetBuf();
    clLstWndMulEdit* list = page->GetList();
    ASSERT_EQ(list->model()->rowCount(), static_cast<int>(buf.GetLength()));
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), "Config Byte");
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), "Value");
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), "# 01");
    // No event follows this write, so the new text in the cell can come only from the buffer.
    Put(buf, 1, 0x0F);
    EXPECT_EQ(list->model()->index(1, 1).data().toString(), "0Fh") << "the list asks the buffer";

    Click(list, 1, 1);
    EXPECT_EQ(list->GetEditor(), nullptr) << "the first click selects the row";
    EXPECT_EQ(list->currentIndex().row(), 1);
    Click(list, 1, 0);
    EXPECT_EQ(list->GetEditor(), nullptr) << "the first column is never edited";
    Click(list, 1, 1);
    clLstWndEdit* edit = list->GetEditor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "0Fh");
    // The whole text is selected, so the 12h typed next replaces it instead of being added to it.
    EXPECT_EQ(edit->selectedText(), "0Fh");
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, "12h");
    Enter(list);
    EXPECT_EQ(At(buf, 1), 0x12);
    EXPECT_EQ(list->GetEditor(), nullptr);
    EXPECT_TRUE(page->IsModified());
    EXPECT_EQ(list->model()->index(1, 1).data().toString(), "12h");

    // Esc leaves the byte; a text that is no byte is dropped.
    page->ClearModified();
    // Row 1 is still current from the edit before, so a single click opens the box again.
    Click(list, 1, 1);
    ASSERT_NE(list->GetEditor(), nullptr);
    QTest::keyClicks(list->GetEditor(), "55h");
    QTest::keyClick(list->GetEditor(), Qt::Key_Escape);
    EXPECT_EQ(At(buf, 1), 0x12);
    EXPECT_FALSE(page->IsModified());
    Click(list, 1, 1);
    ASSERT_NE(list->GetEditor(), nullptr);
    // 100h is 256, one more than a byte can hold. The text is dropped whole and not cut down to
    // 00h, and the page stays unmodified.
    QTest::keyClicks(list->GetEditor(), "100h");
    Enter(list);
    EXPECT_EQ(At(buf, 1), 0x12);
    EXPECT_FALSE(page->IsModified());
}

TEST_F(Pages, AClickElsewhereEndsTheEditWithTheTextTyped)
{
    auto* page = Show<clSpcCnfgDlg>(k87C251SA, "Config");
    clLstWndMulEdit* list = page->GetList();
    ASSERT_NE(OpenCell(list, 0), nullptr);
    QTest::keyClicks(list->GetEditor(), "3");
    // One click does two things: it stores the text still open in row 0, and it makes row 2
    // current.
    Click(list, 2, 0);
    EXPECT_EQ(At(*page->GetBuf(), 0), 3);
    EXPECT_EQ(list->GetEditor(), nullptr);
    EXPECT_EQ(list->currentIndex().row(), 2);
}

// Tab and scrolling end the edit with the text typed; Tab then moves on to
// the next control, not to the next cell.
TEST_F(Pages, TabAndScrollingEndTheEditWithTheTextTyped)
{
    auto* page = Show<clSpcCnfgDlg>(k87C251SA, "Config");
    clLstWndMulEdit* list = page->GetList();
    ASSERT_NE(OpenCell(list, 0), nullptr);
    QTest::keyClicks(list->GetEditor(), "21h");
    EndBy(list, Qt::Key_Tab);
    EXPECT_EQ(At(*page->GetBuf(), 0), 0x21);
    EXPECT_FALSE(list->hasFocus()) << "the focus went on to the next control";

    // A list too short for its rows scrolls; scrolling ends the edit.
    list->setFixedHeight(list->header()->height() + 3 * list->visualRect(list->model()->index(0, 0)).height());
    QCoreApplication::processEvents();
    // The fixed height leaves room for about three rows. With a maximum of 0 the setValue below
    // would change nothing, and the edit would have no reason to end.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
    ASSERT_NE(OpenCell(list, 1), nullptr);
    QTest::keyClicks(list->GetEditor(), "22h");
    // Unlike the Tab above, scrolling has to end the edit before setValue returns: no events are
    // processed before the checks.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_EQ(list->GetEditor(), nullptr);
    EXPECT_EQ(At(*page->GetBuf(), 1), 0x22);
}

TEST_F(Pages, TheBoxGrowsWithTheTextUpToTheListsEdgeAndAColumnResizeEndsTheEdit)
{
    auto* page = Show<clSpcCnfgDlg>(k87C251SA, "Config");
    clLstWndMulEdit* list = page->GetList();
    Click(list, 0, 1);
    Click(list, 0, 1);
    clLstWndEdit* edit = list->GetEditor();
    ASSERT_NE(edit, nullptr);
    const QRect cell = list->visualRect(list->model()->index(0, 1));
    EXPECT_EQ(edit->geometry().left(), cell.left());
    EXPECT_EQ(edit->geometry().top(), cell.top() - 1);
    // The box starts one pixel above the cell and is three pixels higher, so it reaches two pixels
    // below it: a cell from 0 to 16 gets a box from -1 to 18.
    EXPECT_EQ(edit->geometry().height(), cell.height() + 3);
    const int first = edit->width();
    QTest::keyClicks(edit, "0000000000000000000000000000000000000000000000000000000000001");
    EXPECT_GT(edit->width(), first);
    EXPECT_LE(edit->geometry().right(), list->viewport()->width());
    const int grown = edit->width();
    // This takes off the final 1. Only zeros are left, so the value stored at the end is 0 in
    // spite of the length of the text.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->width(), grown) << "the box never narrows";
    list->header()->resizeSection(0, 90);
    EXPECT_EQ(list->GetEditor(), nullptr);
    EXPECT_EQ(At(*page->GetBuf(), 0), 0) << "the typed text was stored: 0...0 in octal";
}

TEST_F(Pages, WhileACellIsEditedNoButtonOfTheWindowFires)
{
    auto* page = Show<clSpcCnfgDlg>(k87C251SA, "Config");
    clLstWndMulEdit* list = page->GetList();
    Click(list, 0, 1);
    Click(list, 0, 1);
    ASSERT_NE(list->GetEditor(), nullptr);
    // Ctrl+P and Delete have to stay with the edit box. The spy on button 139 would count a click
    // if one of them got through to Program.
    QSignalSpy program(Win.Ctl<QPushButton>(139), &QPushButton::clicked);
    QTest::keyClick(list->GetEditor(), Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(list->GetEditor(), Qt::Key_Delete);
    EXPECT_EQ(program.count(), 0);
    EXPECT_NE(list->GetEditor(), nullptr);
}

TEST_F(Pages, EachKindOffersItsButtons)
{
    const struct {
        std::uint16_t chip;
        bool program, read, chkSum, verify, blnkChk;
    } cases[] = {
        {k87C251SA, true, true, true, true, true},
        {kSST89C54, true, false, false, false, false},
        {kP89C51, false, true, false, false, true},
        {kP89C51RD2H, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        Win.Dia->SetChip(c.chip, true);
        QTabBar* tabs = Win.Ctl<QTabBar>(145);
        int cfg = -1;
        // The tab is found through handler 3 because its title differs between devices, for
        // example "Config" and "Status Boot 12xClk". cfg stays -1 if no tab belongs to the
        // handler, and the assertion then ends the test.
        for (int i = 0; i < tabs->count(); ++i)
            if (Win.Dia->GetSpcHandler(3).GetTabIdx() == i)
                cfg = i;
        ASSERT_GE(cfg, 0) << c.chip;
        tabs->setCurrentIndex(cfg);
        EXPECT_EQ(Enabled(139), c.program) << c.chip;
        EXPECT_EQ(Enabled(140), c.read) << c.chip;
        EXPECT_EQ(Enabled(141), c.chkSum) << c.chip;
        EXPECT_EQ(Enabled(142), c.verify) << c.chip;
        EXPECT_EQ(Enabled(143), c.blnkChk) << c.chip;
        EXPECT_FALSE(Enabled(136)) << "Memory, " << c.chip;
    }
}

TEST_F(Pages, TheFourthKindKeepsTheClockBitInTheLastByte)
{
    Win.Dia->SetChip(kP89C51RD2H, true);
    Win.SelectTab("Status Boot 12xClk");
    auto* page = dynamic_cast<clSpcCnfgDlg*>(Win.Dia->GetCurSpcDlg());
    ASSERT_NE(page, nullptr);
    clVXHugeBuffer& buf = *page->GetBuf();
    ASSERT_EQ(buf.GetLength(), 3u);
    // Three bytes in the buffer but two rows in the list: the last byte is left to the check box
    // and cannot be typed in.
    EXPECT_EQ(page->GetList()->model()->rowCount(), 2);
    EXPECT_TRUE(page->GetList()->isVisibleTo(page));
    QCheckBox* bit = page->GetCfgBit();
    ASSERT_NE(bit, nullptr);
    EXPECT_EQ(bit->objectName(), "ctl4117");
    EXPECT_EQ(bit->text(), "12 Clock Bit");
    EXPECT_TRUE(bit->isVisible());
    Tick(bit);
    EXPECT_EQ(bit->isChecked(), true);
    // The box stands for bit 7, 80h, of the last byte. The other bits are 0 here, so the first
    // tick gives 80h and the second 00h.
    EXPECT_EQ(At(buf, 2), 0x80);
    Tick(bit);
    EXPECT_EQ(At(buf, 2), 0x00);
    // A change from elsewhere (a file, a project) shows in the box.
    Put(buf, 2, 0xFF);
    Win.Dia->EvBufferChanged();
    EXPECT_TRUE(bit->isChecked());
}

// After the fourth kind's Read the buffer holds the device's bytes, which
// no file holds any more.
TEST_F(Pages, TheFourthKindsReadForgetsTheReferenceFile)
{
    Win.Dia->SetChip(kP89C51RD2H, true);
    Win.SelectTab("Status Boot 12xClk");
    auto* page = dynamic_cast<clSpcCnfgDlg*>(Win.Dia->GetCurSpcDlg());
    ASSERT_NE(page, nullptr);
    // Saving and then loading the same file makes it the page's reference file, which gives the
    // Read something to forget.
    ASSERT_TRUE(page->SaveHex(Path("cfg.hex"), ftIntelHex));
    ASSERT_TRUE(page->LoadHex(Path("cfg.hex"), ftIntelHex));
    ASSERT_EQ(page->GetRefFile(), Path("cfg.hex"));
    page->ClearModified();
    // The modified flag was cleared just before, so finding it set afterwards can only be the work
    // of this Read.
    QTest::mouseClick(Win.Ctl<QPushButton>(140), Qt::LeftButton);
    EXPECT_EQ(Win.Status(), "Ready");
    EXPECT_TRUE(page->GetRefFile().isEmpty());
    EXPECT_TRUE(page->IsModified());
    // The test assumes nothing about the byte the Read brings; the box only has to agree with bit
    // 7 of it.
    EXPECT_EQ(page->GetCfgBit()->isChecked(), (At(*page->GetBuf(), 2) & 0x80) != 0);
}

TEST_F(Pages, AGatedClockBitDecidesTheProgramButton)
{
    auto* page = Show<clSpcCnfgDlg>(k87C51RC2, "OX2");
    ASSERT_NE(page, nullptr);
    clVXHugeBuffer& buf = *page->GetBuf();
    QCheckBox* bit = page->GetCfgBit();
    EXPECT_FALSE(page->GetList()->isVisibleTo(page));
    EXPECT_EQ(bit->text(), "6 Clock Bit");
    // The bit is 10h and counts in reverse: at 1 the box is empty and Program is off. The tick
    // clears the bit, which leaves 00h and brings Program back.
    Put(buf, 0, 0x10);
    Win.Dia->EvBufferChanged();
    EXPECT_FALSE(bit->isChecked());
    EXPECT_FALSE(Enabled(139));
    Tick(bit);
    EXPECT_EQ(At(buf, 0), 0x00);
    EXPECT_TRUE(Enabled(139));

    page = Show<clSpcCnfgDlg>(kDS89C420, "OCR");
    ASSERT_NE(page, nullptr);
    bit = page->GetCfgBit();
    EXPECT_EQ(bit->text(), "POR Bit");
    // In F7h only the bit 08h is 0, and Program is offered. The tick sets it, giving FFh, and
    // Program goes. As with the device before, Program is offered while the bit is 0.
    Put(*page->GetBuf(), 0, 0xF7);
    Win.Dia->EvBufferChanged();
    EXPECT_TRUE(Enabled(139));
    Tick(bit);
    EXPECT_EQ(At(*page->GetBuf(), 0), 0xFF);
    EXPECT_FALSE(Enabled(139));
}

TEST_F(Pages, TheSecurityPageShowsTheDevicesLockBits)
{
    const struct {
        std::uint16_t chip;
        int bits;
        bool encryption;
    } cases[] = {{k87C51, 3, true}, {k8751BH, 2, true}, {k8751H, 1, false}};
    for (const auto& c : cases) {
        auto* page = Show<clSpcScrtyDlg>(c.chip, "Security");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetScrtyBitsCnt(), c.bits);
        // All three boxes exist for each of these devices, and those beyond its lock bits are
        // hidden. That is why the loop runs to 3 and not to c.bits.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(page->GetLockBit(i)->objectName(), QString("ctl%1").arg(6164 + i));
            EXPECT_EQ(page->GetLockBit(i)->isVisible(), i < c.bits) << c.chip << " bit " << i;
            // A new project programs no lock bit, and the bytes say so.
            EXPECT_FALSE(page->GetLockBit(i)->isChecked()) << c.chip << " bit " << i;
            EXPECT_EQ(At(*Win.Dia->GetSpcBuf(5), static_cast<std::uint32_t>(i)), 0) << c.chip << " bit " << i;
        }
        EXPECT_EQ(page->GetEncryption()->objectName(), "ctl3092");
        EXPECT_EQ(page->GetEncryption()->isVisible(), c.encryption) << c.chip;
        // The page reports space 5, the lock bits, although its own GetBuf is the encryption table
        // in block 2. The tests therefore reach the lock bytes through GetSpcBuf(5).
        EXPECT_EQ(page->GetSpaceNo(), 5);
        EXPECT_EQ(Enabled(139), true);
        EXPECT_FALSE(Enabled(140));
        EXPECT_FALSE(Enabled(142));
    }
}

TEST_F(Pages, ALockBitClickWritesItsByte)
{
    auto* page = Show<clSpcScrtyDlg>(k87C51, "Security");
    clVXHugeBuffer& lock = *Win.Dia->GetSpcBuf(5);
    // Each lock bit has a whole byte, at the offset of its box: box 1 writes byte 1, with 1 for
    // ticked and 0 for not ticked.
    Tick(page->GetLockBit(1));
    EXPECT_EQ(At(lock, 1), 1);
    EXPECT_TRUE(page->IsModified());
    Tick(page->GetLockBit(1));
    EXPECT_EQ(At(lock, 1), 0);
    Put(lock, 2, 1);
    Win.Dia->EvBufferChanged();
    EXPECT_TRUE(page->GetLockBit(2)->isChecked()) << "the box follows the byte";
    // Only the value 1 counts as ticked, so a plain test for non-zero would fail here.
    Put(lock, 2, 2);
    Win.Dia->EvBufferChanged();
    EXPECT_FALSE(page->GetLockBit(2)->isChecked()) << "a byte of 2 is not a lock bit to program";
}

// What the boxes show after a project load is what gets programmed, also
// when the project holds no buffer images.
TEST_F(Pages, AfterAProjectLoadTheLockBytesAreWhatTheBoxesShow)
{
    auto* page = Show<clSpcScrtyDlg>(k87C51, "Security");
    Tick(page->GetLockBit(1));
    Tick(page->GetLockBit(2));
    Tick(page->GetEncryption());
    ASSERT_TRUE(page->SaveProject(Path("scrty.vxf"), ctlFdSaveOnly, "lock bits"));
    // The project holds no images: the lock bytes it brings are the fill.
    ASSERT_TRUE(Win.Dia->LoadProject(Path("scrty.vxf")));
    // The pages show the buffers again, as after the Open command.
    Win.Dia->EvBufferChanged();
    Win.SelectTab("Security");
    // The page and the buffer are looked up again, so that the checks do not depend on pointers
    // taken before the load.
    page = dynamic_cast<clSpcScrtyDlg*>(Win.Dia->GetCurSpcDlg());
    ASSERT_NE(page, nullptr);
    clVXHugeBuffer& lock = *Win.Dia->GetSpcBuf(5);
    EXPECT_FALSE(page->GetLockBit(0)->isChecked());
    EXPECT_TRUE(page->GetLockBit(1)->isChecked());
    EXPECT_TRUE(page->GetLockBit(2)->isChecked());
    EXPECT_TRUE(page->GetEncryption()->isChecked());
    // Not compared with 0, because the byte of an empty box may keep the fill. Any value but 1
    // leaves the lock bit unprogrammed.
    EXPECT_NE(At(lock, 0), 1);
    EXPECT_EQ(At(lock, 1), 1);
    EXPECT_EQ(At(lock, 2), 1);
}

// The encryption table's data file is filed under block 2, so that the
// project reloads it through the security page.
TEST_F(Pages, AProjectReloadsTheEncryptionTablesFile)
{
    auto* page = Show<clSpcScrtyDlg>(k87C51, "Security");
    clVXHugeBuffer& table = *page->GetBuf();
    // Each byte gets a value of its own, A0h to DFh over the 64 bytes, so the first and the last
    // byte together show a shifted or shortened load.
    for (std::uint32_t i = 0; i < table.GetLength(); ++i)
        Put(table, i, static_cast<std::uint8_t>(0xA0 + i));
    ASSERT_TRUE(page->SaveHex(Path("key.hex"), ftIntelHex));
    ASSERT_TRUE(page->LoadHex(Path("key.hex"), ftIntelHex));
    EXPECT_EQ(Win.Dia->GetRefName(2), Path("key.hex"));
    EXPECT_TRUE(Win.Dia->GetRefName(5).isEmpty()) << "block 5 keeps the lock bits' options only";
    EXPECT_EQ(page->GetRefFile(), Path("key.hex"));
    ASSERT_TRUE(page->SaveProject(Path("key.vxf"), ctlFdSaveHexRef, "key"));
    // With the table set to zero, the values found after the load have to come from the hex file
    // that the project names.
    for (std::uint32_t i = 0; i < table.GetLength(); ++i)
        Put(table, i, 0);
    ASSERT_TRUE(Win.Dia->LoadProject(Path("key.vxf")));
    clVXHugeBuffer& again = *Win.Dia->GetSpcBuf(2);
    EXPECT_EQ(At(again, 0), 0xA0);
    EXPECT_EQ(At(again, 63), 0xA0 + 63) << "the file was read again";
}

// Open on the security page fills and loads the encryption table, its own
// buffer; the lock-bit bytes stay as the boxes show them.
TEST_F(Pages, OpenOnTheSecurityPageFillsTheEncryptionTable)
{
    auto* page = Show<clSpcScrtyDlg>(k87C51, "Security");
    clVXHugeBuffer& table = *page->GetBuf();
    clVXHugeBuffer& lock = *Win.Dia->GetSpcBuf(5);
    // 5Ah is neither the fill 00h nor the loaded AAh, so a byte tells whether it was loaded,
    // filled or left alone.
    for (std::uint32_t i = 0; i < table.GetLength(); ++i)
        Put(table, i, 0x5A);
    Tick(page->GetLockBit(0));
    ASSERT_EQ(At(lock, 0), 1);
    OpenOneByte();
    EXPECT_EQ(Win.Status(), "Ready");
    EXPECT_EQ(At(table, 0), 0xAA);
    EXPECT_EQ(At(table, 1), 0x00) << "the table was filled before the load";
    EXPECT_EQ(At(table, table.GetLength() - 1), 0x00);
    EXPECT_EQ(At(lock, 0), 1) << "the lock-bit bytes are not the page's buffer";
    EXPECT_TRUE(page->GetLockBit(0)->isChecked());
}

// The fill chosen in the open dialog is the project's: on the security page
// it is filed under block 2 with the encryption table's file.
TEST_F(Pages, TheLastFillComesBackWithTheProject)
{
    auto* page = Show<clSpcScrtyDlg>(k87C51, "Security");
    OpenOneByte();
    ASSERT_EQ(page->GetLastFill(), 0);
    ASSERT_TRUE(page->SaveProject(Path("fill.vxf"), ctlFdSaveHexRef, "fill"));
    // Set to another value, so that the 0 found after the load has to come from the project.
    page->SetLastFill(0xFF);
    ASSERT_TRUE(Win.Dia->LoadProject(Path("fill.vxf")));
    EXPECT_EQ(Win.Dia->GetSpcHandler(2).GetDlg()->GetLastFill(), 0);
    OnModal<TvexaOpenDlg>([](TvexaOpenDlg* dlg) {
        EXPECT_TRUE(dlg->findChild<QRadioButton*>(CtlName(ctlFdFill00))->isChecked()) << "the dialog starts with it";
        dlg->reject();
    });
    Win.SelectTab("Security");
    QTest::mouseClick(Win.Ctl<QPushButton>(ctlOpen), Qt::LeftButton);
}

TEST_F(Pages, TheAllPageListsTheOtherTabs)
{
    auto* all = Show<clSpcAllDlg>(k87C251SA, "All");
    ASSERT_NE(all, nullptr);
    QTabBar* tabs = Win.Ctl<QTabBar>(145);
    // The All page is tab 0 and does not list itself, so entry t - 1 belongs to tab t, and there
    // is one entry fewer than there are tabs.
    ASSERT_EQ(all->GetItems().size(), static_cast<std::size_t>(tabs->count() - 1));
    for (int t = 1; t < tabs->count(); ++t) {
        const clCheckListItem& item = all->GetItems()[static_cast<std::size_t>(t - 1)];
        EXPECT_EQ(QString::fromStdString(item.GetText()), tabs->tabText(t));
        EXPECT_TRUE(item.IsChecked()) << "a new project checks every space";
    }
    EXPECT_EQ(all->GetCheckList()->objectName(), "ctl1025");
    EXPECT_FALSE(Enabled(136)) << "Memory";
    EXPECT_TRUE(Enabled(139));
}

TEST_F(Pages, TheCheckListTogglesByTheBoxAndBySpace)
{
    auto* all = Show<clSpcAllDlg>(k87C251SA, "All");
    clCheckList* list = all->GetCheckList();
    QSignalSpy toggled(list, &clCheckList::Toggled);
    const QRect row0 = list->visualRect(list->model()->index(0, 0));
    // The clicks at 14 and 13 pin down the right edge of the box: one pixel decides between
    // selecting the row and toggling it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(14, row0.center().y()));
    EXPECT_EQ(toggled.count(), 0) << "beside the box the click only selects";
    EXPECT_EQ(list->currentRow(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(13, row0.center().y()));
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_FALSE(all->GetItems()[0].IsChecked());
    EXPECT_TRUE(all->IsModified());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(2, row0.center().y()));
    EXPECT_TRUE(all->GetItems()[0].IsChecked());
    // Below the last entry nothing toggles.
    const QRect last = list->visualRect(list->model()->index(list->count() - 1, 0));
    // The count stays at 2, from the two clicks on the first box. A click in the empty area must
    // not fall through to the nearest entry.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, last.bottom() + 10));
    EXPECT_EQ(toggled.count(), 2);
    EXPECT_TRUE(all->GetItems()[static_cast<std::size_t>(list->count() - 1)].IsChecked());
    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(toggled.count(), 3);
    EXPECT_FALSE(all->GetItems()[1].IsChecked());
    EXPECT_GE(row0.height(), 15);

    // With three states the box goes through the third as well.
    list->GetItem(0)->Uncheck();
    // The entry starts unchecked, at 0, so four clicks give 1, 2, 0 and 1: the third state comes
    // between checked and unchecked.
    list->GetItem(0)->SetThreeState(true);
    std::vector<int> states;
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(8, row0.center().y()));
        states.push_back(list->GetItem(0)->GetState());
    }
    EXPECT_EQ(states, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(Pages, WithNoSpaceCheckedTheAllPageOffersNoOperation)
{
    auto* all = Show<clSpcAllDlg>(k87C251SA, "All");
    clCheckList* list = all->GetCheckList();
    // In a new project all entries are checked, so one click on each box clears the whole list.
    for (int r = 0; r < list->count(); ++r) {
        const QRect row = list->visualRect(list->model()->index(r, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(6, row.center().y()));
    }
    for (int id : {139, 140, 141, 142, 143})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(135));
}

TEST_F(Pages, TheAllPagesChoiceComesBackWithTheProject)
{
    auto* all = Show<clSpcAllDlg>(k87C51, "All");
    clCheckList* list = all->GetCheckList();
    const QRect row = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(6, row.center().y()));
    ASSERT_FALSE(all->GetItems()[1].IsChecked());
    EXPECT_EQ(all->GetItems()[1].GetData(), 5u) << "the security tab's entry is block 5's";
    ASSERT_TRUE(all->SaveProject(Path("all.vxf"), ctlFdSaveOnly, "choice"));
    ASSERT_TRUE(Win.Dia->LoadProject(Path("all.vxf")));
    Win.SelectTab("All");
    all = dynamic_cast<clSpcAllDlg*>(Win.Dia->GetCurSpcDlg());
    ASSERT_NE(all, nullptr);
    // Entry 0 was left checked. One entry checked and one not shows that the project restored the
    // choice itself, not one default for the whole list.
    EXPECT_TRUE(all->GetItems()[0].IsChecked());
    EXPECT_FALSE(all->GetItems()[1].IsChecked());
}

}  // namespace
