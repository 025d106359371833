/*
 * Pins down how file types are chosen for saving and opening, how they become Qt name filters, and
 * how a project stores the names of files it refers to. The expected lists are compared in order,
 * so the order of entries matters as much as their presence. Stored names are tested in both
 * directions: made relative to the project's folder on writing, and joined to that folder again on
 * reading.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QDir>

#include "sfiletype.h"

namespace {

std::vector<int> Codes(const std::vector<FileTypeEntry>& entries)
{
    std::vector<int> codes;
    for (const FileTypeEntry& e : entries)
        codes.push_back(e.code);
    return codes;
}

// A format is offered only when its addresses reach the end of the range.
TEST(FileTypes, SaveOffersTheFormatsWhoseAddressesHoldTheRange)
{
    // The last address decides. Codes 3 and 7 go once it passes 0xFFFF, 4 once it passes 0xFFFFF,
    // and 8 once it passes 0xFFFFFF; 0, 1, 5 and 9 remain up to 0xFFFFFFFF. A low start does not
    // help: 0xF000 to 0x1000F already loses 3 and 7.
    const struct {
        std::uint32_t First, Last;
        std::vector<int> Codes;
    } cases[] = {
        {0x0000, 0xFFFF, {0, 1, 3, 4, 5, 7, 8, 9}},
        {0xF000, 0x1000F, {0, 1, 4, 5, 8, 9}},
        {0x10000, 0x1FFFF, {0, 1, 4, 5, 8, 9}},
        {0xFFFFF, 0x100000, {0, 1, 5, 8, 9}},
        {0xFFFFF0, 0x100000F, {0, 1, 5, 9}},
        {0xFFFF0000, 0xFFFFFFFF, {0, 1, 5, 9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Codes(SaveFileTypes(c.First, c.Last)), c.Codes) << std::hex << c.First << "-" << c.Last;
    // The index is a place in the returned list, not a code: place 4 holds code 5 and place 7
    // holds code 9.
    EXPECT_EQ(SaveFileTypes(0, 0xFFFF)[4].label, "Intel Hex 386(*.hex)");
    EXPECT_EQ(SaveFileTypes(0, 0xFFFF)[7].label, "Motorola Hex S3(*.s3)");
}

TEST(FileTypes, OpenOffersProjectBinaryAndEitherHexOfAnyKind)
{
    EXPECT_EQ(Codes(OpenFileTypes()), (std::vector<int>{0, 1, 2, 6}));
    EXPECT_EQ(Codes(ProjectFileTypes()), std::vector<int>{0});
}

// Qt filters by the last parenthesised group of a name filter.
TEST(FileTypes, NameFiltersCarryTheRealPattern)
{
    const std::vector<FileTypeEntry> open = OpenFileTypes();
    EXPECT_EQ(QtNameFilter(open[0]), "Vexa Project (*.vxf)");
    EXPECT_EQ(QtNameFilter(open[3]), "Motorola Hex (*.s*)");
    EXPECT_EQ(QtNameFilter(SaveFileTypes(0, 0xFFFF)[4]), "Intel Hex 386(*.hex)");
    EXPECT_EQ(DefaultSuffix(open[0]), "vxf");
    // The pattern *.s* has a wildcard in its extension, so there is no single suffix to append and
    // the result is empty.
    EXPECT_EQ(DefaultSuffix(open[3]), "");
}

TEST(FileTypes, ReferenceNamesAreRelativeUnderTheProjectsFolderElseAbsolute)
{
    // The folder must match as a whole path part: /ab is not under /a although the text begins
    // alike, and ..b is an ordinary folder name, not a step upwards. Real upward steps are
    // resolved first, so /a/../c/X.hex becomes /c/X.hex. An empty name stays empty.
    const struct {
        const char* File;
        const char* Project;
        const char* Stored;
    } cases[] = {
        {"/a/b/X.HEX", "/a/p.vxf", "b/X.HEX"},
        {"/a/X.Hex", "/a/p.vxf", "X.Hex"},
        {"/c/X.hex", "/a/p.vxf", "/c/X.hex"},
        {"/ab/X.hex", "/a/p.vxf", "/ab/X.hex"},
        {"/a/..b/X.hex", "/a/p.vxf", "..b/X.hex"},
        {"/a/../c/X.hex", "/a/b/p.vxf", "/c/X.hex"},
        {"", "/a/p.vxf", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredRefName(c.File, c.Project), c.Stored) << c.File;
}

TEST(FileTypes, StoredNamesReadWithEitherSeparator)
{
    EXPECT_EQ(ResolveRefName("b\\X.HEX", "/a"), "/a/b/X.HEX");
    EXPECT_EQ(ResolveRefName("b/x.hex", "/a"), "/a/b/x.hex");
    EXPECT_EQ(ResolveRefName("/c/x.hex", "/a"), "/c/x.hex");
    // A leading backslash counts as the root, so the name is absolute and the project's folder is
    // not put before it.
    EXPECT_EQ(ResolveRefName("\\c\\X.hex", "/a"), "/c/X.hex");
    EXPECT_EQ(ResolveRefName("", "/a"), "");
}

}  // namespace
