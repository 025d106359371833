/*
 * Drives the open and save dialogs as a user would, by file type, radio buttons, keys and OK, and
 * checks the titles, the state of the controls and the values that the getters return. Tests that
 * only look at the state show the dialog without blocking; those that need OK call exec() and act
 * from an OnModal callback set up before it. The last test checks that the help pages hold the
 * topics asked for.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "filedlg_support.h"
#include "prjdlg.h"
#include "recsinks.h"
#include "srvvexa.h"
#include "testsupport/scratchdir.h"
#include "vexaopts.h"
#include "vxhelp.h"
#include "vxsrvc.h"

namespace {

// Finds a control by its object name, "ctl" followed by the id, so id 1 is looked up as "ctl1".
// The result is null when no child has both that name and the type W, so the two must match the
// dialog.
template <class W = QWidget>
W* Ctl(QWidget* dlg, int id)
{
    return dlg->findChild<W*>(QStringLiteral("ctl%1").arg(id));
}

// In OpenFileTypes, index 1 is the project type and index 3 is ftIntelAny.
FileDlgData OpenData(int filterIdx)
{
    FileDlgData data;
    data.types = OpenFileTypes();
    data.filterIdx = filterIdx;
    return data;
}

TEST(OpenDialog, TheFillChoiceIsMarkedAndStaysWhenTheProjectTypeDisablesIt)
{
    TvexaOpenDlg dlg(nullptr, OpenData(3), 0xFF, false, "Data", nullptr);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Load File (Data)");
    EXPECT_EQ(dlg.GetFileType(), ftIntelAny);
    EXPECT_TRUE(Ctl<QRadioButton>(&dlg, ctlFdFillFF)->isChecked());
    ASSERT_TRUE(ChooseType(&dlg, ftProject));
    EXPECT_EQ(dlg.GetFilterIndex(), 1);
    for (int id : {ctlFdFillKeep, ctlFdFillFF, ctlFdFill00})
        EXPECT_FALSE(Ctl(&dlg, id)->isEnabled()) << id;
    // The disabled buttons keep their check mark, so the fill given to the constructor is still
    // returned.
    EXPECT_EQ(dlg.GetFill(), 0xFF);
    // A data type enables the buttons again; this has to come before the clicks, because click()
    // does nothing on a disabled button.
    ASSERT_TRUE(ChooseType(&dlg, ftBinary));
    Ctl<QRadioButton>(&dlg, ctlFdFill00)->click();
    EXPECT_EQ(dlg.GetFill(), 0);
    Ctl<QRadioButton>(&dlg, ctlFdFillKeep)->click();
    // Keep is reported as 1, a value apart from the two fill bytes 0 and 0xFF.
    EXPECT_EQ(dlg.GetFill(), 1);
}

TEST(OpenDialog, ASubRangeWarnsOfClippingForDataFilesOnly)
{
    TvexaOpenDlg dlg(nullptr, OpenData(3), 1, true, "", nullptr);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Load File") << "no parentheses without a space name";
    // isVisible() is true only when the parents are shown too, so these checks depend on the
    // show() above.
    EXPECT_TRUE(Ctl(&dlg, ctlFdClipWarn)->isVisible());
    EXPECT_TRUE(Ctl(&dlg, ctlFdIconBttn)->isVisible());
    EXPECT_EQ(Ctl(&dlg, ctlFdIconBttn)->size(), QSize(32, 32));
    EXPECT_FALSE(Ctl(&dlg, ctlFdDescrText)->isVisible());
    ASSERT_TRUE(ChooseType(&dlg, ftProject));
    EXPECT_FALSE(Ctl(&dlg, ctlFdClipWarn)->isVisible());
    EXPECT_FALSE(Ctl(&dlg, ctlFdIconBttn)->isVisible());
    EXPECT_TRUE(Ctl(&dlg, ctlFdDescrLabel)->isVisible());
    EXPECT_TRUE(Ctl(&dlg, ctlFdDescrText)->isVisible());
}

// The description of the project chosen; empty for a file that is no project.
TEST(OpenDialog, AProjectShowsItsDescriptionADamagedFileNone)
{
    ScratchDir dir;
    const std::string good = (dir.Get() / "good.vxf").string();
    const std::string bad = (dir.Get() / "bad.vxf").string();
    {
        TBscOptServer server(clService::kServerName);
        auto* group = server.Add(std::make_unique<TBscOptGrp>(TResId{1u}));
        group->Add(std::make_unique<TProjDesc>())->GetValue() = "Lamp controller";
        ASSERT_EQ(server.Save(good.c_str()), 1);
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the dialog reads it.
        std::ofstream(bad, std::ios::binary) << "KTR-Something else";
    }
    TvexaOpenDlg dlg(nullptr, OpenData(1), 0xFF, false, "", nullptr);
    dlg.show();
    auto* files = dlg.GetFileDialog();
    files->setDirectory(QString::fromStdString(dir.Get().string()));
    // The signal is emitted by hand in place of a click in the file list. The good file comes
    // first, so that the empty text afterwards proves the old description was cleared and not
    // merely never set.
    emit files->currentChanged(QString::fromStdString(good));
    EXPECT_EQ(Ctl<QLabel>(&dlg, ctlFdDescrText)->text(), "Lamp controller");
    emit files->currentChanged(QString::fromStdString(bad));
    EXPECT_EQ(Ctl<QLabel>(&dlg, ctlFdDescrText)->text(), "");
}

TEST(SaveDialog, WithoutAHexReferenceTheImageIsChosenAndTheReferenceStaysOff)
{
    FileDlgData data;
    data.types = SaveFileTypes(0, 0xFFFF);
    data.filterIdx = 1;
    TvexaSaveDlg dlg(nullptr, data, false, "", "Old", nullptr);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Save File");
    EXPECT_EQ(Ctl<QLineEdit>(&dlg, ctlFdDescrEdit)->text(), "Old");
    EXPECT_TRUE(Ctl<QRadioButton>(&dlg, ctlFdSaveImage)->isChecked());
    EXPECT_EQ(dlg.GetSaveOption(), ctlFdSaveImage);
    EXPECT_FALSE(Ctl(&dlg, ctlFdSaveHexRef)->isEnabled());
    // A data file type switches off the description and all three save options. Going back to the
    // project type enables them again, except the hex reference, which stays off because the
    // constructor was told there is none.
    ASSERT_TRUE(ChooseType(&dlg, ftIntelHex));
    for (int id : {ctlFdDescrEdit, ctlFdDescrEditLabel, ctlFdSaveOnly, ctlFdSaveImage, ctlFdSaveHexRef})
        EXPECT_FALSE(Ctl(&dlg, id)->isEnabled()) << id;
    ASSERT_TRUE(ChooseType(&dlg, ftProject));
    EXPECT_TRUE(Ctl(&dlg, ctlFdSaveOnly)->isEnabled());
    EXPECT_FALSE(Ctl(&dlg, ctlFdSaveHexRef)->isEnabled());
    Ctl<QRadioButton>(&dlg, ctlFdSaveOnly)->click();
    EXPECT_EQ(dlg.GetSaveOption(), ctlFdSaveOnly);
}

// The description field counts also when a data file is saved; the file
// chosen is an absolute path with the format's extension.
TEST(SaveDialog, OkTakesTheDescriptionAndAnAbsoluteName)
{
    ScratchDir dir;
    FileDlgData data;
    data.types = SaveFileTypes(0, 0xFFFF);
    data.filterIdx = 2;
    TvexaSaveDlg dlg(nullptr, data, true, "Data", "", nullptr);
    EXPECT_TRUE(Ctl<QRadioButton>(&dlg, ctlFdSaveHexRef)->isChecked());
    // Set up before exec(), which does not return until the dialog is closed; the callback fills
    // in the fields and presses OK from inside it.
    OnModal<TvexaSaveDlg>([&](TvexaSaveDlg* d) {
        Ctl<QLineEdit>(d, ctlFdDescrEdit)->setText(QString(300, 'x'));
        d->GetFileDialog()->setDirectory(QString::fromStdString(dir.Get().string()));
        AcceptFile(d, "image");
    });
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetFileType(), ftBinary);
    EXPECT_EQ(dlg.GetFileName(), QString::fromStdString((dir.Get() / "image.bin").string()));
    // Of the 300 characters entered, 250 are kept.
    EXPECT_EQ(dlg.GetDescription(), QString(250, 'x'));
}

// A file that exists is replaced only when the user says so: No leaves the
// dialog open for another name.
TEST(SaveDialog, AnExistingFileIsReplacedOnlyAfterTheUserAgrees)
{
    ScratchDir dir;
    const QString file = QString::fromStdString((dir.Get() / "old.vxf").string());
    std::ofstream(file.toStdString()) << "old";
    FileDlgData data;
    data.types = ProjectFileTypes();
    TvexaSaveDlg dlg(nullptr, data, true, "", "", nullptr);
    int asked = 0;
    bool openAfterNo = false;
    // The first accept brings up the question, which is answered No; the second accept, for the
    // same name, brings it up again and is answered Yes. Each OnModal callback is set up before
    // the accept that opens its box, since the box blocks until it is answered.
    OnModal<TvexaSaveDlg>([&](TvexaSaveDlg* d) {
        OnModal<QMessageBox>([&, d](QMessageBox* box) {
            ++asked;
            box->button(QMessageBox::No)->click();
            // The zero timer runs only when control is back in the event loop, after the No click
            // has been dealt with, so the visibility read here is that of the dialog after the
            // refusal.
            QTimer::singleShot(0, d, [&, d] {
                openAfterNo = d->isVisible();
                OnModal<QMessageBox>([&](QMessageBox* again) {
                    ++asked;
                    again->button(QMessageBox::Yes)->click();
                });
                AcceptFile(d, file);
            });
        });
        AcceptFile(d, file);
    });
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(dlg.GetFileName(), file);
}

// F1 shows the topic of the control with the focus, else the dialog's; so
// does the Help button.
TEST(FileDialogs, F1AndHelpShowTheTopicOfTheControlOrTheDialog)
{
    RecordingHelpService help;
    FileDlgData save;
    save.types = ProjectFileTypes();
    TvexaSaveDlg dlg(nullptr, save, true, "", "", &help);
    dlg.show();
    dlg.activateWindow();
    // A widget gets the keyboard focus only in the active window, so the focus changes below need
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    Ctl(&dlg, ctlFdDescrEdit)->setFocus();
    QTest::keyClick(Ctl(&dlg, ctlFdDescrEdit), Qt::Key_F1);
    Ctl(&dlg, ctlFdSaveOnly)->setFocus();
    QTest::keyClick(Ctl(&dlg, ctlFdSaveOnly), Qt::Key_F1);
    Ctl<QPushButton>(&dlg, ctlFdHelp)->click();
    // 77 belongs to the description field, 78 to the save option and 11 to the save dialog itself.
    // The Help button gives 11 although the option had the focus last.
    EXPECT_EQ(help.Calls, (QStringList{"context 77", "context 78", "context 11"}));

    TvexaOpenDlg open(nullptr, OpenData(3), 1, true, "", &help);
    open.show();
    open.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&open));
    // Drops the save dialog's calls, so that the list below holds only those of the open dialog.
    help.Calls.clear();
    Ctl(&open, ctlFdFillFF)->setFocus();
    QTest::keyClick(Ctl(&open, ctlFdFillFF), Qt::Key_F1);
    Ctl<QPushButton>(&open, ctlFdHelp)->click();
    EXPECT_EQ(help.Calls, (QStringList{"context 81", "context 10"}));
}

}  // namespace

namespace {

// Every help context that the program shows has its topic in the help pages.
TEST(HelpPages, EveryContextShownHasATopic)
{
    const auto help = MakeHelpWindowService();  // makes the pages available
    QFile pages(":/help/vexa.html");
    ASSERT_TRUE(pages.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(pages.readAll());
    const int contexts[] = {10,  11,  13,  14,  15,  16,  17,  18,  77,  78,  79,  80,  81,  108, 109, 110,
                            111, 122, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146,
                            148, 149, 150, 151};
    // The closing quote belongs to the search text: without it, topic 148 would also satisfy the
    // search for 14.
    for (int ctx : contexts)
        EXPECT_TRUE(html.contains(QStringLiteral("name=\"ctx%1\"").arg(ctx))) << ctx;
    EXPECT_TRUE(html.contains("name=\"key-settings-command\""));
}

}  // namespace
