#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QTextBrowser>
#include <QWidget>

#include "vxhelp.h"

namespace {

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
    EXPECT_EQ(browser->textCursor().selectedText(), "Settings");
}

}  // namespace

namespace {

// Every context the program asks for has its topic: the main dialog's
// buttons, the file dialogs, the space pages, the Settings pages and the
// sound file dialog.
TEST(Help, EveryContextTheProgramNamesHasItsTopic)
{
    const auto help = MakeHelpWindowService();
    help->contents();
    QTextBrowser* browser = HelpBrowser();
    ASSERT_NE(browser, nullptr);
    const QString page = browser->toHtml();
    std::vector<int> contexts = {10, 11, 13, 14, 15, 16, 17, 18, 77, 78, 79, 80, 81, 108, 109, 110, 111, 122, 148, 149};
    for (int ctx = 133; ctx <= 151; ++ctx)
        contexts.push_back(ctx);
    for (int ctx : contexts)
        EXPECT_TRUE(page.contains(QStringLiteral("name=\"ctx%1\"").arg(ctx))) << ctx;
}

}  // namespace
