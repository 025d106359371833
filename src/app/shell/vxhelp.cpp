/*
 * Shows the program's help in a single window that is built on the first request and reused until
 * the user closes it. Every request, whatever its kind, becomes a page address handed to Show,
 * which builds the window if there is none, loads the page and brings the window to the front.
 * MakeHelpWindowService registers the compiled-in pages before it returns the service, so the
 * addresses can be resolved from the first request on.
 */
#include "vxhelp.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

HelpService::~HelpService() = default;

namespace {

constexpr const char* kContents = "qrc:/help/vexa.html";
constexpr const char* kKeywords = "qrc:/help/keywords.html";
constexpr const char* kUsingHelp = "qrc:/help/usinghelp.html";

// A window of its own with the help pages; it stays open beside the program
// until the user closes it.
class HelpWindowService : public HelpService {
public:
    void contents() override { Show(QString::fromLatin1(kContents)); }
    void partialKey(const QString& key) override
    {
        Show(QString::fromLatin1(kKeywords));
        // An empty key just opens the index page, with no search.
        if (!key.isEmpty())
            Browser->find(key);
    }
    void helpOnHelp() override { Show(QString::fromLatin1(kUsingHelp)); }
    void context(int ctx) override { Show(HelpContextUrl(ctx)); }
    void key(const QString& key) override { Show(HelpKeyUrl(key)); }

    ~HelpWindowService() override { delete Window; }

private:
    void Show(const QString& url)
    {
        if (!Window) {
            Window = new QWidget(nullptr, Qt::Window);
            Window->setObjectName("helpWindow");
            Window->setWindowTitle("Vexa Help");
            // Closing deletes the widget instead of hiding it; that clears Window, and the next
            // Show builds a new one.
            Window->setAttribute(Qt::WA_DeleteOnClose);
            Browser = new QTextBrowser(Window);
            Browser->setObjectName("helpBrowser");
            auto* layout = new QVBoxLayout(Window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(Browser);
            Window->resize(520, 420);
        }
        Browser->setSource(QUrl(url));
        Window->show();
        Window->raise();
        Window->activateWindow();
    }

    // Becomes null by itself when the window is deleted. Browser is a child of the window and goes
    // with it, so it may be used only while Window is not null.
    QPointer<QWidget> Window;
    QTextBrowser* Browser = nullptr;
};

}  // namespace

std::unique_ptr<HelpService> MakeHelpWindowService()
{
    // The pages sit in an archive: their registration is not linked in
    // unless asked for.
    Q_INIT_RESOURCE(help);
    return std::make_unique<HelpWindowService>();
}

QString HelpContextUrl(int ctx) { return QStringLiteral("%1#ctx%2").arg(QLatin1String(kContents)).arg(ctx); }

// Each character that is no letter or digit becomes one dash, and runs are not merged: "C++ x"
// gives "#key-c---x". The anchors in the contents page have to follow the same rule.
QString HelpKeyUrl(const QString& key)
{
    QString anchor;
    for (const QChar c : key.toLower())
        anchor += c.isLetterOrNumber() ? c : QLatin1Char('-');
    return QStringLiteral("%1#key-%2").arg(QLatin1String(kContents), anchor);
}
