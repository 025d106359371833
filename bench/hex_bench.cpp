// Loading and saving a 4 MiB image as Intel Hex (linear extensions) and as
// S3 records, beside objcopy converting the same files in the same run. Our
// load and save should be at least as fast as objcopy's.
//
// Both write a new file in every run: objcopy deletes an old output before it
// writes, while our save over an old file renames the new one over it, which
// makes the file system allocate the new file's blocks at once (so that a
// crash cannot leave an empty file). That cost belongs to the safe replace,
// not to the conversion, so old outputs are removed outside the timing.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "hexio.h"

namespace {

constexpr std::uint32_t kImageSize = 4u << 20;

// The image, as raw bytes and in both formats (written by us), in a folder of
// its own for the time of the run.
class Files {
public:
    static Files& Get()
    {
        static Files files;
        return files;
    }
    ~Files() { std::filesystem::remove_all(Dir); }

    std::string Path(const char* name) const { return (Dir / name).string(); }

    // Saves the whole image: true when the file was written.
    bool Save(const std::string& path, HEX_FORMAT format)
    {
        clHexLoader loader(nullptr, 0);
        if (!loader.Open(path.c_str(), format, hexWrite))
            return false;
        const int saved = loader.Save(Image, clAdrs(0), clAdrs(kImageSize - 1));
        return loader.Close() == 1 && saved == 1;
    }

private:
    Files() : Image("image")
    {
        Dir = std::filesystem::temp_directory_path() / ("vexa-hex-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir);
        std::vector<unsigned char> bytes(kImageSize);
        std::mt19937 random(1);
        for (auto& b : bytes)
            b = static_cast<unsigned char>(random());
        // The whole address space is free: the image always has its window.
        static_cast<void>(Image.SetParams(kImageSize, clAdrs(0)));
        Image.SetCode(clAdrs(0), clAdrs(kImageSize - 1), bytes.data());
        std::ofstream(Path("image.bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Save(Path("image.hex"), hexIntel386);
        Save(Path("image.s3"), hexS3);
    }

    std::filesystem::path Dir;
    clHugeBuffer<unsigned char> Image;
};

void Load(benchmark::State& state, const char* name, HEX_FORMAT format)
{
    Files& files = Files::Get();
    const std::string path = files.Path(name);
    clHugeBuffer<unsigned char> buffer("loaded");
    if (buffer.SetParams(kImageSize, clAdrs(0)) != 1) {
        state.SkipWithError("no buffer for the image");
        return;
    }
    for (auto _ : state) {
        clHexLoader loader(nullptr, 0);
        if (!loader.Open(path.c_str(), format, hexRead) || loader.Load(buffer, clAdrs(0), clAdrs(kImageSize - 1)) != 1 ||
            loader.Close() != 1) {
            state.SkipWithError("the file did not load");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kImageSize);
}

void Save(benchmark::State& state, const char* name, HEX_FORMAT format)
{
    Files& files = Files::Get();
    const std::string path = files.Path(name);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
        if (!files.Save(path, format)) {
            state.SkipWithError("the file was not saved");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kImageSize);
}

void Objcopy(benchmark::State& state, const std::string& arguments)
{
    if (std::system("command -v objcopy >/dev/null 2>&1") != 0) {
        state.SkipWithError("objcopy is not installed (scripts/install-deps installs it)");
        return;
    }
    Files& files = Files::Get();
    std::string command = "objcopy " + arguments;
    for (const char* name : {"image.bin", "image.hex", "image.s3", "copy.bin", "copy.hex", "copy.s3"}) {
        const std::string key = std::string("{") + name + "}";
        for (auto at = command.find(key); at != std::string::npos; at = command.find(key))
            command.replace(at, key.size(), "'" + files.Path(name) + "'");
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* output : {"copy.bin", "copy.hex", "copy.s3"})
            std::filesystem::remove(files.Path(output));
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("objcopy failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kImageSize);
}

void LoadIntel(benchmark::State& state) { Load(state, "image.hex", hexIntelAuto); }
void SaveIntel(benchmark::State& state) { Save(state, "out.hex", hexIntel386); }
void LoadS3(benchmark::State& state) { Load(state, "image.s3", hexMotorolaAuto); }
void SaveS3(benchmark::State& state) { Save(state, "out.s3", hexS3); }
void ObjcopyLoadIntel(benchmark::State& state) { Objcopy(state, "-I ihex -O binary {image.hex} {copy.bin}"); }
void ObjcopySaveIntel(benchmark::State& state) { Objcopy(state, "-I binary -O ihex {image.bin} {copy.hex}"); }
void ObjcopyLoadS3(benchmark::State& state) { Objcopy(state, "-I srec -O binary {image.s3} {copy.bin}"); }
void ObjcopySaveS3(benchmark::State& state)
{
    Objcopy(state, "-I binary -O srec --srec-forceS3 {image.bin} {copy.s3}");
}

// Wall time: objcopy runs in a process of its own.
BENCHMARK(LoadIntel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ObjcopyLoadIntel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveIntel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ObjcopySaveIntel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadS3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ObjcopyLoadS3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveS3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ObjcopySaveS3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
