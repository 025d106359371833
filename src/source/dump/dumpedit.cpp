/*
 * Carries out the dump window's keys, mouse actions and commands on a byte buffer. Cur holds the
 * caret and scroll position, Sel the selection's anchor and end, Typed and TypedCnt the digits of
 * a unit being entered, and Search_ the last search for SearchAgain to repeat. A typical handler
 * leaves at once when the buffer is empty, drops half-typed digits, moves Cur or writes to Buf,
 * then updates Sel and the flags in Opts. Dialogs, messages and the busy sign are reached through
 * Ports, whose entries may be unset.
 */
#include "dumpedit.h"

#include <algorithm>
#include <cstdio>

#include "dumpline.h"
#include "dumpopt.h"
#include "dumpsearch.h"
#include "wrthru.h"

namespace {

bool IsHexDigit(unsigned char ch, unsigned& value)
{
    if (ch >= '0' && ch <= '9')
        value = ch - '0';
    else if (ch >= 'A' && ch <= 'F')
        value = ch - 'A' + 10;
    else if (ch >= 'a' && ch <= 'f')
        value = ch - 'a' + 10;
    else
        return false;
    return true;
}

}  // namespace

DumpEditor::DumpEditor(clHugeBuffer<unsigned char>& buf, TDumpOptSet* opts, DumpPorts ports)
    : Buf(buf), Opts(opts), Ports(std::move(ports))
{
    Cur.SetBuffer(Buf.GetStartAdrs().GetLinear(), Buf.GetSize());
}

void DumpEditor::Edited()
{
    if (Opts)
        Opts->DataEdited = true;
}

void DumpEditor::ViewChanged()
{
    if (Opts)
        Opts->ViewChanged = true;
}

// Without a report port the answer is resOk, which SearchFrom takes as consent to replace.
int DumpEditor::Report(std::uint16_t id, ERR_TYPE type, std::uint8_t opt, const std::string& arg)
{
    return Ports.report ? Ports.report(id, type, opt, arg) : resOk;
}

void DumpEditor::SetMetrics(int c, int r)
{
    DumpLayout lay = Cur.Layout();
    lay.c = std::max(1, c);
    lay.r = std::max(1, r);
    lay.adrsChars = AdrsDigits(Cur.Last()) + 1;
    Cur.SetLayout(lay);
}

void DumpEditor::Init(int lineWidth, int unit, int endian)
{
    DumpLayout lay = Cur.Layout();
    lay.L = SaneLineWidth(static_cast<unsigned>(lineWidth));
    lay.u = SaneUnit(static_cast<unsigned>(unit));
    lay.adrsChars = AdrsDigits(Cur.Last()) + 1;
    Cur.SetLayout(lay);
    Endian_ = endian == 0 ? 0 : 1;
}

void DumpEditor::ShowAdrs(std::uint32_t a, std::uint32_t b)
{
    if (IsEmpty())
        return;
    Cur.ShowAdrs(a, b);
    ViewChanged();
}

void DumpEditor::SetLineWidth(int lineWidth)
{
    if (lineWidth == Cur.Layout().L || IsEmpty())
        return;
    const std::uint32_t a = Cur.CaretAdrs();
    DumpLayout lay = Cur.Layout();
    lay.L = SaneLineWidth(static_cast<unsigned>(lineWidth));
    Cur.SetLayout(lay);
    ResetTyping();
    Cur.TopAndGoto(a);
    ViewChanged();
}

void DumpEditor::SetUnit(int unit)
{
    if (unit == Cur.Layout().u || IsEmpty())
        return;
    const std::uint32_t a = Cur.CaretAdrs();
    const std::uint32_t top = Cur.TopAdrs();
    DumpLayout lay = Cur.Layout();
    lay.u = SaneUnit(static_cast<unsigned>(unit));
    Cur.SetLayout(lay);
    ResetTyping();
    // The line width stays, so passing the old top keeps that line on top. With units of 1 the
    // view scrolls only when the caret is off screen.
    if (lay.u == 1)
        Cur.GotoAdrs(a);
    else
        Cur.ShowAdrs(a, top);
    ViewChanged();
}

void DumpEditor::SetEndian(int endian)
{
    endian = endian == 0 ? 0 : 1;
    if (endian == Endian_ || IsEmpty())
        return;
    const std::uint32_t a = Cur.CaretAdrs();
    const std::uint32_t top = Cur.TopAdrs();
    Endian_ = endian;
    // Digits typed so far were spread over the unit in the old byte order, so the entry starts
    // afresh.
    ResetTyping();
    if (endian == 0)
        Cur.ShowAdrs(a, top);
    else
        Cur.GotoAdrs(a);
    ViewChanged();
}

void DumpEditor::SwitchPane()
{
    ResetTyping();
    if (IsEmpty())
        return;
    Cur.SwitchPane();
    ViewChanged();
}

