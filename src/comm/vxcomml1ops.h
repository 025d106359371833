#pragma once

// What the operations of the programmer's protocol tell the programmer with
// command 0x13, and the algorithms whose operations differ from the rest.

#include <cstdint>

namespace l1 {

// The values of command 0x13.
enum Mode : std::uint8_t {
    modeNormal = 0,
    modeImage = 1,        // reads come from the image memory of the last programming
    modeSysInfo = 3,      // reads come from the system information
    modeVpp5 = 4,
    modeEraseSetup = 5,
    modeReadBack = 6,     // back to the connection's speed
    modeReadFast = 7,     // to 57600 baud
    modeBlocks = 8,       // block programming of the main space begins
    modeProgram = 9,
    modePulse = 11,       // the last page value is the programming pulse
    modeQuickPulse = 12,
    modeVpp1275 = 13,
    modeFastFirst = 14,   // the last page value is the first page of a fast programming
    modeFeedbackOn = 15,
    modeFeedbackOff = 16,
    modeConfigErase = 17,
    modePageErase = 18,
    modeSectorErase = 19,
};

constexpr std::uint16_t algSectors = 88;  // flash in 1 KB sectors of 64-byte pages, checked by CRC
constexpr std::uint16_t algBlocks = 94;   // flash in 128-byte blocks
constexpr std::uint16_t algBoot = 96;     // with a boot area erased on its own

// The sector window of the algorithm with sectors: the address bits a
// range keeps of its start, and those its end sets.
constexpr std::uint32_t sectorWindow = 0x1C00;
constexpr std::uint32_t sectorMask = 0x3FF;

// The last address below the boot loader of the algorithm with sectors.
constexpr std::uint32_t bootLimit = 0x1DFF;

}  // namespace l1
