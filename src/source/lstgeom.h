#pragma once

// The arithmetic of the list's cell editor: which cell a point hits, where
// the edit box opens over a cell and how it grows while the user types. All
// in pixels of the list's client area.

#include <vector>

// The column whose span holds x, with the row starting at rowLeft and the
// columns of those widths; both ends of a span belong to it, and the first
// match wins, so a boundary pixel is the left column's. -1 right of them.
[[nodiscard]] int CellColumnAt(const std::vector<int>& widths, int rowLeft, int x);
// A column narrower than 5 pixels is not edited.
[[nodiscard]] bool CanEditColumn(int width);
// The sum of the widths of the columns before col.
[[nodiscard]] int ColumnOffset(const std::vector<int>& widths, int col);

struct EditBox {
    int x, y, width, height;
};
// The edit box over a cell: it starts at the cell's left edge (x), one pixel
// above the row, is as wide as the text and one letter more plus 5, never
// beyond the client's right edge, and 3 pixels higher than the row.
[[nodiscard]] EditBox CellEditBox(int cellLeft, int rowTop, int rowHeight, int textWidth, int clientRight);
// The right edge of the box after typing: need is the text's width with one
// letter more plus 6. The box grows to left + need while that stays left of
// the client's right edge, else to that edge; it never shrinks.
[[nodiscard]] int GrownRight(int left, int right, int need, int clientRight);
