#pragma once

// The program as a user starts it, for the scenarios that run it end to
// end: the application object, the splash, the frame shown, the start-up
// connection and the tip of the day, in a working folder of the test's own
// with settings that outlive one start, so that a second start finds what
// the first one left. Reports are answered from a script.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "filedlg_support.h"
#include "maindia.h"
#include "recsinks.h"
#include "sbasedlg.h"
#include "settingsdir.h"
#include "testsupport/arglist.h"
#include "testsupport/scratchdir.h"
#include "testsupport/scriptntfy.h"
#include "vxapp.h"
#include "vxcommdll.h"
#include "vxerrmngr.h"
#include "vxframe.h"
#include "vxstrings.h"

// QStrings in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// Waits until done holds, at most deadlineMs; whether it came.
inline bool WaitFor(const std::function<bool()>& done, int deadlineMs = 30000)
{
    return QTest::qWaitFor(done, deadlineMs);
}

class UserSession {
public:
    explicit UserSession(std::vector<std::string> args) : Args(std::move(args))
    {
        QDir::setCurrent(QString::fromStdString(Work.Get().string()));
        ErrMngr.OpenErrMngr(new ScriptedNotifier(Reports), &GetProgramModule());
        GetCommErrMngr().OpenErrMngr(new ScriptedNotifier(CommReports), GetDLLCommInstance());
    }
    ~UserSession()
    {
        App.reset();
        ErrMngr.CloseErrMngr();
        GetCommErrMngr().CloseErrMngr();
        QDir::setCurrent(OldCwd);
    }

    // Starts the program; the splash texts seen are recorded, and tip (when
    // given) answers the tip of the day.
    void Start(std::function<void(QDialog*)> tip = {})
    {
        SplashTexts.clear();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->inherits("clStartupDlg"))
                    if (auto* line = w->findChild<QLabel*>(CtlName(402)))
                        if (SplashTexts.isEmpty() || SplashTexts.back() != line->text())
                            SplashTexts << line->text();
        });
        watch.start(0);
        bool tipSeen = false;
        if (tip)
            OnModal<QDialog>([&tipSeen, tip](QDialog* d) {
                if (!d->inherits("clTipOfDayDlg"))
                    return;
                tipSeen = true;
                tip(d);
            });
        App = std::make_unique<vexaApp>();
        App->SetSplashMinMs(0);
        App->SetProtocolFactory(Protocols);
        Frame = &App->InitMainWindow(Args.argc(), Args.argv());
        Dia = Frame->GetClient();
        Dia->SetActionSoundHook([this](int action) { Sounds.push_back(action); });
        auto help = std::make_unique<RecordingHelpService>();
        Help = help.get();
        Dia->SetHelpService(std::move(help));
        Frame->show();
        Frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame));
        // The start-up ends with the connection and the tip, queued.
        ASSERT_TRUE(WaitFor([&] { return (!tip || tipSeen) && Ctl(ctlSettings)->isEnabled() && !QApplication::activeModalWidget(); }));
        ASSERT_TRUE(WaitFor([&] { return Status() == "Ready" && Ctl(ctlSettings)->isEnabled(); }));
        watch.stop();
        Activate();
    }
    // Keys and the focus go to the active window; with no window manager
    // the window becomes active again only when asked, after a dialog.
    void Activate()
    {
        if (QApplication::activeWindow() == Frame)
            return;
        Frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame));
    }
    // Esc on the main window, as the user presses it.
    void Esc()
    {
        Activate();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Frame, Qt::Key_Escape);
    }
    // Ends the program as closing its window does.
    void Stop()
    {
        if (Frame && Frame->isVisible())
            (void)Frame->close();
        App.reset();
        Frame = nullptr;
        Dia = nullptr;
    }

    template <class W = QWidget>
    W* Ctl(int id) const
    {
        W* w = Dia->findChild<W*>(CtlName(id));
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
    QString Text(int id) const { return Ctl<QLabel>(id)->text(); }
    QString Status() const { return Text(ctlStatus); }
    QColor StatusColour() const { return Ctl<QLabel>(ctlStatus)->palette().color(QPalette::WindowText); }
    void Click(int id)
    {
        Activate();
        QTest::mouseClick(Ctl<QPushButton>(id), Qt::LeftButton);
    }
    // Types the text into an edit of the page on screen and leaves it with Tab.
    void TypeIntoPage(int id, const char* text)
    {
        auto* edit = Dia->GetCurSpcDlg()->findChild<QLineEdit*>(CtlName(id));
        ASSERT_NE(edit, nullptr) << id;
        Activate();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    std::vector<int> ShownNumbers() const
    {
        std::vector<int> numbers;
        for (const ShownReport& r : Reports->Shown())
            numbers.push_back(r.ErrNo);
        return numbers;
    }
    std::string Folder() const { return Work.Get().string(); }
    QString Path(const std::string& name) const { return QString::fromStdString((Work.Get() / name).string()); }

    // The Open button's dialog answered with the file as the user types it,
    // and the type the dialog offers.
    void OpenFile(const QString& file, int type = -1)
    {
        OnModal<TvexaOpenDlg>([file, type](TvexaOpenDlg* dlg) {
            if (type >= 0) {
                EXPECT_TRUE(ChooseType(dlg, type)) << type;
            }
            AcceptFile(dlg, file);
        });
        Click(ctlOpen);
    }
    // The Save button's dialog answered with the type and the file; a file
    // that is there is replaced.
    void SaveFile(const QString& file, int type, std::function<void(TvexaSaveDlg*)> more = {})
    {
        OnModal<TvexaSaveDlg>([file, type, more](TvexaSaveDlg* dlg) {
            EXPECT_TRUE(ChooseType(dlg, type)) << type;
            if (more)
                more(dlg);
            if (QFileInfo::exists(file))
                OnModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
            AcceptFile(dlg, file);
        });
        Click(ctlSave);
    }

    SettingsDir* Settings = nullptr;
    ArgList Args;
    // The protocols of the program; empty: the library's own.
    clProtocolFactory Protocols;
    std::shared_ptr<NotifyScript> Reports = std::make_shared<NotifyScript>();
    std::shared_ptr<NotifyScript> CommReports = std::make_shared<NotifyScript>();
    std::vector<int> Sounds;
    QStringList SplashTexts;
    RecordingHelpService* Help = nullptr;
    std::unique_ptr<vexaApp> App;
    TVexaFrameWindow* Frame = nullptr;
    MainDia* Dia = nullptr;

private:
    QString OldCwd = QDir::currentPath();
    ScratchDir Work{"vexa-user"};
};
