// Pictures of the dump window for scripts/screenshots: 8-, 16- and 32-bit
// units, both byte orders, narrow and wide, with selections. Written only
// when VEXA_SHOTS_DIR names a folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "dumpbuf.h"
#include "dumpopts.h"
#include "dumpview.h"
#include "dumpwnd.h"
#include "testsupport/shotsdir.h"

namespace {

// Every picture gets its own options and window on one shared buffer. The selection is made with
// real key presses, so the window must be exposed and its client focused first.
TEST(DumpShots, UnitsOrdersAndSelections)
{
    if (ShotsDir().isEmpty())
        GTEST_SKIP() << "VEXA_SHOTS_DIR is not set";
    clVXHugeBuffer buf(nullptr, "Data");
    // The last address is 10013h, so the address column needs six digits, and the last line is
    // only partly filled.
    std::vector<unsigned char> bytes(0x10014);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + (i >> 8));
    const char text[] = "Vexa dump window: 8/16/32-bit units.";
    // Without the closing zero of the literal.
    std::copy(text, text + sizeof text - 1, bytes.begin() + 0x40);
    LoadBuf(buf, 0, bytes);
    const struct {
        const char* name;
        int lineWidth, unit, endian;
        bool textPane;
        std::uint32_t from, to;
    } shots[] = {
        {"dump-8bit-wide", 16, 1, 1, false, 0x42, 0x57},
        {"dump-16bit-little", 16, 2, 1, false, 0x10, 0x2E},
        {"dump-16bit-big", 16, 2, 0, false, 0x10, 0x2E},
        {"dump-32bit-little-narrow", 8, 4, 1, false, 0x08, 0x14},
        {"dump-32bit-big-text", 16, 4, 0, true, 0x40, 0x63},
    };
    for (const auto& s : shots) {
        DumpOpts opts;
        opts.lineWidth.GetValue() = static_cast<std::uint8_t>(s.lineWidth);
        opts.viewMode.GetValue() = static_cast<std::uint8_t>(s.unit);
        opts.endian.GetValue() = static_cast<std::uint8_t>(s.endian);
        // 0 opens the window in the text column, 1 in the hex column.
        opts.binMode.GetValue() = s.textPane ? 0 : 1;
        clDumpWindow wnd(&opts.set, true, nullptr, &buf, "Dump - Data");
        wnd.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wnd));
        DumpEditor& ed = wnd.GetClient()->Editor();
        ed.ShowAdrs(s.from, s.from);
        wnd.activateWindow();
        wnd.GetClient()->setFocus();
        // Stops at the first caret position at or behind the target. The target must lie in the
        // buffer, or the caret stops short and the loop does not end.
        while (ed.Cursor().CaretAdrs() < s.to)
            QTest::keyClick(wnd.GetClient(), Qt::Key_Right, Qt::ShiftModifier);
        wnd.GetClient()->viewport()->update();
        // Gives the requested repaint time to run before the picture is taken.
        QTest::qWait(50);
        const QString path = ShotsDir() + "/" + s.name + ".png";
        EXPECT_TRUE(wnd.grab().save(path, "PNG")) << path.toStdString();
    }
}

}  // namespace
