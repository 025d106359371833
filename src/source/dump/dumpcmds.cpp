#include "dumpcmds.h"

#include "dumpview.h"

const std::array<DumpCommand, 15>& DumpCommands()
{
    static const std::array<DumpCommand, 15> commands{{
        {cmCopy, "&Copy", 0, false, {QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_C)}, "Copy"},
        {cmPaste, "&Paste", 0, false, {QKeySequence(Qt::SHIFT | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_V)}, "Paste"},
        {cmSearch, "&Search", 0, false, {QKeySequence(Qt::CTRL | Qt::Key_S)}, "Search"},
        {cmSearchAgain, "Search &Again", 0, false,
         {QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_N)}, "Again"},
        {cmReplace, "&Replace", 0, false, {QKeySequence(Qt::CTRL | Qt::Key_R)}, "Replace"},
        {cmFill, "&Fill", 0, true, {QKeySequence(Qt::CTRL | Qt::Key_F)}, "Fill"},
        {cmNarrow, "&Narrow display", 1, false, {QKeySequence(Qt::ALT | Qt::Key_N)}, "Narrow"},
        {cmWide, "&Wide dislay", 1, false, {QKeySequence(Qt::ALT | Qt::Key_W)}, "Wide"},
        {cm8Bit, "&8 bit display", 1, true, {QKeySequence(Qt::ALT | Qt::Key_8)}, "8"},
        {cm16Bit, "&16 bit display", 1, false, {QKeySequence(Qt::ALT | Qt::Key_1)}, "16"},
        {cm32Bit, "&32 bit display", 1, false, {QKeySequence(Qt::ALT | Qt::Key_3)}, "32"},
        {cmBigEndian, "&Big Endian display", 1, true, {QKeySequence(Qt::ALT | Qt::Key_B)}, "Big"},
        {cmLittleEndian, "&Little Endian display", 1, false, {QKeySequence(Qt::ALT | Qt::Key_L)}, "Little"},
        {cmGoto, "&Goto address", 1, true, {QKeySequence(Qt::CTRL | Qt::Key_G)}, "Goto"},
        {cmSwitchPane, nullptr, 1, false, {}, "Pane"},
    }};
    return commands;
}

const std::array<int, 18>& DumpToolBar()
{
    static const std::array<int, 18> bar{cmCopy, cmPaste,        cmSearch, cmSearchAgain, cmReplace, cmFill,
                                         0,      cmNarrow,       cmWide,   cm8Bit,        cm16Bit,   cm32Bit,
                                         cmBigEndian, cmLittleEndian, 0, cmGoto,   cmSwitchPane, 0};
    return bar;
}

std::map<int, DumpActionState> DumpActionStates(DumpFrameState& state)
{
    std::map<int, DumpActionState> states;
    for (const DumpCommand& command : DumpCommands())
        states[command.id] = {};
    const bool narrow = state.lineWidth == 8;
    states[cmNarrow].checked = narrow;
    states[cmWide].checked = !narrow;
    // The tool bar always offers the other width and byte order.
    states[cmNarrow].shown = !narrow;
    states[cmWide].shown = narrow;
    states[cm8Bit].checked = state.unit == 1;
    states[cm16Bit].checked = state.unit == 2;
    states[cm32Bit].checked = state.unit == 4;
    const bool big = state.endian == 0;
    states[cmBigEndian].checked = big;
    states[cmLittleEndian].checked = !big;
    states[cmBigEndian].shown = !big;
    states[cmLittleEndian].shown = big;
    states[cmBigEndian].enabled = states[cmLittleEndian].enabled = state.unit != 1;
    states[cmCopy].enabled = state.selected;
    if (!state.clipHasData)
        state.pasteArmed = false;
    states[cmPaste].enabled = state.pasteArmed;
    return states;
}