void DumpEditor::ScrollTo(int vpos) { Cur.ScrollTo(vpos); }

void DumpEditor::Key(DumpKey key, bool shift)
{
    if (IsEmpty())
        return;
    // Tab counts as pressed without Shift.
    if (key == DumpKey::Tab)
        shift = false;
    // The anchor is fixed before the caret moves. In the text pane, Shift+Right twice from 10h
    // selects 10h to 12h, and going back to 10h makes anchor and end equal, which hides the
    // selection.
    if (shift && !Sel.shown)
        Sel.anchor = Cur.CaretAdrs();
    ResetTyping();
    switch (key) {
    case DumpKey::Left: Cur.Left(); break;
    case DumpKey::Right: Cur.Right(); break;
    case DumpKey::Up: Cur.Up(); break;
    case DumpKey::Down: Cur.Down(); break;
    case DumpKey::Home: ShowAdrs(Cur.First(), Cur.First()); break;
    case DumpKey::End: ShowAdrs(Cur.Last(), Cur.Last()); break;
    case DumpKey::PageUp:
        if (Cur.VPos() == 0)
            ShowAdrs(Cur.First(), Cur.First());
        else
            Cur.PageUp();
        break;
    case DumpKey::PageDown:
        if (Cur.VPos() == Cur.VRange())
            ShowAdrs(Cur.Last(), Cur.Last());
        else
            Cur.PageDown();
        break;
    case DumpKey::Tab: SwitchPane(); break;
    }
    if (shift) {
        Sel.end = Cur.CaretAdrs();
        Sel.shown = Sel.anchor != Sel.end;
    } else {
        Sel.shown = false;
    }
}

void DumpEditor::TypeChar(unsigned char ch, bool shift)
{
    if (IsEmpty())
        return;
    const DumpSelection before = Sel;
    const std::uint32_t a = Cur.CaretAdrs();
    const int u = Cur.Layout().u;
    unsigned digit = 0;
    if (Cur.Pane() == DumpPane::Text) {
        if (ch >= 0x20 && ch <= 0x7F) {
            StoreThrough([&] { Buf.SetCode(a, a, &ch); });
            ResetTyping();
            Cur.Right();
        }
    } else if (IsHexDigit(ch, digit)) {
        // Each digit rewrites the whole unit. With units of 2 the keys 1, 2, 3, 4 store 00 01
        // after the first and 12 34 after the last when Endian_ is 0, but 01 00 and then 34 12
        // when it is 1. unitBytes has room for 4, so u must not be larger.
        Typed = Typed * 16 + digit;
        unsigned char unitBytes[4];
        for (int i = 0; i < u; ++i) {
            const int shiftBits = 8 * (Endian_ == 0 ? u - 1 - i : i);
            unitBytes[i] = static_cast<unsigned char>((Typed >> shiftBits) & 0xFF);
        }
        // The unit at the buffer's end may be cut short.
        const std::uint32_t last = std::min<std::uint64_t>(std::uint64_t{a} + u - 1, Cur.Last());
        StoreThrough([&] { Buf.SetCode(a, last, unitBytes); });
        if (++TypedCnt == 2 * u) {
            ResetTyping();
            Cur.Right();
        }
    }
    Edited();
    if (shift)
        Sel = before;
    else
        Sel.shown = false;
}

void DumpEditor::OtherKey(bool shift)
{
    if (!shift)
        Sel.shown = false;
}

// A press starts a new selection at the caret, hidden until a drag. With Shift and no selection
// shown it reaches from the previous anchor to the caret instead, and shiftClick then keeps Drag
// and DragScroll from changing it.
void DumpEditor::Press(int x, int row, bool shift)
{
    Sel.shiftClick = false;
    if (IsEmpty())
        return;
    const std::uint32_t oldAnchor = Sel.anchor;
    ResetTyping();
    Cur.ClickAt(x, row);
    Sel.anchor = Sel.end = Cur.CaretAdrs();
    if (!Sel.shown && shift) {
        Sel.anchor = oldAnchor;
        Sel.shown = true;
        Sel.shiftClick = true;
    } else {
        Sel.shown = false;
    }
}

void DumpEditor::Drag(int x, int row)
{
    if (IsEmpty() || Sel.shiftClick)
        return;
    const std::uint32_t oldEnd = Sel.end;
    Sel.end = Cur.AddressAt(x, row, Cur.Pane());
    // In the text pane a drag within one byte already selects it; in the hex pane the drag has to
    // reach another unit.
    if (Cur.Pane() == DumpPane::Text || Sel.end != Sel.anchor)
        Sel.shown = true;
    if (Sel.end != oldEnd && Sel.shown)
        ShowAdrs(Sel.end, Sel.end);
}

