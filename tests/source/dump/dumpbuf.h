#pragma once

// Buffers for the dump window's tests: a plain one at a first address, and
// one whose hand-on to the programmer fails after every write.

#include <cstdint>
#include <vector>

#include "clexpt.h"
#include "vexabuff.h"
#include "vxcommex.h"

inline void LoadBuf(clHugeBuffer<unsigned char>& buf, std::uint32_t first, const std::vector<unsigned char>& bytes)
{
    if (buf.SetParams(static_cast<std::uint32_t>(bytes.size()), first) != 1)
        throw std::runtime_error("buffer refused");
    if (!bytes.empty())
        buf.SetCode(first, first + static_cast<std::uint32_t>(bytes.size()) - 1, bytes.data());
}

inline std::vector<unsigned char> Contents(clHugeBuffer<unsigned char>& buf)
{
    std::vector<unsigned char> out(buf.GetSize());
    if (!out.empty()) {
        const std::uint32_t first = buf.GetStartAdrs().GetLinear();
        buf.GetCode(first, first + buf.GetSize() - 1, out.data());
    }
    return out;
}

// Every write reaches the bytes, then the hand-on fails as a lost line does.
class FailingBuffer : public clVXHugeBuffer {
public:
    FailingBuffer() : clVXHugeBuffer(nullptr, "failing") {}
    bool failing = false;
    int failures = 0;
    void SetCode(const clAdrs& first, const clAdrs& last, const unsigned char* data) override
    {
        clVXHugeBuffer::SetCode(first, last, data);
        Fail();
    }
    void Fill(const clAdrs& first, const clAdrs& last, const unsigned char& value) override
    {
        clVXHugeBuffer::Fill(first, last, value);
        Fail();
    }
    void Move(const clAdrs& first, const clAdrs& last, const clAdrs& dest) override
    {
        clVXHugeBuffer::Move(first, last, dest);
        Fail();
    }

private:
    void Fail()
    {
        if (!failing)
            return;
        ++failures;
        VX_THROW(clVXCommExpt());
    }
};
