// The cell editor's arithmetic.

#include <gtest/gtest.h>

#include "lstgeom.h"

namespace {

TEST(CellGeometry, ABoundaryPixelBelongsToTheLeftColumn)
{
    // With widths 80 and 60 the right edges lie at 80 and 140, and each edge pixel still belongs
    // to the column it closes. Pixels before 0 or after 140 give -1.
    const std::vector<int> widths{80, 60};
    const struct {
        int x, col;
    } cases[] = {{-1, -1}, {0, 0}, {79, 0}, {80, 0}, {81, 1}, {140, 1}, {141, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CellColumnAt(widths, 0, c.x), c.col) << c.x;
    // An origin of -30 moves the first edge from 80 to 50.
    EXPECT_EQ(CellColumnAt(widths, -30, 50), 0) << "a list scrolled to the right";
    EXPECT_EQ(CellColumnAt(widths, -30, 51), 1);
    EXPECT_EQ(ColumnOffset(widths, 0), 0);
    EXPECT_EQ(ColumnOffset(widths, 1), 80);
    // An index past the last column gives the total width, 80 + 60.
    EXPECT_EQ(ColumnOffset(widths, 5), 140);
}

TEST(CellGeometry, NarrowColumnsAreNotEdited)
{
    EXPECT_FALSE(CanEditColumn(4));
    EXPECT_TRUE(CanEditColumn(5));
}

TEST(CellGeometry, TheBoxCoversTheCellAndNeverPassesTheClient)
{
    // The box starts one pixel above the cell. A width of 300 from x 80 would pass the client's
    // 200, so it is cut to 120.
    const EditBox box = CellEditBox(80, 20, 16, 30, 200);
    EXPECT_EQ(box.x, 80);
    EXPECT_EQ(box.y, 19);
    EXPECT_EQ(box.width, 35);
    EXPECT_EQ(box.height, 19);
    EXPECT_EQ(CellEditBox(80, 20, 16, 300, 200).width, 120);
}

TEST(CellGeometry, TheBoxGrowsToTheClientEdgeAndNeverShrinks)
{
    // The needed right edge is left plus text width: 80 + 30 is below the present 115, so 115
    // stays, while 80 + 50 moves it to 130.
    EXPECT_EQ(GrownRight(80, 115, 30, 200), 115) << "wide enough";
    EXPECT_EQ(GrownRight(80, 115, 50, 200), 130);
    EXPECT_EQ(GrownRight(80, 115, 120, 200), 200) << "up to the edge";
    EXPECT_EQ(GrownRight(80, 200, 150, 200), 200) << "never beyond it";
}

}  // namespace
