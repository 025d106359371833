#pragma once

// The dump window's commands as data (menu text, keys, where each sits) and
// the rules that check, show and enable them, so that the frame only applies
// them.

#include <array>
#include <map>

#include <QKeySequence>
#include <QList>

struct DumpCommand {
    int id;
    const char* menu;  // null: only in the tool bar
    int popup;         // 0 Edit, 1 View
    bool separatorBefore;
    QList<QKeySequence> keys;
    const char* tip;  // the tool bar button's text
};

// The commands in the order of the menus (and of the tool bar).
const std::array<DumpCommand, 15>& DumpCommands();

// The tool bar in its order: a command id, or 0 for a separator.
const std::array<int, 18>& DumpToolBar();

struct DumpActionState {
    bool enabled = true;
    bool checked = false;
    // The tool bar shows the button.
    bool shown = true;
};

struct DumpFrameState {
    int lineWidth = 16;
    int unit = 1;
    int endian = 1;
    bool selected = false;
    // A Copy in this window made Paste available.
    bool pasteArmed = false;
    bool clipHasData = false;
};

// The state of every command; Paste stays unavailable once the clipboard
// holds nothing to paste, until the next Copy (the state's pasteArmed is
// cleared then).
std::map<int, DumpActionState> DumpActionStates(DumpFrameState& state);
