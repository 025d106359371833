// Pictures of the file dialogs and the help window for scripts/screenshots.
// Written only when VEXA_SHOTS_DIR names a folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

#include "prjdlg.h"
#include "testsupport/scratchdir.h"
#include "vxhelp.h"
#include "testsupport/shotsdir.h"

namespace {

// A window that is never exposed ends only this helper, since ASSERT_TRUE returns from the
// function it stands in; that is why the return type has to be void.
void Save(QWidget* w, const char* name)
{
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::qWait(100);
    const QString path = ShotsDir() + "/" + name + ".png";
    EXPECT_TRUE(w->grab().save(path, "PNG")) << path.toStdString();
}

// A folder with a file of each kind to be seen in the dialogs.
class FileShots : public testing::Test {
protected:
    void SetUp() override
    {
        if (ShotsDir().isEmpty())
            GTEST_SKIP() << "VEXA_SHOTS_DIR is not set";
        // Each temporary QFile creates an empty file and closes it again at the end of the
        // statement.
        for (const char* name : {"lamp.vxf", "image.bin", "boot.hex", "table.s19"})
            QFile(QString::fromStdString((Dir.Get() / name).string())).open(QIODevice::WriteOnly);
    }
    FileDlgData Data(std::vector<FileTypeEntry> types, int idx) const
    {
        FileDlgData data;
        data.types = std::move(types);
        data.filterIdx = idx;
        data.fileName = QString::fromStdString((Dir.Get() / "lamp.vxf").string());
        return data;
    }
    ScratchDir Dir;
};

TEST_F(FileShots, OpenDialog)
{
    // Index 3 starts on a data type and the true marks a sub-range, so the clipping warning is in
    // the picture.
    TvexaOpenDlg dlg(nullptr, Data(OpenFileTypes(), 3), 0xFF, true, "Data", nullptr);
    dlg.resize(860, 460);
    Save(&dlg, "open-dialog");
}

TEST_F(FileShots, SaveDialog)
{
    TvexaSaveDlg dlg(nullptr, Data(ProjectFileTypes(), 1), true, "", "Lamp controller, rev. B", nullptr);
    dlg.resize(860, 460);
    Save(&dlg, "save-dialog");
}

TEST_F(FileShots, HelpWindow)
{
    const auto help = MakeHelpWindowService();
    // Has to come before the loop, which can find only a window that exists by then. 10 is the
    // topic that the Open dialog's Help button asks for.
    help->context(10);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "helpWindow")
            Save(w, "help-window");
}

}  // namespace
