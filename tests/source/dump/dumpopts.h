#pragma once

// The thirteen dump options of one space with their record, as a project
// holds them (the defaults of a new project).

#include "dumpopt.h"
#include "vexaopts.h"

struct DumpOpts {
    static constexpr std::uint32_t block = 1u << 10;
    TViewModeOpt viewMode{block + 0x40E};
    TLineWidthOpt lineWidth{block + 0x40D};
    TEndianTypeOpt endian{block + 0x40C};
    TDumpStartOpt start{block + 0x40A};
    TBinModeOpt binMode{block + 0x40B};
    TCurAdrsOpt curAdrs{block + 0x409};
    TFindOpt find{block + 0x410};
    TReplaceOpt replace{block + 0x40F};
    TGotoOpt gotoAdrs{block + 0x408};
    TDumpX x{block + 0x407};
    TDumpY y{block + 0x406};
    TDumpW w{block + 0x405};
    TDumpH h{block + 0x404};
    TDumpOptSet set{&viewMode, &lineWidth, &endian, &start, &binMode, &curAdrs, &find, &replace, &gotoAdrs,
                    &x, &y, &w, &h};
};
