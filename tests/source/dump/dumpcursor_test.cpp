#include <gtest/gtest.h>

#include "dumpcursor.h"

namespace {

DumpCursor Make(std::uint32_t first, std::uint32_t size, int L = 16, int u = 1, int rows = 10, int cols = 200)
{
    DumpCursor cur;
    cur.SetLayout(DumpLayout{8, 16, L, u, AdrsDigits(first + size - 1) + 1});
    cur.SetBuffer(first, size);
    cur.SetClient(rows, cols);
    return cur;
}

TEST(DumpCursor, RightAndLeftWrapAtTheBufferEdges)
{
    DumpCursor cur = Make(0, 0x40);
    // Right on the last column of the last line: the first column of that line.
    cur.GotoAdrs(0x3F);
    cur.Right();
    EXPECT_EQ(cur.CaretAdrs(), 0x30u);
    // Left on the first column of the first line: its last column.
    cur.GotoAdrs(0);
    cur.Left();
    EXPECT_EQ(cur.CaretAdrs(), 0x0Fu);
    // Within the buffer the moves wrap onto the next and previous line.
    cur.GotoAdrs(0x1F);
    cur.Right();
    EXPECT_EQ(cur.CaretAdrs(), 0x20u);
    cur.Left();
    EXPECT_EQ(cur.CaretAdrs(), 0x1Fu);
}

TEST(DumpCursor, HexCaretMovesByUnitsAndStandsForTheFirstByte)
{
    DumpCursor cur = Make(0x8000, 0x100, 16, 4);
    cur.GotoAdrs(0x8007);
    EXPECT_EQ(cur.CaretAdrs(), 0x8004u);
    cur.Right();
    EXPECT_EQ(cur.CaretAdrs(), 0x8008u);
    cur.Right();
    cur.Right();
    EXPECT_EQ(cur.CaretAdrs(), 0x8010u);
    EXPECT_EQ(cur.CaretX(), cur.Layout().HexX());
    EXPECT_EQ(cur.CaretWidth(), 8 * 8);
}

TEST(DumpCursor, ThePartialLastLineIsReachable)
{
    // 20 bytes, 16 a line: the last four are on a second line.
    DumpCursor cur = Make(0, 20);
    EXPECT_EQ(cur.VRange(), 1);
    cur.End();
    EXPECT_EQ(cur.CaretAdrs(), 19u);
    cur.Right();
    EXPECT_EQ(cur.CaretAdrs(), 16u);
    cur.Left();
    EXPECT_EQ(cur.CaretAdrs(), 15u);
    // Down from a column past the end lands on the last byte.
    cur.GotoAdrs(10);
    cur.Down();
    EXPECT_EQ(cur.CaretAdrs(), 19u);
    // A click past the last byte does not move the caret.
    cur.GotoAdrs(0);
    EXPECT_FALSE(cur.ClickAt(cur.Layout().TextCellX(8), 1));
    EXPECT_TRUE(cur.ClickAt(cur.Layout().TextCellX(3), 1));
    EXPECT_EQ(cur.CaretAdrs(), 19u);
    EXPECT_EQ(cur.Pane(), DumpPane::Text);
}

TEST(DumpCursor, PageDownOnTheLastPageGoesToTheLastAddress)
{
    DumpCursor cur = Make(0x8000, 0x400, 16, 1, 10);
    cur.ScrollTo(cur.VRange());
    cur.PageDown();
    EXPECT_EQ(cur.CaretAdrs(), 0x83FFu);
    cur.ScrollTo(0);
    cur.Place(DumpPane::Hex, 2, 0);
    cur.PageDown();
    // The caret keeps its row; its address moves with the page.
    EXPECT_EQ(cur.Row(), 2);
    EXPECT_EQ(cur.CaretAdrs(), 0x8000u + 12 * 16);
    cur.PageUp();
    EXPECT_EQ(cur.CaretAdrs(), 0x8020u);
    cur.PageUp();
    EXPECT_EQ(cur.CaretAdrs(), 0x8000u);
}

TEST(DumpCursor, DownScrollsAtTheBottomRowAndUpAtTheTop)
{
    DumpCursor cur = Make(0, 0x1000, 16, 1, 4);
    cur.Place(DumpPane::Hex, 3, 0);
    cur.Down();
    EXPECT_EQ(cur.VPos(), 1);
    EXPECT_EQ(cur.Row(), 3);
    cur.Place(DumpPane::Hex, 0, 0);
    cur.Up();
    EXPECT_EQ(cur.VPos(), 0);
    EXPECT_EQ(cur.Row(), 0);
    cur.Up();
    EXPECT_EQ(cur.CaretAdrs(), 0u);
}

TEST(DumpCursor, ShowAdrsScrollsOnlyWhenOffScreenAndClamps)
{
    DumpCursor cur = Make(0x100, 0x1000, 16, 1, 10);
    cur.ShowAdrs(0x150, 0x150);
    EXPECT_EQ(cur.VPos(), 0);
    EXPECT_EQ(cur.CaretAdrs(), 0x150u);
    cur.ShowAdrs(0x900, 0x8F0);
    EXPECT_EQ(cur.TopAdrs(), 0x8F0u);
    EXPECT_EQ(cur.CaretAdrs(), 0x900u);
    cur.GotoAdrs(0xFFFFFFFF);
    EXPECT_EQ(cur.CaretAdrs(), 0x10FFu);
    cur.GotoAdrs(0);
    EXPECT_EQ(cur.CaretAdrs(), 0x100u);
}

TEST(DumpCursor, HorizontalScrollByWholePagesEvenWhenNarrow)
{
    // A client narrower than one character still scrolls (a page of one).
    DumpCursor cur = Make(0, 0x100, 16, 1, 10, 0);
    cur.Place(DumpPane::Text, 0, 15);
    cur.Right();
    cur.Left();
    EXPECT_GT(cur.HPos(), 0);
    EXPECT_LE(cur.HPos(), cur.HRange());
    DumpCursor wide = Make(0, 0x100, 16, 1, 10, 20);
    wide.Place(DumpPane::Hex, 0, 15);
    wide.Right();
    wide.Left();
    EXPECT_EQ(wide.HPos() % 20, 0);
    EXPECT_GT(wide.HPos(), 0);
}

TEST(DumpCursor, ClicksOnTheAddressColumnOrABlankLeaveTheCaret)
{
    DumpCursor cur = Make(0, 0x100, 16, 2);
    cur.GotoAdrs(0x22);
    const DumpLayout& lay = cur.Layout();
    EXPECT_FALSE(cur.ClickAt(2, 0));
    EXPECT_FALSE(cur.ClickAt(lay.HexX() + 4 * lay.c, 0));  // the blank after group 0
    EXPECT_EQ(cur.CaretAdrs(), 0x22u);
    EXPECT_TRUE(cur.ClickAt(lay.HexX() + 5 * lay.c + 1, 1));
    EXPECT_EQ(cur.CaretAdrs(), 0x12u);
    EXPECT_EQ(cur.Pane(), DumpPane::Hex);
}

TEST(DumpCursor, AddressesAtAPointAreKeptInTheLineAndTheBuffer)
{
    DumpCursor cur = Make(0, 0x18, 16, 1, 10);
    const DumpLayout& lay = cur.Layout();
    // The text rule left of the text column: the line's first byte.
    EXPECT_EQ(cur.AddressAt(lay.HexX(), 1, DumpPane::Text), 16u);
    // Right of the last column, and below the last line.
    EXPECT_EQ(cur.AddressAt(lay.DocWidth() + 500, 0, DumpPane::Text), 15u);
    EXPECT_EQ(cur.AddressAt(lay.TextX(), 5, DumpPane::Hex), 0x17u);
    EXPECT_EQ(cur.AddressAt(lay.GroupX(3), 0, DumpPane::Hex), 3u);
}

TEST(DumpCursor, SwitchPaneKeepsTheByte)
{
    DumpCursor cur = Make(0, 0x100, 16, 4);
    cur.Place(DumpPane::Text, 1, 7);
    cur.SwitchPane();
    EXPECT_EQ(cur.Pane(), DumpPane::Hex);
    EXPECT_EQ(cur.CaretAdrs(), 0x14u);
    cur.SwitchPane();
    EXPECT_EQ(cur.Pane(), DumpPane::Text);
    EXPECT_EQ(cur.CaretX(), cur.Layout().TextCellX(4));
}

TEST(DumpCursor, AnEmptyBufferHasNoCaret)
{
    DumpCursor cur = Make(0, 0);
    EXPECT_FALSE(cur.HasCaret());
    cur.Right();
    cur.PageDown();
    cur.End();
    EXPECT_FALSE(cur.ClickAt(cur.Layout().TextX(), 0));
    EXPECT_EQ(cur.VPos(), 0);
}

}  // namespace
