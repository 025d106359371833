/*
 * Builds the splash and tip dialogs directly and reads their child widgets by object names of the
 * form ctl plus a number, so most tests need no event loop. The tip tests share one id range, 2101
 * to 2113, in the program module's string table. The last two tests instead go through
 * ShowTipOfDay, where a callback registered beforehand operates the modal dialog and the mode
 * variable carries the result back.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <string>

#include "modal.h"
#include "vxsplash.h"
#include "vxstrings.h"
#include "vxtipday.h"

namespace {

QString LabelText(const QWidget& w, int id)
{
    // A missing control yields a text naming its id, so a comparison fails with a readable message
    // instead of a null dereference.
    const auto* label = w.findChild<QLabel*>(QStringLiteral("ctl%1").arg(id));
    return label != nullptr ? label->text() : QStringLiteral("<no control %1>").arg(id);
}

// A tip as the dialog shows it: the leading tab as an indent.
QString Shown(unsigned id)
{
    const std::string stored = LoadModuleString(&GetProgramModule(), id);
    // Drops the first character unchecked, so the stored string must not be empty: a tab followed
    // by "Using" becomes four no-break spaces followed by "Using".
    return QString(4, QChar(0x00A0)) + QString::fromStdString(stored.substr(1));
}

TEST(Splash, ShowsTheProgramsVersionBlock)
{
    clStartupDlg splash;
    EXPECT_EQ(LabelText(splash, 400), "Vexa");
    EXPECT_EQ(LabelText(splash, 401), QStringLiteral("Version " VX_TEST_PROJECT_VERSION));
    EXPECT_EQ(LabelText(splash, 402), "Loading, please wait");
}

TEST(Splash, ValuesMissingFromTheBlockKeepTheirTexts)
{
    clStartupDlg splash(ProjectRCVersion(VersionBlock{"", ""}));
    EXPECT_EQ(LabelText(splash, 400), "Vexa");
    EXPECT_EQ(LabelText(splash, 401), "Vxx.xx.xx");
}

TEST(Splash, TextShowsOnTheProgressLineAndDispatchesEvents)
{
    clStartupDlg splash;
    splash.show();
    bool dispatched = false;
    // A zero timer fires only when events are processed, and no loop runs here, so the flag can
    // turn true only if SetText dispatches them itself.
    QTimer::singleShot(0, [&] { dispatched = true; });
    splash.SetText("Reading options");
    EXPECT_TRUE(dispatched);
    EXPECT_EQ(LabelText(splash, 402), "Reading options");
    splash.SetText(nullptr);
    EXPECT_EQ(LabelText(splash, 402), "Reading options");
}

TEST(Tips, TheTableHoldsThirteenTipsEachBeginningWithATab)
{
    const pl::Module* program = &GetProgramModule();
    EXPECT_EQ(CountTips(program), 13);
    for (unsigned id = 2101; id <= 2113; ++id)
        EXPECT_TRUE(LoadModuleString(program, id).starts_with('\t')) << id;
    EXPECT_EQ(LoadModuleString(program, 2112),
              "\tBy typing part of the desired device, you can filter the device list in the device selection box.\n"
              "Ex. typing 51F, will list all 8xx51Fx devices.");
    EXPECT_EQ(LoadModuleString(program, 2107),
              "\tUsing the \"All\" space, you can program all of the device spaces at one click!!!");
}

TEST(TipDialog, NextTipWrapsFromTheLastToTheFirst)
{
    // Starting at the last but one tip lets two clicks cover both a plain step and the wrap: 2112
    // to 2113, then 2101.
    clTipOfDayDlg dialog(nullptr, &GetProgramModule(), 2101, 13, true, 2112);
    EXPECT_EQ(LabelText(dialog, 101), Shown(2112));
    auto* next = dialog.findChild<QPushButton*>("ctl105");
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(dialog.GetCurrentId(), 2113);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(dialog.GetCurrentId(), 2101);
    EXPECT_EQ(LabelText(dialog, 101), Shown(2101));
}

TEST(TipDialog, WithoutStartIdATipOfTheRangeIsChosenAndTheBoxShown)
{
    // Repeated because the start tip may differ from one dialog to the next; only the range is
    // checked, not the spread.
    for (int i = 0; i < 20; ++i) {
        clTipOfDayDlg dialog(nullptr, &GetProgramModule(), 2101, 13, false, 0);
        EXPECT_GE(dialog.GetCurrentId(), 2101);
        EXPECT_LE(dialog.GetCurrentId(), 2113);
        // The dialog is never shown, so isVisible would be false regardless; isHidden tells
        // whether the box itself was hidden explicitly.
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("ctl104")->isHidden());
    }
}

TEST(TipDialog, WithoutTipsTheTextSaysSo)
{
    clTipOfDayDlg dialog(nullptr, &GetProgramModule(), 2101, 0, false, 0);
    EXPECT_EQ(dialog.GetCurrentId(), 2101);
    EXPECT_EQ(LabelText(dialog, 101), "No tips available!");
    QTest::mouseClick(dialog.findChild<QPushButton*>("ctl105"), Qt::LeftButton);
    EXPECT_EQ(LabelText(dialog, 101), "No tips available!");
}

TEST(TipOfDay, FirstRunShowsTheFirstTipWithoutTheBoxAndKeepsTipsOn)
{
    std::uint32_t tipMode = 2;
    bool seen = false;
    // Must be registered before ShowTipOfDay, and must close the dialog, because that call returns
    // only once the dialog has ended.
    OnNextModal<clTipOfDayDlg>([&](clTipOfDayDlg& d) {
        seen = true;
        EXPECT_EQ(d.GetCurrentId(), 2101);
        EXPECT_TRUE(d.findChild<QCheckBox*>("ctl104")->isHidden());
        QTest::mouseClick(d.findChild<QPushButton*>("ctl105"), Qt::LeftButton);
        EXPECT_EQ(d.GetCurrentId(), 2102);
        QTest::mouseClick(d.findChild<QPushButton*>("ctl1"), Qt::LeftButton);
    });
    ShowTipOfDay(nullptr, tipMode);
    // Without this flag, a dialog that never appeared would skip the callback's checks unnoticed.
    EXPECT_TRUE(seen);
    EXPECT_EQ(tipMode, 1u);
}

TEST(TipOfDay, TheBoxSwitchesTipsAtStartOnAndOff)
{
    // The tuples hold mode before, box state set, and mode after. The two unchanged cases show
    // that the result follows the box rather than toggling.
    for (const auto& [before, tick, after] : {std::tuple{0u, true, 1u}, std::tuple{1u, false, 0u},
                                             std::tuple{0u, false, 0u}, std::tuple{1u, true, 1u}}) {
        std::uint32_t tipMode = before;
        OnNextModal<clTipOfDayDlg>([&, tick = tick, before = before](clTipOfDayDlg& d) {
            auto* box = d.findChild<QCheckBox*>("ctl104");
            EXPECT_FALSE(box->isHidden());
            EXPECT_EQ(box->isChecked(), before == 1);
            box->setChecked(tick);
            d.accept();
        });
        ShowTipOfDay(nullptr, tipMode);
        EXPECT_EQ(tipMode, after) << "from " << before;
    }
}

}  // namespace
