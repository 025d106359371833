#pragma once

// The program's main window started as the program starts it, for the tests
// of its operations: a first run (empty settings) in a working folder of the
// test's own, with the reports answered from a script and the sounds
// recorded.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "clerrmngr.h"
#include "dbase32.h"
#include "maindia.h"
#include "recsinks.h"
#include "settingsdir.h"
#include "testsupport/arglist.h"
#include "testsupport/scriptntfy.h"
#include "vxcommdll.h"
#include "vxerrmngr.h"
#include "vxframe.h"
#include "vxreg.h"
#include "vxsetdlg.h"
#include "vxstrings.h"

class MainWin {
public:
    explicit MainWin(std::initializer_list<const char*> args)
        : MainWin(std::vector<std::string>(args.begin(), args.end()))
    {
    }
    explicit MainWin(std::vector<std::string> args)
        : Args(std::move(args)), OldCwd(QDir::currentPath()), Work("vexa-cwd-" + std::to_string(++Count))
    {
        QDir::setCurrent(QString::fromStdString(Work.Get().string()));
        // The tip of the day is a dialog of its own: not in these tests.
        RegSetDword("Settings", "Tip Mode", 0);
        ErrMngr.OpenErrMngr(new ScriptedNotifier(Reports), &GetProgramModule());
        GetCommErrMngr().OpenErrMngr(new ScriptedNotifier(CommReports), GetDLLCommInstance());
        Dia = new MainDia(Args.argc(), Args.argv(), GetDLLDBaseInstance());
        Dia->SetSplashMinMs(0);
        auto sink = std::make_unique<RecordingSoundSink>();
        Sink = sink.get();
        Dia->SetSoundSink(std::move(sink));
        Dia->SetActionSoundHook([this](int action) { Sounds.push_back(action); });
        Frame = std::make_unique<TVexaFrameWindow>(Dia);
    }
    ~MainWin()
    {
        Frame.reset();
        ErrMngr.CloseErrMngr();
        GetCommErrMngr().CloseErrMngr();
        QDir::setCurrent(OldCwd);
    }

    // The start-up, the frame shown, and the connection that follows.
    void Start()
    {
        Dia->SetupWindow();
        Frame->setFixedSize(Frame->sizeHint());
        Frame->show();
        Frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
        QTest::qWait(20);
    }

    template <class W = QWidget>
    W* Ctl(int id) const
    {
        W* w = Dia->findChild<W*>(CtlName(id));
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
    QString Status() const { return Ctl<QLabel>(151)->text(); }
    QColor StatusColour() const { return Ctl<QLabel>(151)->palette().color(QPalette::WindowText); }
    // Selects the tab with that text.
    void SelectTab(const QString& text)
    {
        QTabBar* tabs = Ctl<QTabBar>(145);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == text)
                tabs->setCurrentIndex(i);
        ASSERT_EQ(tabs->tabText(tabs->currentIndex()), text);
    }

    SettingsDir Settings;
    ArgList Args;
    std::shared_ptr<NotifyScript> Reports = std::make_shared<NotifyScript>();
    std::shared_ptr<NotifyScript> CommReports = std::make_shared<NotifyScript>();
    std::vector<int> Sounds;
    RecordingSoundSink* Sink = nullptr;
    MainDia* Dia = nullptr;
    std::unique_ptr<TVexaFrameWindow> Frame;

private:
    QString OldCwd;
    ScratchDir Work;
    static inline int Count = 0;
};

// Settings, the port `com` ("COM1") chosen on the software page, OK: the
// program reconnects there.
inline void ChoosePortInSettings(MainWin& win, const QString& com)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, com] {
        auto* dlg = qobject_cast<clSettingDlg*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        timer->stop();
        timer->deleteLater();
        auto* port = dlg->GetSoftwarePage().findChild<QComboBox*>("ctl118");
        ASSERT_NE(port, nullptr);
        const int index = port->findText(com);
        ASSERT_GE(index, 0) << com.toStdString();
        port->setCurrentIndex(index);
        emit port->activated(index);
        dlg->accept();
    });
    timer->start(5);
    QTest::mouseClick(win.Ctl<QPushButton>(135), Qt::LeftButton);
}

