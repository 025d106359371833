#pragma once

// The last guard: no exception may cross Qt's event loop. What escapes an
// event handler is caught here, told to the user in a box titled "Exception",
// and the program ends once control is back in the event loop (the frames of
// a running operation are gone by then).

#include <exception>
#include <functional>

#include <QApplication>
#include <QString>

// The text shown for an escaped exception, by the first category it belongs
// to: a disk error, memory, an internal error, anything else.
[[nodiscard]] QString GuardText(const std::exception_ptr& error);

// The box "Exception" with the stop icon and the text; it has no owner.
void ShowGuardBox(const QString& text);

class VxApplication : public QApplication {
    Q_OBJECT
public:
    // Told the text of an escaped exception; the default shows the box.
    using Handler = std::function<void(const QString& text)>;

    VxApplication(int& argc, char** argv);
    ~VxApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
    // Runs work outside the event loop (the start-up) under the same guard:
    // false when an exception escaped it.
    bool Guarded(const std::function<void()>& work);

    // The first escaped exception makes the program fatal: it then only
    // winds down.
    bool IsFatal() const { return Fatal; }
    void SetHandler(Handler handler) { OnEscape = std::move(handler); }
    // Runs before the text is told: the main window winds down.
    void SetFatalHook(std::function<void()> hook) { OnFatal = std::move(hook); }

private:
    void Escaped(const std::exception_ptr& error);

    Handler OnEscape;
    std::function<void()> OnFatal;
    bool Fatal = false;
};