void DumpEditor::DragScroll(int direction)
{
    if (IsEmpty() || Sel.shiftClick)
        return;
    const int vpos = Cur.VPos() + (direction < 0 ? -1 : 1);
    Cur.ScrollTo(vpos);
    const int row = direction < 0 ? 0 : std::min(Cur.Rows() - 1, Cur.VRange() - Cur.VPos());
    Sel.end = Cur.AddressAt(Cur.Pane() == DumpPane::Hex ? Cur.Layout().HexX() : Cur.Layout().TextX(), row, Cur.Pane());
    Sel.shown = Sel.shown || Sel.end != Sel.anchor;
    Cur.Place(Cur.Pane(), row, 0);
}

// Sel.Hi() is the first byte of a unit in the hex pane, so the rest of it is added: 1Ch with units
// of 4 gives 1Fh, or less where the buffer ends.
std::uint32_t DumpEditor::SelLast() const
{
    if (Cur.Pane() == DumpPane::Text)
        return Sel.Hi();
    return Cur.Clamp(std::uint64_t{Sel.Hi()} + static_cast<std::uint64_t>(Cur.Layout().u) - 1);
}

void DumpEditor::Fill()
{
    if (IsEmpty() || !Ports.fill)
        return;
    FILL_INFO info;
    if (Sel.shown) {
        info.FillStart = Sel.Lo();
        info.FillCount = SelLast() - Sel.Lo() + 1;
    } else {
        info.FillStart = Cur.CaretAdrs();
    }
    if (!Ports.fill(info, Cur.First(), Cur.Size()))
        return;
    const auto value = static_cast<unsigned char>(info.FillValue & 0xFF);
    // FillCount has to be at least 1 here, or last would fall before the start.
    const std::uint32_t last = static_cast<std::uint32_t>(std::uint64_t{info.FillStart} + info.FillCount - 1);
    StoreThrough([&] { Buf.Fill(info.FillStart, last, value); });
    Edited();
}

void DumpEditor::Goto(std::uint32_t& lastGoto)
{
    ResetTyping();
    if (IsEmpty() || !Ports.gotoAdrs)
        return;
    std::uint32_t a = lastGoto;
    if (Ports.gotoAdrs(a))
        ShowAdrs(a, a);
    lastGoto = a;
}

std::string_view DumpEditor::FindPattern() const
{
    return {reinterpret_cast<const char*>(Search_.FindBytes), Search_.FindLen};
}

std::string_view DumpEditor::ReplPattern() const
{
    return {reinterpret_cast<const char*>(Search_.ReplBytes), Search_.ReplLen};
}

void DumpEditor::SelectRange(std::uint32_t lo, std::uint32_t hi)
{
    Sel.anchor = lo;
    Sel.end = Cur.Clamp(hi);
    Sel.shown = true;
}

// The mode is set before the dialog opens, because clSrchDlg chooses its fields by it, and put
// back on Cancel so that SearchAgain still repeats the earlier kind of search.
bool DumpEditor::StartSearch(std::uint32_t mode, std::uint32_t& from)
{
    ResetTyping();
    const std::uint32_t oldMode = Search_.SrchMode;
    Search_.SrchMode = mode;
    if (Sel.shown) {
        const std::uint32_t lo = Sel.Lo();
        const std::uint32_t hi = std::min<std::uint64_t>(SelLast(), std::uint64_t{lo} + 31);
        Sel.end = Sel.Hi();
        Sel.anchor = lo;
        const std::uint32_t n = hi - lo + 1;
        unsigned char bytes[32];
        Buf.GetCode(lo, hi, bytes);
        // The dialog reads 31 characters: the quotes and 29 between them.
        const std::uint32_t chars = std::min<std::uint32_t>(n, 29);
        const bool hasComma = std::find(bytes, bytes + chars, ',') != bytes + chars;
        std::string text;
        if (Cur.Pane() == DumpPane::Text && !hasComma) {
            text = "\"";
            for (std::uint32_t i = 0; i < chars; ++i)
                text += TextChar(bytes[i]);
            text += '"';
        } else {
            // A comma would split a quoted text: such a selection is searched
            // as numbers.
            char item[8];
            // Eight items of 4 characters make 32, so a limit of 31 cuts only the last comma.
            for (std::uint32_t i = 0; i < std::min<std::uint32_t>(n, 8); ++i) {
                std::snprintf(item, sizeof item, "%02Xh,", bytes[i]);
                text += item;
            }
        }
        std::copy(bytes, bytes + n, Search_.FindBytes);
        Search_.FindLen = static_cast<std::uint16_t>(n);
        Search_.FindText = text;
    }
    if (!Ports.search || !Ports.search(Search_)) {
        Search_.SrchMode = oldMode;
        return false;
    }
    from = Search_.FromStart ? Cur.First() : Cur.CaretAdrs();
    return true;
}

