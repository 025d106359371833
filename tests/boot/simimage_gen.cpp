// Writes the simulated programmer's firmware image to the file named by its argument, for the
// boot library that the tests load.
#include <cstdio>
#include <fstream>

#include "image.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <image file>\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint8_t> image = vxsim::FirmwareImage();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
