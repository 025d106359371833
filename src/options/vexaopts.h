#pragma once

// The options of a project: the program's settings and buffers that every
// project file holds. Each class fixes its id (or takes it), its save
// priority and its default, and answers every value as valid. Numbers hold
// their defaults from construction on.

#include <cstdint>
#include <string>
#include <utility>

#include "bscopt.h"
#include "grpvexa.h"
#include "vexabuff.h"

class clVXComm;

// Ids of the options of the whole project.
inline constexpr std::uint32_t kOptProjDesc = 0x81;
inline constexpr std::uint32_t kOptChipId = 0x82;
inline constexpr std::uint32_t kOptAutoSigChk = 0x9E;  // also its check box
inline constexpr std::uint32_t kOptAutoBlkChk = 0x9F;  // also its check box
inline constexpr std::uint32_t kOptAutoErase = 0x100;  // also its check box

// Each memory space k owns the ids (k << 10) + 0x401 to (k << 10) + 0x416;
// space 0 (the "All" page) has only the reference file.
enum VX_SPACE_OPT : std::uint32_t {
    spcBuffer = 0x401,
    spcRefLoad = 0x402,
    spcRefType = 0x403,
    spcDumpH = 0x404,
    spcDumpW = 0x405,
    spcDumpY = 0x406,
    spcDumpX = 0x407,
    spcGoto = 0x408,
    spcCurAdrs = 0x409,
    spcDumpStart = 0x40A,
    spcBinMode = 0x40B,
    spcEndianType = 0x40C,
    spcLineWidth = 0x40D,
    spcViewMode = 0x40E,
    spcReplace = 0x40F,
    spcFind = 0x410,
    spcCLThree = 0x411,
    spcCLState = 0x412,
    spcLastFill = 0x413,
    spcPage1 = 0x414,  // the page controls that are options
    spcPage2 = 0x415,
    spcPage3 = 0x416,
};

constexpr std::uint32_t SpaceOptId(std::uint32_t space, VX_SPACE_OPT offset) { return (space << 10) + offset; }

// The file-type codes of a space's reference file.
enum VX_FILE_TYPE : std::uint8_t {
    ftProject = 0,
    ftBinary = 1,
    ftIntelAny = 2,    // for opening
    ftIntelHex = 3,    // saving: no address records
    ftIntelExt = 4,    // saving: extended segment address records
    ftIntel386 = 5,    // saving: extended linear address records
    ftMotorolaAny = 6, // for opening
    ftMotorolaS1 = 7,
    ftMotorolaS2 = 8,
    ftMotorolaS3 = 9,
    ftNoFile = 0xFE,   // read from the device or edited, or stored in the project
    ftNone = 0xFF,
};

// An application option with a fixed default, valid whatever its value.
template <class T>
class TVxOpt : public TBscOpt<T> {
public:
    TVxOpt(std::uint32_t id, std::uint16_t priority, T def) : TBscOpt<T>(id, priority), Default(std::move(def))
    {
        SetDefault();
    }
    using TBscOpt<T>::IsValid;
    using TBscOpt<T>::SetDefault;
    bool IsValid() override { return true; }
    void SetDefault() override { this->GetValue() = Default; }

private:
    T Default;
};

#define VX_OPTION(Name, T, priority, def)                                     \
    class Name : public TVxOpt<T> {                                           \
    public:                                                                   \
        explicit Name(std::uint32_t id) : TVxOpt<T>(id, priority, def) {}     \
    }
#define VX_FIXED_OPTION(Name, T, id, priority, def)                           \
    class Name : public TVxOpt<T> {                                           \
    public:                                                                   \
        Name() : TVxOpt<T>(id, priority, def) {}                              \
    }

// The whole project.
VX_FIXED_OPTION(TProjDesc, std::string, kOptProjDesc, 65535, "");
VX_FIXED_OPTION(TChipID, std::uint16_t, kOptChipId, 0, 1);  // device code in the database
VX_FIXED_OPTION(TAutoSigChk, std::uint16_t, kOptAutoSigChk, 0, 1);
VX_FIXED_OPTION(TAutoBlkChk, std::uint16_t, kOptAutoBlkChk, 0, 1);
VX_FIXED_OPTION(TAutoErase, std::uint16_t, kOptAutoErase, 0, 0);

// Per space.
VX_OPTION(clRefLoad, std::string, 0, "");         // path of the reference file
VX_OPTION(clRefType, std::uint8_t, 30, ftNone);   // its VX_FILE_TYPE
VX_OPTION(TDumpH, std::uint16_t, 0, 0);           // the dump window: height,
VX_OPTION(TDumpW, std::uint16_t, 0, 0);           // width,
VX_OPTION(TDumpY, std::uint16_t, 0, 40);          // top,
VX_OPTION(TDumpX, std::uint16_t, 0, 90);          // left,
VX_OPTION(TGotoOpt, std::uint32_t, 0, 0);         // last Goto address,
VX_OPTION(TCurAdrsOpt, std::uint32_t, 0, 0);      // cursor address,
VX_OPTION(TDumpStartOpt, std::uint32_t, 0, 0);    // first address shown,
VX_OPTION(TBinModeOpt, std::uint8_t, 0, 1);       // caret column: 1 hex, 0 text,
VX_OPTION(TEndianTypeOpt, std::uint8_t, 0, 1);    // units of 2 and 4 bytes: 0 big endian, 1 little,
VX_OPTION(TLineWidthOpt, std::uint8_t, 0, 16);    // bytes a line (8 or 16),
VX_OPTION(TViewModeOpt, std::uint8_t, 0, 1);      // bytes a unit (1, 2 or 4),
VX_OPTION(TReplaceOpt, std::string, 0, "");       // last replace text,
VX_OPTION(TFindOpt, std::string, 0, "");          // last search text
VX_OPTION(TSpcCLThree, bool, 0, false);           // the "All" page's entry has three states,
VX_OPTION(TSpcCLState, std::uint32_t, 0, 1);      // and its check state (0, 1, 2 undetermined)
VX_OPTION(clLastFill, std::uint8_t, 0, 0xFF);     // buffer set-up: 0 fill 00, FF fill FF, else the erase value
VX_OPTION(TStartEdit, std::string, 0, "0000h");   // page start address text
VX_OPTION(TStopEdit, std::string, 0, "FFFFh");    // page stop address text
VX_OPTION(TChkBxOpt, std::uint16_t, 0, 0);        // a page check box

#undef VX_OPTION
#undef VX_FIXED_OPTION

// The buffer of space k, bound to the communication object (which may be
// null). It starts as one byte 0xFF at linear address 0 with auto-fill 0xFF
// on; its default leaves it as it is.
class THBuffOpt : public TBscOpt<clVXHugeBuffer> {
public:
    THBuffOpt(clVXComm* comm, std::uint32_t space);
    using TBscOpt<clVXHugeBuffer>::IsValid;
    using TBscOpt<clVXHugeBuffer>::SetDefault;
    bool IsValid() override { return true; }
    void SetDefault() override {}
};

// Adds every option of a project to the group in the order of the project
// file: the description and the device, per space 1 to 6 the buffer, the
// reference file, its type, the "All" page's entry, the last fill and the 13
// dump-window options, the reference file of space 0, the page options, and
// the automatic steps.
void AddVexaOptions(TBscOptGrp& group, clVXComm* comm);
