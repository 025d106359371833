/*
 * Checks that help topics turn into addresses within the program's own page, and that the help
 * service shows them in a single window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBrowser>
#include <QWidget>

#include "vxhelp.h"

namespace {

// Finds the browser by object name among the visible top-level windows, and gives null when no
// help window is open.
QTextBrowser* HelpBrowser()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "helpWindow" && w->isVisible())
            return w->findChild<QTextBrowser*>("helpBrowser");
    }
    return nullptr;
}

TEST(Help, TopicsAreAnchorsOfTheProgramsOwnPages)
{
    EXPECT_EQ(HelpContextUrl(13), "qrc:/help/vexa.html#ctx13");
    // The keyword is put in lower case and its space becomes a hyphen to form the anchor.
    EXPECT_EQ(HelpKeyUrl("Settings command"), "qrc:/help/vexa.html#key-settings-command");
}

TEST(Help, TheWindowOpensAtTheTopicAskedFor)
{
    const auto help = MakeHelpWindowService();
    help->key("Settings command");
    QTextBrowser* browser = HelpBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source().toString(), "qrc:/help/vexa.html#key-settings-command");
    EXPECT_TRUE(browser->toPlainText().contains("Opens the Settings dialog"));

    help->helpOnHelp();
    EXPECT_EQ(HelpBrowser(), browser) << "one window, reused";
    EXPECT_TRUE(browser->toPlainText().startsWith("Using help"));
    help->partialKey("Settings");
    EXPECT_TRUE(browser->toPlainText().contains("Keyword index"));
    // A partial keyword opens the index with the matching text selected.
    EXPECT_EQ(browser->textCursor().selectedText(), "Settings");
}

}  // namespace
