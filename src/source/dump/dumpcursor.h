#pragma once

// The caret of the dump view and the scroll position it lives in. The caret
// stands in one of two panes (the hex column, where it covers a whole unit
// and stands for the unit's first byte, or the text column, one byte) on a
// row of the client area; its address is the top line's plus the row and
// the column, so a vertical scroll changes the address and not the row.
// Lines count from the buffer's first address. Every operation keeps the
// caret on a byte of the buffer; an empty buffer has no caret.

#include <cstdint>

#include "dumplayout.h"

enum class DumpPane { Hex, Text };

class DumpCursor {
public:
    // The buffer's first address and size.
    void SetBuffer(std::uint32_t first, std::uint32_t size);
    // Line width and unit change; the caret keeps its pane, row and column
    // (the view's commands then bring it back onto an address).
    void SetLayout(const DumpLayout& layout);
    // The whole rows and characters the client area shows (at least 1).
    void SetClient(int rows, int cols);

    const DumpLayout& Layout() const { return Lay; }
    bool HasCaret() const { return Bytes != 0; }
    std::uint32_t First() const { return First_; }
    std::uint32_t Last() const { return First_ + (Bytes - 1); }
    std::uint32_t Size() const { return Bytes; }
    int Rows() const { return RowsShown; }
    int Cols() const { return ColsShown; }

    int VPos() const { return VPos_; }
    int HPos() const { return HPos_; }
    int VRange() const { return Lay.VRange(Bytes); }
    int HRange() const { return Lay.HRange(); }
    DumpPane Pane() const { return Pane_; }
    int Row() const { return Row_; }
    // The byte column in the line; a multiple of u in the hex pane.
    int Col() const { return Col_; }

    // The address of the top line's first byte.
    std::uint32_t TopAdrs() const;
    // The address under the caret.
    std::uint32_t CaretAdrs() const;
    // The caret's left edge in document pixels, its width in pixels.
    int CaretX() const;
    int CaretWidth() const;

    // The line and column of an address.
    std::uint32_t LineOf(std::uint32_t adrs) const;
    int ColumnOf(std::uint32_t adrs) const;
    // Into [first, last].
    std::uint32_t Clamp(std::uint64_t adrs) const;

    // Scroll positions set from outside (the scroll bars); the caret keeps
    // its row and is kept on the buffer.
    void ScrollTo(int vpos);
    void ScrollHTo(int hpos);

    // Brings the caret onto a (its pane kept): when a or b is not on screen
    // the line of the smaller of the two becomes the top line. Both are
    // clamped into the buffer first.
    void ShowAdrs(std::uint32_t a, std::uint32_t b);
    void GotoAdrs(std::uint32_t a) { ShowAdrs(a, a); }
    // The line of a becomes the top line and the caret goes onto a.
    void TopAndGoto(std::uint32_t a);

    void Left();
    void Right();
    void Up();
    void Down();
    // Page Up and Page Down: by a page of rows, or to the buffer's ends
    // from the first or the last page.
    void PageUp();
    void PageDown();
    void Home() { GotoAdrs(First_); }
    void End() { GotoAdrs(Last()); }
    // The other pane, on the same byte (the group that holds it).
    void SwitchPane();
    // Puts the caret in the pane on its row and column, e.g. a new caret.
    void Place(DumpPane pane, int row, int col);

    // A click at document x and client row: the caret goes to the byte or
    // group there (not onto the address column or a group's blank); true
    // when it moved.
    bool ClickAt(int x, int row);
    // The address at document x and client row by the pane's rule, with the
    // column kept in the line and the address in the buffer.
    std::uint32_t AddressAt(int x, int row, DumpPane pane) const;

private:
    // Keeps the caret on a byte of the buffer after a scroll or a move.
    void Normalize();
    // Scrolls by whole pages until the caret's x is on screen.
    void HScrollToCaret();
    int LastLine() const { return VRange(); }
    // The last column a line offers in the pane: the partial last line ends
    // at the buffer's last byte.
    int LastCol(int line) const;

    DumpLayout Lay;
    std::uint32_t First_ = 0;
    std::uint32_t Bytes = 0;
    int RowsShown = 1;
    int ColsShown = 1;
    int VPos_ = 0;
    int HPos_ = 0;
    DumpPane Pane_ = DumpPane::Hex;
    int Row_ = 0;
    int Col_ = 0;
};
