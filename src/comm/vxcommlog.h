#pragma once

#include <array>
#include <cstdint>

#include "vxexport.h"

// The header record that starts each connection's part of the communication
// log: type 1, a 32-bit body length of 36, then the time of day in seconds,
// the port kind, the port number, the writer's mark and the log title with its
// terminating zero, little-endian and packed.
inline constexpr std::size_t CommLogHeaderSize = 41;
inline constexpr std::uint8_t CommLogMarkHardware = 1;
inline constexpr std::uint8_t CommLogMarkDemo = 0xFF;

VX_EXPORT std::array<std::uint8_t, CommLogHeaderSize> CommLogHeader(std::uint32_t time, std::uint8_t portKind,
                                                                    std::uint16_t port, std::uint8_t mark);
