#pragma once

// Helpers of the byte image tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "clbuffer.h"

// Reaches the image's memory block, for the fault hooks.
struct clHugeBufferTestAccess {
    static pl::MovableBlock& Block(clHugeBuffer<unsigned char>& image) { return image.Block; }
};

using clByteImage = clHugeBuffer<unsigned char>;

// An image of size bytes at first holding 0, 1, 2, ...
inline void Dimension(clByteImage& image, std::uint32_t size, std::uint32_t first)
{
    ASSERT_EQ(image.SetParams(size, clAdrs(first)), 1);
    std::vector<unsigned char> bytes(size);
    for (std::uint32_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    image.SetCode(clAdrs(first), clAdrs(first + size - 1), bytes.data());
}

inline std::vector<unsigned char> Contents(clByteImage& image)
{
    std::vector<unsigned char> bytes(image.GetSize());
    if (!bytes.empty())
        image.GetCode(image.GetStartAdrs(), image.GetStartAdrs() + (image.GetSize() - 1), bytes.data());
    return bytes;
}
