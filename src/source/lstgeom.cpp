/*
 * Works out columns, edit box and growth from plain numbers, without touching a widget or keeping
 * state.
 */
#include "lstgeom.h"

#include <algorithm>

int CellColumnAt(const std::vector<int>& widths, int rowLeft, int x)
{
    int left = rowLeft;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        if (x >= left && x <= left + widths[c])
            return static_cast<int>(c);
        left += widths[c];
    }
    return -1;
}

bool CanEditColumn(int width) { return width >= 5; }

int ColumnOffset(const std::vector<int>& widths, int col)
{
    int offset = 0;
    for (int c = 0; c < col && c < static_cast<int>(widths.size()); ++c)
        offset += widths[static_cast<std::size_t>(c)];
    return offset;
}

EditBox CellEditBox(int cellLeft, int rowTop, int rowHeight, int textWidth, int clientRight)
{
    // With the cell at 100, a text width of 40 and the client edge at 130, 145 is cut to 130 and
    // the box is 30 wide.
    const int right = std::min(cellLeft + textWidth + 5, clientRight);
    return {cellLeft, rowTop - 1, right - cellLeft, rowHeight + 3};
}

int GrownRight(int left, int right, int need, int clientRight)
{
    if (right - left >= need)
        return right;
    // For left 10, right 60, need 70 and client edge 75, 80 is too far, so the box stops at 75.
    if (left + need < clientRight)
        return left + need;
    if (right < clientRight)
        return clientRight;
    return right;
}
