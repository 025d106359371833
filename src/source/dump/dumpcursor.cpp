/*
 * Moves a caret and a scroll window over a run of bytes. The position is held as the top line, a
 * row below it and a byte column, and addresses are worked out from these on demand. Moves change
 * those three, Normalize pulls them back onto the buffer, and HScrollToCaret turns pages sideways
 * where the column may have left the view. Jumps go the other way: ShowAdrs clamps an address and
 * splits it into line and column.
 */
#include "dumpcursor.h"

#include <algorithm>

void DumpCursor::SetBuffer(std::uint32_t first, std::uint32_t size)
{
    First_ = first;
    Bytes = size;
    VPos_ = std::clamp(VPos_, 0, VRange());
    Normalize();
}

void DumpCursor::SetLayout(const DumpLayout& layout)
{
    Lay = layout;
    // A unit must start on a multiple of u: column 13 with units of 4 becomes 12, and a new line
    // width of 8 then brings it down to 4.
    if (Pane_ == DumpPane::Hex)
        Col_ -= Col_ % Lay.u;
    Col_ = std::min(Col_, Lay.L - (Pane_ == DumpPane::Hex ? Lay.u : 1));
    VPos_ = std::clamp(VPos_, 0, VRange());
    HPos_ = std::clamp(HPos_, 0, HRange());
    Normalize();
}

void DumpCursor::SetClient(int rows, int cols)
{
    // HScrollToCaret steps by ColsShown, so a width of 0 would keep its loops from moving.
    RowsShown = std::max(1, rows);
    ColsShown = std::max(1, cols);
}

std::uint32_t DumpCursor::TopAdrs() const
{
    return First_ + static_cast<std::uint32_t>(VPos_) * static_cast<std::uint32_t>(Lay.L);
}

std::uint32_t DumpCursor::CaretAdrs() const
{
    const std::uint64_t a = std::uint64_t{First_} + (std::uint64_t(VPos_) + std::uint64_t(Row_)) * std::uint64_t(Lay.L) +
                            static_cast<std::uint64_t>(Col_);
    return static_cast<std::uint32_t>(a);
}

int DumpCursor::CaretX() const
{
    return Pane_ == DumpPane::Hex ? Lay.GroupX(Col_ / Lay.u) : Lay.TextCellX(Col_);
}

int DumpCursor::CaretWidth() const { return Pane_ == DumpPane::Hex ? 2 * Lay.u * Lay.c : Lay.c; }

// The address must not lie below First_, or the unsigned difference wraps; ShowAdrs and TopAndGoto
// clamp before they ask.
std::uint32_t DumpCursor::LineOf(std::uint32_t adrs) const { return (adrs - First_) / static_cast<std::uint32_t>(Lay.L); }

int DumpCursor::ColumnOf(std::uint32_t adrs) const
{
    return static_cast<int>((adrs - First_) % static_cast<std::uint32_t>(Lay.L));
}

// Takes 64 bits so that a sum past FFFFFFFFh ends at the last byte instead of wrapping to a low
// address.
std::uint32_t DumpCursor::Clamp(std::uint64_t adrs) const
{
    if (Bytes == 0)
        return First_;
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(adrs, First_, Last()));
}

int DumpCursor::LastCol(int line) const
{
    int col = Lay.L - 1;
    // A 39-byte buffer at 16 a line ends in column 6; with units of 4 the hex pane then offers
    // column 4.
    if (Bytes != 0 && line == LastLine())
        col = ColumnOf(Last());
    return Pane_ == DumpPane::Hex ? col - col % Lay.u : col;
}

void DumpCursor::Normalize()
{
    if (Bytes == 0) {
        VPos_ = Row_ = Col_ = 0;
        return;
    }
    if (VPos_ + Row_ > LastLine())
        Row_ = std::max(0, LastLine() - VPos_);
    if (VPos_ + Row_ > LastLine()) {
        // The top line itself is past the end: only a shrunken buffer does that.
        VPos_ = LastLine();
        Row_ = 0;
    }
    Col_ = std::min(Col_, LastCol(VPos_ + Row_));
}

void DumpCursor::HScrollToCaret()
{
    const int page = ColsShown;
    const int x = CaretX();
    while (x > (HPos_ + page) * Lay.c && HPos_ < HRange())
        HPos_ = std::min(HPos_ + page, HRange());
    while (x < HPos_ * Lay.c && HPos_ > 0)
        HPos_ = std::max(HPos_ - page, 0);
}

void DumpCursor::ScrollTo(int vpos)
{
    VPos_ = std::clamp(vpos, 0, VRange());
    Normalize();
}

void DumpCursor::ScrollHTo(int hpos) { HPos_ = std::clamp(hpos, 0, HRange()); }

void DumpCursor::ShowAdrs(std::uint32_t a, std::uint32_t b)
{
    if (Bytes == 0)
        return;
    a = Clamp(a);
    b = std::min(a, Clamp(b));
    const auto top = static_cast<std::uint32_t>(VPos_);
    const auto bottom = top + static_cast<std::uint32_t>(RowsShown) - 1;
    const auto visible = [&](std::uint32_t x) { return LineOf(x) >= top && LineOf(x) <= bottom; };
    if (!visible(a) || !visible(b))
        VPos_ = static_cast<int>(LineOf(b));
    Row_ = static_cast<int>(LineOf(a)) - VPos_;
    Col_ = ColumnOf(a);
    if (Pane_ == DumpPane::Hex)
        Col_ -= Col_ % Lay.u;
    HScrollToCaret();
}

