#include "startup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testsupport/scratchdir.h"

namespace {

TEST(PrjSwitch, RelativeAndAbsolutePathsResolveToTheFileThatExists)
{
    ScratchDir dir;
    std::filesystem::create_directories(dir.Get() / "sub");
    std::ofstream(dir.Get() / "sub" / "x.vxf") << "x";
    const QString cwd = QString::fromStdString(dir.Get().string());
    const QString abs = cwd + "/sub/x.vxf";
    EXPECT_EQ(ResolvePrjSwitch("sub/x.vxf", cwd), abs);
    // An absolute path is not put behind the working directory.
    EXPECT_EQ(ResolvePrjSwitch(abs, "/somewhere/else"), abs);
    EXPECT_EQ(ResolvePrjSwitch("sub/../sub/x.vxf", cwd), abs);
}

TEST(PrjSwitch, OnlyAFileOfExactlyThatName)
{
    ScratchDir dir;
    std::ofstream(dir.Get() / "x.vxf") << "x";
    const QString cwd = QString::fromStdString(dir.Get().string());
    EXPECT_EQ(ResolvePrjSwitch("x", cwd), std::nullopt);
    EXPECT_EQ(ResolvePrjSwitch("missing.vxf", cwd), std::nullopt);
    EXPECT_EQ(ResolvePrjSwitch(".", cwd), std::nullopt);  // a folder is no project
    EXPECT_EQ(ResolvePrjSwitch("", cwd), std::nullopt);
}

TEST(FramePos, OnScreenStaysOffScreenComesBack)
{
    const QList<QRect> one{QRect(0, 0, 1280, 1024)};
    const QSize size(600, 400);
    EXPECT_EQ(ClampFramePos({90, 40}, size, one), QPoint(90, 40));
    // Stored while on a monitor that is gone, or minimised far away.
    EXPECT_EQ(ClampFramePos({3000, 40}, size, one), QPoint(680, 40));
    EXPECT_EQ(ClampFramePos({-32000, -32000}, size, one), QPoint(0, 0));
    // Partly off the right edge: the title bar still reachable, kept.
    EXPECT_EQ(ClampFramePos({1000, 100}, size, one), QPoint(1000, 100));
    // Two screens side by side: the second one's frame stays there.
    const QList<QRect> two{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
    EXPECT_EQ(ClampFramePos({2000, 500}, size, two), QPoint(2000, 500));
    EXPECT_EQ(ClampFramePos({2000, 2000}, size, two), QPoint(2000, 680));
}

}  // namespace
