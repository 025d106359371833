// Pictures for scripts/screenshots of each report that the first minutes
// of a user raise, drawn by the program's own report dialog: without a
// programmer, in the demonstration mode with bad input and the way out,
// and with the cable pulled. Written only when VEXA_SHOTS_DIR names a folder.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <QDir>
#include <QPixmap>
#include <QRadioButton>

#include "clerrdlg.h"
#include "config.h"
#include "dbdevice.h"
#include "programmer.h"
#include "scenario_support.h"
#include "testsupport/faultsim.h"
#include "vexaopts.h"
#include "vxreg.h"
#include "testsupport/shotsdir.h"

namespace {

// The pictures taken, named, until they are written: a report on a full
// disk is pictured while the disk is still full.
struct Album {
    QStringList Names;  // of the reports to come
    std::vector<std::pair<QString, QPixmap>> Taken;
    void Write()
    {
        for (const auto& [name, picture] : Taken) {
            const QString path = ShotsDir() + "/" + name + ".png";
            EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
        }
        Taken.clear();
    }
};

// Shows each report in the program's report dialog and pictures it under
// the next of the names given (while there is one), and answers it from the
// script.
class PicturingNotifier : public clBasicErrNtfy {
public:
    PicturingNotifier(std::shared_ptr<NotifyScript> script, std::shared_ptr<Album> album)
        : Script(std::move(script)), Answering(Script), Pictures(std::move(album))
    {
    }
    ERR_RESULT Notify(const clBasicErr& err) override
    {
        if (Pictures->Names.isEmpty())
            return Answering.Notify(err);
        const QString name = Pictures->Names.takeFirst();
        clErrDlg dialog(nullptr, err);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << name.toStdString();
        QTest::qWait(50);
        Pictures->Taken.emplace_back(name, dialog.grab());
        dialog.hide();
        return Answering.Notify(err);
    }

private:
    std::shared_ptr<NotifyScript> Script;
    ScriptedNotifier Answering;
    std::shared_ptr<Album> Pictures;
};

// The user's session with its reports pictured, named in the order they come.
std::shared_ptr<Album> Picture(UserSession& user)
{
    auto album = std::make_shared<Album>();
    ErrMngr.OpenErrMngr(new PicturingNotifier(user.Reports, album), &GetProgramModule());
    GetCommErrMngr().OpenErrMngr(new PicturingNotifier(user.CommReports, album), GetDLLCommInstance());
    return album;
}

#define VX_NEEDS_SHOTS()                                 \
    if (ShotsDir().isEmpty())                            \
    GTEST_SKIP() << "VEXA_SHOTS_DIR is not set"

TEST(ReportShots, WithoutAProgrammer)
{
    VX_NEEDS_SHOTS();
    SettingsDir settings;
    UserSession user({"vexawin"});
    RegSetDword("Settings", "Tip Mode", 0);
    for (int n = 1; n <= 4; ++n)
        setenv(("VEXA_COM" + std::to_string(n)).c_str(), n == 2 ? "/dev/null" : ("/nonexistent/ttyUSB" + std::to_string(n - 1)).c_str(), 1);
    auto album = Picture(user);
    album->Names = QStringList{"report-connect", "report-ports"};
    user.Start();
    EXPECT_TRUE(album->Names.isEmpty());
    album->Write();
    QTest::qWait(50);
    EXPECT_TRUE(user.Frame->grab().save(ShotsDir() + "/main-offline.png", "PNG"));
    user.Stop();
    for (int n = 1; n <= 4; ++n)
        unsetenv(("VEXA_COM" + std::to_string(n)).c_str());
}

TEST(ReportShots, InTheDemonstrationMode)
{
    VX_NEEDS_SHOTS();
    SettingsDir settings;
    UserSession user({"vexawin", "-Demo"});
    RegSetDword("Settings", "Tip Mode", 0);
    auto album = Picture(user);
    QStringList* names = &album->Names;
    user.Start();
    user.TypeIntoPage(2069, "FFh");

    *names << "report-checksum";
    user.Click(ctlChkSum);
    std::ofstream(user.Folder() + "/words.hex") << "Dear user,\nthis is a letter.\n";
    *names << "report-nohex";
    user.OpenFile(user.Path("words.hex"), ftIntelAny);
    const QString fifo = user.Path("pipe.hex");
    ASSERT_EQ(::mkfifo(fifo.toStdString().c_str(), 0600), 0);
    *names << "report-notregular";
    user.OpenFile(fifo, ftIntelAny);
    // A full disk: the hex writer asks whether to try again, then the file
    // is told as not written.
    *names << "report-diskerror" << "report-notwritten";
    user.Reports->Answer(resAbort);
    {
        const FileSizeLimit full(16);
        user.SaveFile(user.Path("full.hex"), ftIntelHex);
    }
    EXPECT_TRUE(names->isEmpty()) << names->join(", ").toStdString();
    names->clear();
    std::ofstream(user.Folder() + "/full.vxf") << "old";
    user.Dia->SetModified();
    *names << "report-notsaved";
    {
        const FileSizeLimit full(20);
        user.SaveFile(user.Path("full.vxf"), ftProject);
    }
    // The way out: both questions, answered so that the program stays.
    *names << "report-quit" << "report-savequestion";
    user.Reports->Answer(resOk);
    user.Reports->Answer(resCancel);
    user.Esc();
    EXPECT_TRUE(user.Frame->isVisible());
    EXPECT_TRUE(names->isEmpty()) << names->join(", ").toStdString();
    album->Write();
    user.Reports->Answer(resNo);
    user.Stop();
}

TEST(ReportShots, TheCablePulled)
{
    VX_NEEDS_SHOTS();
    SettingsDir settings;
    vxsim::Config config;
    vxsim::ApplyDatabaseDevice(config, clDataBase(GetDLLDBaseInstance()), 1);
    config.workPerByte = std::chrono::microseconds(500);
    vxsim::Programmer sim(std::move(config));
    setenv("VEXA_COM1", sim.Path().c_str(), 1);
    {
        UserSession user({"vexawin", "-LastCom:1"});
        RegSetDword("Settings", "Tip Mode", 0);
        auto album = Picture(user);
        user.Start();
        QTest::qWait(50);
        EXPECT_TRUE(user.Frame->grab().save(ShotsDir() + "/main-connected.png", "PNG"));
        album->Names << "report-cable";
        bool pulled = false;
        QTimer pull;
        QObject::connect(&pull, &QTimer::timeout, [&] {
            if (!pulled && user.Status() == "Reading") {
                pulled = true;
                sim.Unplug();
            }
        });
        pull.start(2);
        user.Click(ctlRead);
        pull.stop();
        EXPECT_TRUE(pulled);
        album->Write();
        QTest::qWait(50);
        EXPECT_TRUE(user.Frame->grab().save(ShotsDir() + "/main-cablepulled.png", "PNG"));
        user.Stop();
    }
    unsetenv("VEXA_COM1");
}

}  // namespace
