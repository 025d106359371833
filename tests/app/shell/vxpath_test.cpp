#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vxpath.h"

namespace {

constexpr auto W = PathSyntax::Windows;
constexpr auto P = PathSyntax::Posix;

struct ConvertCase {
    PathSyntax Syntax;
    const char* WorkDir;
    const char* Base;
    const char* Path;
    unsigned Flags;
    std::size_t MaxChars;
    std::optional<std::string> Expected;
};

class ConvertPathTable : public testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertPathTable, Converts)
{
    const ConvertCase& c = GetParam();
    EXPECT_EQ(ConvertPath(c.Path, c.Base, c.Flags, PathContext{c.Syntax, c.WorkDir}, c.MaxChars), c.Expected)
        << c.Path << " against " << c.Base << " with flags " << std::hex << c.Flags;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertPathTable,
    testing::Values(
        // Relative to the base; the folder keeps its case, the name is lowered.
        ConvertCase{W, "C:\\W", "D:\\A\\B", "D:\\A\\E\\X.BIN", 0x060, 0, "..\\E\\x.bin"},
        // A base on another drive: the path's drive, lower case, and the absolute folder.
        ConvertCase{W, "C:\\W", "E:\\Z", "D:\\A\\E\\X.BIN", 0x060, 0, "d:\\A\\E\\x.bin"},
        // That drive takes the case of the other parts.
        ConvertCase{W, "C:\\W", "E:\\Z", "d:\\a\\x.bin", 0x0A0, 0, "D:\\a\\X.BIN"},
        ConvertCase{W, "C:\\W", "E:\\Z", "d:\\a\\x.bin", 0x0A4, 0, "d:\\a\\X.BIN"},
        // The shorter of relative and absolute; equal lengths take the absolute.
        ConvertCase{W, "C:\\W", "D:\\A", "D:\\A\\B\\X.BIN", 0x140, 0, "B\\x.bin"},
        ConvertCase{W, "C:\\W", "D:\\A\\B", "D:\\C\\X.BIN", 0x140, 0, "\\C\\x.bin"},
        ConvertCase{W, "C:\\W", "D:\\A\\B", "D:\\A\\CCCCCC\\F.BIN", 0x140, 0, "\\A\\CCCCCC\\f.bin"},
        // A folder without a file name.
        ConvertCase{W, "C:\\W", "D:\\A", "D:\\A\\B\\X.BIN", 0x020, 0, "B\\"},
        // The project field's flags; relative input is taken from the working folder.
        ConvertCase{W, "C:\\Data", "", "C:\\Data\\Proj\\x.vxf", 0x095, 0, "c:\\data\\proj\\X.VXF"},
        ConvertCase{W, "C:\\Work", "", "sub\\..\\.\\f.bin", 0x095, 0, "c:\\work\\F.BIN"},
        ConvertCase{W, "C:\\Work", "", "/sub/f.bin", 0x095, 0, "c:\\sub\\F.BIN"},
        // Runs of separators in the base count as one.
        ConvertCase{W, "C:\\W", "D:\\A\\\\B", "D:\\A\\B\\C\\F.X", 0x060, 0, "C\\f.x"},
        // The common part is compared with case.
        ConvertCase{W, "C:\\W", "D:\\a", "D:\\A\\F.X", 0x060, 0, "..\\A\\f.x"},
        // Of each case pair the first wins; the extension can be left out.
        ConvertCase{W, "C:\\W", "", "C:\\d\\File.Bin", 0x0C0, 0, "file.bin"},
        ConvertCase{W, "C:\\W", "", "C:\\d\\File.Bin", 0x240, 0, "file"},
        ConvertCase{W, "C:\\W", "", "C:\\d\\File.Bin", 0x003, 0, "c:"},
        // Shortened at a folder boundary.
        ConvertCase{W, "C:\\W", "", "C:\\Program\\Vexa\\Data\\PROJECT.VXF", 0x095, 19, "c:\\...\\PROJECT.VXF"},
        ConvertCase{W, "C:\\W", "", "C:\\a\\bb\\ccc\\dddd\\N.BIN", 0x095, 18, "c:\\...\\dddd\\N.BIN"},
        // A name that alone is too long: the folder "\" and a cut.
        ConvertCase{W, "C:\\W", "", "C:\\ab\\VERYLONGNAME.BIN", 0x095, 9, "c:\\VERYLO"},
        // No file name, no drive, no flags: nothing.
        ConvertCase{W, "C:\\W", "", "C:\\dir\\", 0x095, 0, std::nullopt},
        ConvertCase{W, "", "", "\\f.bin", 0x095, 0, std::nullopt},
        ConvertCase{W, "C:\\W", "", "C:\\f.bin", 0, 0, std::nullopt},
        // The host's syntax: relative with "/", names never change case.
        ConvertCase{P, "/w", "/home/u/p", "/home/u/d/Prog.HEX", 0x060, 0, "../d/Prog.HEX"},
        ConvertCase{P, "/w", "", "/home/u/d/Prog.HEX", 0x095, 0, "/home/u/d/Prog.HEX"},
        ConvertCase{P, "/w", "", "../x/./f.bin", 0x050, 0, "/x/f.bin"},
        ConvertCase{P, "/w", "/w", "f.bin", 0x140, 0, "f.bin"},
        ConvertCase{P, "/w", "", "/home/user/projects/vexa/data.hex", 0x055, 20, "/.../vexa/data.hex"},
        ConvertCase{P, "/w", "", "/w/", 0x055, 0, std::nullopt}));

TEST(ConvertPath, HasNoLengthLimitOfItsOwn)
{
    const std::string path = "/" + std::string(300, 'd') + "/" + std::string(300, 'n') + ".bin";
    EXPECT_EQ(ConvertPath(path, "", 0x050, PathContext{P, "/w"}), path);
}

TEST(ShortenPath, LeavesShortTextsAlone)
{
    EXPECT_EQ(ShortenPath("c:\\a\\b.bin", 10, W), "c:\\a\\b.bin");
    EXPECT_EQ(ShortenPath("/a/b.bin", 8, P), "/a/b.bin");
}

TEST(ShortenPath, TextWithoutFolderIsCut)
{
    EXPECT_EQ(ShortenPath("abcdefgh.bin", 5, P), "abcde");
}

}  // namespace
