// Pictures of the configuration-byte, security and All pages in the main
// window for scripts/screenshots: each configuration kind with its option
// bit, the security page with one, two and three lock bits, the All page.
// Written only when VEXA_SHOTS_DIR names a folder.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>

#include "lstedit.h"
#include "mainwin.h"
#include "spccfgdlg.h"
#include "spcscrtydlg.h"
#include "vexabuff.h"
#include "testsupport/shotsdir.h"

namespace {

struct Shot {
    const char* name;
    std::uint16_t chip;
    const char* tab;
    std::vector<std::uint8_t> bytes;  // the space's first bytes
};

TEST(PageShots, EveryPageKind)
{
    if (ShotsDir().isEmpty())
        GTEST_SKIP() << "VEXA_SHOTS_DIR is not set";
    const Shot shots[] = {
        {"page-config", 112, "Config", {0xFF, 0x0F, 0x7F, 0x00}},
        {"page-config-remap", 194, "ReMap", {0x03}},
        {"page-config-readlock", 161, "Read Lock Bits", {0xFF}},
        {"page-config-12clock", 185, "Status Boot 12xClk", {0x00, 0x00, 0x80}},
        {"page-config-126clock", 219, "Status Boot 12/6Clk", {0x01, 0xFC, 0x00}},
        {"page-config-6clock", 216, "OX2", {0x00}},
        {"page-config-doubleclock", 238, "Double Clock", {0x02}},
        {"page-config-por", 162, "OCR", {0xFF}},
        {"page-security-1", 65, "Security", {1}},
        {"page-security-2", 68, "Security", {1, 0}},
        {"page-security-3", 61, "Security", {1, 0, 1}},
        {"page-all", 61, "All", {}},
    };
    MainWin win{"vexawin", "-Demo"};
    win.Start();
    for (const Shot& s : shots) {
        win.Dia->SetChip(s.chip, true);
        win.SelectTab(s.tab);
        clSpcBaseDlg* page = win.Dia->GetCurSpcDlg();
        // A missing page ends the whole test, while a failed save further down is recorded and the
        // remaining shots go on.
        ASSERT_NE(page, nullptr) << s.name;
        // On a security page the bytes go to the buffer of space 5, asked from the main dialog;
        // other pages hand out their own buffer.
        clVXHugeBuffer* buf = dynamic_cast<clSpcScrtyDlg*>(page) ? win.Dia->GetSpcBuf(5) : page->GetBuf();
        // The end address is inclusive: four bytes starting at address 0 fill 0 to 3. An empty
        // list has to stay out, since its size minus one would wrap around.
        if (buf && !s.bytes.empty()) {
            buf->SetCode(buf->GetStartAdrs(),
                         buf->GetStartAdrs() + static_cast<std::uint32_t>(s.bytes.size() - 1), s.bytes.data());
            win.Dia->EvBufferChanged();
        }
        // isHidden tells whether the box itself was hidden, whatever the state of its parents, so
        // it is ticked just where the page offers it.
        if (auto* scrty = dynamic_cast<clSpcScrtyDlg*>(page))
            if (!scrty->GetEncryption()->isHidden())
                scrty->GetEncryption()->setChecked(true);
        if (auto* cfg = dynamic_cast<clSpcCnfgDlg*>(page))
            cfg->GetList()->setCurrentIndex(cfg->GetList()->model()->index(0, 0));
        // Running the event loop for 50 ms lets pending layout and repaints happen before the
        // window is grabbed.
        QTest::qWait(50);
        const QString path = ShotsDir() + "/" + s.name + ".png";
        EXPECT_TRUE(win.Frame->grab().save(path, "PNG")) << path.toStdString();
    }

    // A value cell being edited.
    win.Dia->SetChip(112, true);
    // The loop ended on chip 61 and its All page, so chip and tab are both chosen anew.
    win.SelectTab("Config");
    auto* cfg = dynamic_cast<clSpcCnfgDlg*>(win.Dia->GetCurSpcDlg());
    ASSERT_NE(cfg, nullptr);
    cfg->GetList()->setCurrentIndex(cfg->GetList()->model()->index(1, 0));
    clLstWndEdit* edit = cfg->GetList()->EditCell(1, 1);
    ASSERT_NE(edit, nullptr);
    // No Enter follows the keys, so the cell's editor is still open with the typed text when the
    // picture is taken.
    QTest::keyClicks(edit, "0x7");
    QTest::qWait(50);
    const QString path = ShotsDir() + "/page-config-edit.png";
    EXPECT_TRUE(win.Frame->grab().save(path, "PNG")) << path.toStdString();
}

}  // namespace
