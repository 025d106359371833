// The hex file readers on any bytes, through the loader that the pages use:
// the first byte picks the format of the family and the window loaded into,
// the rest is the file. Every report is answered as the closed error manager
// answers it (as Ignore).

#include <cstddef>
#include <cstdint>
#include <string>

#include "cladrs.h"
#include "clbuffer.h"
#include "clexpt.h"
#include "fuzzfile.h"
#include "hexio.h"

namespace {

constexpr std::uint32_t kWindow = 0x20000;

clHugeBuffer<unsigned char>& Buffer(bool high)
{
    static clHugeBuffer<unsigned char>* buffers[2] = {};
    auto*& b = buffers[high];
    if (!b) {
        b = new clHugeBuffer<unsigned char>("fuzz");
        if (b->SetParams(kWindow, clAdrs(high ? 0x100000u : 0u)) != 1)
            __builtin_trap();
    }
    return *b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int format = (VEXA_FUZZ_INTEL ? hexIntel386 : hexS1) + (data[0] & 3);
    const bool high = (data[0] & 4) != 0;
    const std::string path = FuzzFile(VEXA_FUZZ_INTEL ? "intel" : "motorola", data + 1, size - 1);
    clHugeBuffer<unsigned char>& buffer = Buffer(high);
    const clAdrs first = buffer.GetStartAdrs();
    clHexLoader loader(nullptr, 0);
    if (loader.Open(path.c_str(), format, hexRead) != 1)
        return 0;
    (void)loader.Load(buffer, first, first + (kWindow - 1));
    loader.Close();
    return 0;
}