void DumpCursor::TopAndGoto(std::uint32_t a)
{
    if (Bytes == 0)
        return;
    // Scrolling first makes the line visible, so ShowAdrs leaves it on top.
    VPos_ = static_cast<int>(LineOf(Clamp(a)));
    GotoAdrs(a);
}

void DumpCursor::Right()
{
    if (Bytes == 0)
        return;
    const int step = Pane_ == DumpPane::Hex ? Lay.u : 1;
    if (Col_ + step > LastCol(VPos_ + Row_)) {
        Col_ = 0;
        Down();
    } else {
        Col_ += step;
    }
    HScrollToCaret();
}

void DumpCursor::Left()
{
    if (Bytes == 0)
        return;
    if (Col_ == 0) {
        Col_ = Lay.L - 1;
        if (Pane_ == DumpPane::Hex)
            Col_ -= Col_ % Lay.u;
        Up();
        // Up keeps the column. In a buffer of 5 bytes there is no line above, so Normalize has to
        // bring text column 15 down to 4.
        Normalize();
    } else {
        Col_ -= Pane_ == DumpPane::Hex ? Lay.u : 1;
    }
    HScrollToCaret();
}

void DumpCursor::Up()
{
    if (Bytes == 0)
        return;
    if (Row_ > 0)
        --Row_;
    else if (VPos_ > 0)
        --VPos_;
}

void DumpCursor::Down()
{
    if (Bytes == 0 || VPos_ + Row_ >= LastLine())
        return;
    if (Row_ + 1 >= RowsShown)
        ++VPos_;
    else
        ++Row_;
    Normalize();
}

void DumpCursor::PageUp()
{
    if (Bytes == 0)
        return;
    if (VPos_ == 0) {
        GotoAdrs(First_);
        return;
    }
    VPos_ = std::max(0, VPos_ - RowsShown);
    Normalize();
}

void DumpCursor::PageDown()
{
    if (Bytes == 0)
        return;
    if (VPos_ == VRange()) {
        GotoAdrs(Last());
        return;
    }
    VPos_ = std::min(VRange(), VPos_ + RowsShown);
    Normalize();
}

void DumpCursor::SwitchPane()
{
    if (Bytes == 0)
        return;
    if (Pane_ == DumpPane::Hex) {
        Pane_ = DumpPane::Text;
    } else {
        Pane_ = DumpPane::Hex;
        Col_ -= Col_ % Lay.u;
    }
    HScrollToCaret();
}

void DumpCursor::Place(DumpPane pane, int row, int col)
{
    Pane_ = pane;
    Row_ = std::max(0, row);
    Col_ = std::clamp(col, 0, Lay.L - 1);
    if (Pane_ == DumpPane::Hex)
        Col_ -= Col_ % Lay.u;
    Normalize();
}

bool DumpCursor::ClickAt(int x, int row)
{
    if (Bytes == 0 || row < 0 || VPos_ + row > LastLine())
        return false;
    const auto onBuffer = [&](int col) {
        return std::uint64_t{TopAdrs()} + std::uint64_t(row) * std::uint64_t(Lay.L) + std::uint64_t(col) <= Last();
    };
    // The text pane is tested first, because x is past HexX() there too.
    if (x >= Lay.TextX()) {
        const int col = (x - Lay.TextX()) / Lay.c;
        if (col >= Lay.L || !onBuffer(col))
            return false;
        Pane_ = DumpPane::Text;
        Row_ = row;
        Col_ = col;
        return true;
    }
    if (x >= Lay.HexX()) {
        const int k = (x - Lay.HexX()) / Lay.c;
        const int group = k / Lay.GroupChars();
        // With units of 2, characters 0 to 3 of a group are digits and character 4 is the blank.
        if (k % Lay.GroupChars() == 2 * Lay.u || group >= Lay.Groups() || !onBuffer(group * Lay.u))
            return false;
        Pane_ = DumpPane::Hex;
        Row_ = row;
        Col_ = group * Lay.u;
        return true;
    }
    return false;
}

// Unlike ClickAt this finds an address for a point outside the panes too: left of the pane gives
// column 0, right of it the last column or group.
std::uint32_t DumpCursor::AddressAt(int x, int row, DumpPane pane) const
{
    int col = 0;
    if (pane == DumpPane::Text) {
        col = x < Lay.TextX() ? 0 : (x - Lay.TextX()) / Lay.c;
        col = std::min(col, Lay.L - 1);
    } else {
        const int group = x < Lay.HexX() ? 0 : (x - Lay.HexX()) / (Lay.GroupChars() * Lay.c);
        col = std::min(group, Lay.Groups() - 1) * Lay.u;
    }
    const std::uint64_t a = std::uint64_t{TopAdrs()} + std::uint64_t(std::max(row, 0)) * std::uint64_t(Lay.L) +
                            std::uint64_t(col);
    std::uint32_t adrs = Clamp(a);
    // A hex pane address is a group's first byte.
    if (pane == DumpPane::Hex)
        adrs -= static_cast<std::uint32_t>(ColumnOf(adrs) % Lay.u);
    return adrs;
}
