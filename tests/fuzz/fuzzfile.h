#pragma once

// The readers under fuzzing open files by name: each input is written to a
// file of this process's own first.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

inline std::string FuzzFile(const char* kind, const std::uint8_t* data, std::size_t size)
{
    static const std::string path = [kind] {
        const std::filesystem::path shm("/dev/shm");
        const std::filesystem::path dir = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        return (dir / ("vexa-fuzz-" + std::string(kind) + "-" + std::to_string(::getpid()))).string();
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        __builtin_trap();
    if (size && std::fwrite(data, 1, size, f) != size)
        __builtin_trap();
    std::fclose(f);
    return path;
}
