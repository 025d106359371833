#pragma once

// What a programmer waiting in its boot monitor answers to the probe (a lone
// 0x00): a count of 14, then the monitor's identification. The protocol's
// boot-loader check and the program's port report both look for it.

#include <array>
#include <cstdint>

inline constexpr std::array<std::uint8_t, 15> kBootMonitorId = {0x0E, 0x02, 0x00, 0xFF, 0xAA, 0x55, 0x80, 0x40,
                                                                0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00};
