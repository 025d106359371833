#pragma once

// The dump window's options of one memory space, and the record that bundles
// them for the page, the dump window and the main dialog.

#include "vexaopts.h"

// The thirteen options of a space (they belong to the project's option
// group) and what happened in the dump window. Owned by the space's handler.
struct TDumpOptSet {
    TViewModeOpt* ViewMode = nullptr;
    TLineWidthOpt* LineWidth = nullptr;
    TEndianTypeOpt* EndianType = nullptr;
    TDumpStartOpt* DumpStart = nullptr;
    TBinModeOpt* BinMode = nullptr;
    TCurAdrsOpt* CurAdrs = nullptr;
    TFindOpt* Find = nullptr;
    TReplaceOpt* Replace = nullptr;
    TGotoOpt* Goto = nullptr;
    TDumpX* DumpX = nullptr;
    TDumpY* DumpY = nullptr;
    TDumpW* DumpW = nullptr;
    TDumpH* DumpH = nullptr;
    // The user changed bytes of the buffer in the dump window.
    bool DataEdited = false;
    // The user changed how or where the dump window shows the buffer.
    bool ViewChanged = false;
};
