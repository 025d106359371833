#pragma once

// The dump window's model and its commands, without a widget: the caret and
// the scroll position (DumpCursor), the selection, the typing state, the
// view settings, and typing, Fill, Goto, Search, Search Again, Replace, Copy
// and Paste on the space's buffer. The view turns its events into these
// calls and paints what they leave; the dialogs and reports are ports, so
// that every command is tested without a window.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "clbasicerr.h"
#include "clbuffer.h"
#include "dumpclip.h"
#include "dumpcursor.h"
#include "dumpinfo.h"

struct TDumpOptSet;

// The selection: the fixed end (anchor) and the moving end, both on bytes
// of the buffer; a hex-column selection covers the whole unit at each end.
struct DumpSelection {
    std::uint32_t anchor = 0;
    std::uint32_t end = 0;
    bool shown = false;
    // The last click was a Shift+click that made a selection: drags are
    // ignored until the next click.
    bool shiftClick = false;
    std::uint32_t Lo() const { return anchor < end ? anchor : end; }
    std::uint32_t Hi() const { return anchor < end ? end : anchor; }
};

// What the commands ask the user, and the reports (each answers the
// ERR_RESULT of the button pressed).
struct DumpPorts {
    std::function<bool(FILL_INFO& fill, std::uint32_t bufStart, std::uint32_t bufSize)> fill;
    std::function<bool(std::uint32_t& adrs)> gotoAdrs;
    std::function<bool(SRCH_INFO& srch)> search;
    std::function<int(std::uint16_t id, ERR_TYPE type, std::uint8_t opt, const std::string& arg)> report;
    // A search runs: the wait cursor on (true) and off (false).
    std::function<void(bool on)> busy;
};

// The caret moves of the keyboard.
enum class DumpKey { Left, Right, Up, Down, Home, End, PageUp, PageDown, Tab };

class DumpEditor {
public:
    // opts may be null (no flags are kept then).
    DumpEditor(clHugeBuffer<unsigned char>& buf, TDumpOptSet* opts, DumpPorts ports);

    clHugeBuffer<unsigned char>& Buffer() { return Buf; }
    DumpCursor& Cursor() { return Cur; }
    const DumpCursor& Cursor() const { return Cur; }
    const DumpSelection& Selection() const { return Sel; }
    SRCH_INFO& Srch() { return Search_; }
    int Endian() const { return Endian_; }
    bool IsEmpty() const { return Buf.GetSize() == 0; }

    // The cell of the view's font; keeps line width and unit.
    void SetMetrics(int c, int r);
    // The start state, before the window is shown: no flag is set.
    void Init(int lineWidth, int unit, int endian);

    // The view settings: each does nothing when the value is in force,
    // else keeps the caret on its address and marks the view changed.
    void SetLineWidth(int lineWidth);
    void SetUnit(int unit);
    void SetEndian(int endian);
    void SwitchPane();

    // Brings an address on screen with the caret on it (Goto, search hits).
    void ShowAdrs(std::uint32_t a, std::uint32_t b);

    // A navigation key, with or without Shift, with the selection rules.
    void Key(DumpKey key, bool shift);
    // A character typed; with Shift the selection stays as it was.
    void TypeChar(unsigned char ch, bool shift);
    // Any other key: without Shift it drops the selection.
    void OtherKey(bool shift);
    // A click at document x on client row; a drag of the left button there.
    void Press(int x, int row, bool shift);
    void Drag(int x, int row);
    // The drag went above (-1) or below (+1) the client area: one line of
    // scroll, and the selection's end follows to the top or the bottom line.
    void DragScroll(int direction);
    void ResetTyping() { Typed = 0; TypedCnt = 0; }
    // The vertical scroll bar moved.
    void ScrollTo(int vpos);

    // The bytes a command works on: the selection, to the end of the unit
    // at its higher end in the hex column, kept in the buffer.
    std::uint32_t SelLast() const;

    // The commands. Each does nothing on an empty buffer.
    void Fill();
    void Goto(std::uint32_t& lastGoto);
    void Search();
    void Replace();
    // The ERR_RESULT: 2 when nothing was found (or there was nothing to
    // search for yet), the answer to the replace question when it was
    // asked, else 3.
    int SearchAgain();
    // The payload of a copy of the selection; none without one.
    [[nodiscard]] std::optional<DumpCopy> Copy();
    // A paste at the caret: the binary image when there is one, else the text.
    void Paste(std::optional<std::string_view> image, std::optional<std::string_view> text);

private:
    void Edited();
    void ViewChanged();
    // The start of Search and Replace: the pattern of the selection, the
    // dialog; false when it was cancelled.
    bool StartSearch(std::uint32_t mode, std::uint32_t& from);
    // Search Again from p, with the next start left in next.
    int SearchFrom(std::uint64_t p, std::uint64_t& next);
    void SelectRange(std::uint32_t lo, std::uint32_t hi);
    int Report(std::uint16_t id, ERR_TYPE type, std::uint8_t opt, const std::string& arg = {});
    std::string_view FindPattern() const;
    std::string_view ReplPattern() const;

    clHugeBuffer<unsigned char>& Buf;
    TDumpOptSet* Opts;
    DumpPorts Ports;
    DumpCursor Cur;
    DumpSelection Sel;
    SRCH_INFO Search_;
    int Endian_ = 1;
    std::uint32_t Typed = 0;
    int TypedCnt = 0;
};
