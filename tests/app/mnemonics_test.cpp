// The mnemonics (Alt+letter) of each window: two texts of one window share
// a letter only where both are texts that the program has to keep as they
// are.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include "mainwin.h"
#include "modal.h"
#include "prjdlg.h"
#include "vxsetdlg.h"

namespace {

// The letter after the first lone '&' of a text, in upper case; none when
// the text has no mnemonic.
QChar Mnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return QChar();
}

// Every text with a mnemonic that can be reached in the window as it is
// shown now, by its letter.
std::map<QChar, QStringList> Mnemonics(QWidget& window)
{
    std::map<QChar, QStringList> found;
    const auto take = [&found](const QString& text) {
        if (const QChar c = Mnemonic(text); !c.isNull())
            found[c] << text;
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            take(b->text());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            take(l->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            take(g->title());
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                take(t->tabText(i));
    }
    return found;
}

// The letters shared by texts that must stay as they are, with those texts.
const std::set<QString> kKept = {
    "Se&ttings", "Star&t address:",                                     // main window
    "&About", "&Actions:", "&Software Options", "&Sound:",              // Settings
    "&Communication port:", "&Cancel", "&Devices", "Standar&d Buttons",  // Settings
};

void ExpectNoOwnClash(QWidget& window, const char* where)
{
    for (const auto& [letter, texts] : Mnemonics(window)) {
        if (texts.size() < 2)
            continue;
        int own = 0;
        for (const QString& t : texts)
            own += kKept.count(t) == 0 ? 1 : 0;
        EXPECT_EQ(own, 0) << where << ": Alt+" << QString(letter).toStdString() << " on "
                          << texts.join(", ").toStdString();
    }
}

TEST(Mnemonics, OnlyTheTextsThatMustStayShareALetter)
{
    MainWin win{"vexawin", "-Demo"};
    win.Start();
    ExpectNoOwnClash(*win.Frame, "main window");
    // The one clash the main window has to keep.
    QStringList t = Mnemonics(*win.Frame)[QChar('T')];
    t.sort();
    EXPECT_EQ(t, (QStringList{"Se&ttings", "Star&t address:"}));

    OnNextModal<clSettingDlg>([](clSettingDlg& dlg) {
        for (int page = 0; page < dlg.GetTabs().count(); ++page) {
            dlg.GetTabs().setCurrentIndex(page);
            ExpectNoOwnClash(dlg, dlg.GetTabs().tabText(page).toStdString().c_str());
        }
        // The clashes of the Software Options page, all between texts that stay.
        dlg.GetTabs().setCurrentIndex(1);
        QStringList clashes;
        for (auto& [c, texts] : Mnemonics(dlg)) {
            texts.sort();
            if (texts.size() > 1)
                clashes << texts.join(" | ");
        }
        EXPECT_EQ(clashes, (QStringList{"&About | &Actions:", "&Cancel | &Communication port:",
                                        "&Devices | Standar&d Buttons", "&Software Options | &Sound:"}));
        dlg.reject();
    });
    QTest::mouseClick(win.Ctl<QPushButton>(135), Qt::LeftButton);

    OnNextModal<TvexaOpenDlg>([](TvexaOpenDlg& dlg) {
        ExpectNoOwnClash(dlg, "open dialog");
        dlg.reject();
    });
    QTest::mouseClick(win.Ctl<QPushButton>(137), Qt::LeftButton);
    OnNextModal<TvexaSaveDlg>([](TvexaSaveDlg& dlg) {
        ExpectNoOwnClash(dlg, "save dialog");
        dlg.reject();
    });
    QTest::mouseClick(win.Ctl<QPushButton>(138), Qt::LeftButton);
}

}  // namespace
