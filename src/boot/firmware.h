#pragma once

#include <cstddef>
#include <cstdint>

// The firmware resource linked into the library at build time: a 32-bit
// little-endian image length, then the image (length 0 when the build was
// given no image).
extern const std::uint8_t vxbootFirmware[];
extern const std::size_t vxbootFirmwareSize;