void DumpEditor::Search()
{
    std::uint32_t from = 0;
    if (IsEmpty() || !StartSearch(1, from))
        return;
    if (Ports.busy)
        Ports.busy(true);
    const auto hit = FindFwd(Buf, FindPattern(), from);
    if (Ports.busy)
        Ports.busy(false);
    if (hit) {
        SelectRange(*hit, *hit + Search_.FindLen - 1u);
        // The caret goes behind the hit so that SearchAgain carries on from there; passing the hit
        // as second address brings its line into view as well. With units of 1, three bytes found
        // at 40h select 40h to 42h and the caret stands on 43h.
        ShowAdrs(*hit + Search_.FindLen, *hit);
    } else {
        Report(rptNotFound, errNote, optOk, Search_.FindText);
    }
}

void DumpEditor::Replace()
{
    std::uint32_t from = 0;
    if (IsEmpty() || !StartSearch(2, from))
        return;
    const auto hit = FindFwd(Buf, FindPattern(), from);
    if (!hit) {
        Report(rptNotFound, errNote, optOk, Search_.FindText);
        return;
    }
    ShowAdrs(*hit, *hit);
    if (Search_.ChangeAll && !Search_.PromptOnReplace) {
        // Every occurrence without a question: in one pass.
        const ReplaceRun run = ReplaceAll(Buf, FindPattern(), ReplPattern(), *hit);
        if (run.lastHit) {
            const std::uint32_t len = run.lastReplaced ? Search_.ReplLen : Search_.FindLen;
            SelectRange(*run.lastHit, *run.lastHit + len - 1u);
            ShowAdrs(*run.lastHit + len, *run.lastHit);
        }
        Report(rptNotFound, errNote, optOk, Search_.FindText);
    } else {
        std::uint64_t p = *hit;
        int answer = SearchFrom(p, p);
        // SearchFrom moves p past each hit and returns resAbort when none is left or the user
        // stops; an ignored hit does not end the loop.
        while (Search_.ChangeAll && answer != resAbort)
            answer = SearchFrom(p, p);
    }
    Edited();
}

int DumpEditor::SearchAgain()
{
    ResetTyping();
    // A SrchMode of 0 means there is no search to repeat. After a Replace this replaces again,
    // since SearchFrom goes by the mode.
    if (IsEmpty() || Search_.SrchMode == 0)
        return resAbort;
    std::uint64_t next = 0;
    return SearchFrom(Cur.CaretAdrs(), next);
}

int DumpEditor::SearchFrom(std::uint64_t p, std::uint64_t& next)
{
    if (Ports.busy)
        Ports.busy(true);
    // p has 64 bits: after a hit that ends at FFFFFFFFh it is 100000000h, which counts as past the
    // end instead of starting over at 0.
    const auto hit = p > Cur.Last() ? std::nullopt : FindFrom(Buf, FindPattern(), p);
    if (Ports.busy)
        Ports.busy(false);
    if (!hit) {
        Report(rptNotFound, errNote, optOk, Search_.FindText);
        return resAbort;
    }
    int answer = resOk;
    SelectRange(*hit, *hit + Search_.FindLen - 1u);
    ShowAdrs(*hit + Search_.FindLen, *hit);
    next = std::uint64_t{*hit} + Search_.FindLen;
    if (Search_.SrchMode == 2) {
        if (Search_.PromptOnReplace)
            answer = Report(rptReplaceThis, errNote, optIgnore | optAbort | optOk);
        if (answer == resOk && ReplaceAt(Buf, *hit, Search_.FindLen, ReplPattern())) {
            SelectRange(*hit, *hit + Search_.ReplLen - 1u);
            ShowAdrs(*hit + Search_.ReplLen, *hit);
            // The next search starts behind the new bytes, so a replacement that contains the
            // pattern is not found again: 4 bytes put at 10h give 14h.
            next = std::uint64_t{*hit} + Search_.ReplLen;
        }
    }
    return answer;
}

std::optional<DumpCopy> DumpEditor::Copy()
{
    if (IsEmpty() || !Sel.shown)
        return std::nullopt;
    return BuildCopy(Buf, Sel.Lo(), SelLast(), Cur.Pane() == DumpPane::Text);
}

void DumpEditor::Paste(std::optional<std::string_view> image, std::optional<std::string_view> text)
{
    ResetTyping();
    Sel.shown = false;
    if (IsEmpty())
        return;
    const std::uint32_t a = Cur.CaretAdrs();
    // The image comes first; when ImageBytes gets nothing out of it, nothing is pasted and the
    // text is not tried.
    if (image) {
        if (const auto bytes = ImageBytes(*image))
            PasteBytes(Buf, a, *bytes);
    } else if (text) {
        const auto bytes = TextBytes(*text, Cur.Pane() == DumpPane::Text);
        PasteBytes(Buf, a, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    }
    Edited();
}
