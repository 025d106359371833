// Loading and saving a 4 MiB image as Intel Hex (linear extensions) and as
// S3 records, beside objcopy converting the same files in the same run (as a
// child process, timed from its start to its end).
//
// Targets: our save at most 0.5 times objcopy's time and our load at most
// 0.33 times, on a tmpfs (/dev/shm), where writing a file costs no disk
// time. Our save also syncs the file to the disk before it replaces the old
// one, which objcopy does not do; the "Disk" benchmarks show that cost: they
// write to the temporary folder, and the bench prints whether that lies on a
// disk. Every other figure is without a disk sync.
//
// Both write a new file in every run: objcopy deletes an old output before it
// writes, while our save over an old file renames the new one over it, which
// makes the file system allocate the new file's blocks at once (so that a
// crash cannot leave an empty file). That cost belongs to the safe replace,
// not to the conversion, so old outputs are removed outside the timing.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "hexio.h"
#include "ratio.h"

extern char** environ;

namespace {

constexpr std::uint32_t kImageSize = 4u << 20;
constexpr long kTmpfsMagic = 0x01021994;

bool IsTmpfs(const std::filesystem::path& dir)
{
    struct statfs fs{};
    return statfs(dir.c_str(), &fs) == 0 && fs.f_type == kTmpfsMagic;
}

// The image, as raw bytes and in both formats (written by us), in a folder on
// a tmpfs and one in the temporary folder for the time of the run.
class Files {
public:
    static Files& Get()
    {
        static Files files;
        return files;
    }
    ~Files()
    {
        std::filesystem::remove_all(Memory);
        std::filesystem::remove_all(Disk);
    }

    std::string Path(const char* name, bool onDisk = false) const { return ((onDisk ? Disk : Memory) / name).string(); }
    bool IsReady() const { return Ready; }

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
        const std::string own = "vexa-hex-bench-" + std::to_string(getpid());
        Memory = std::filesystem::path("/dev/shm") / own;
        Disk = std::filesystem::temp_directory_path() / own;
        std::error_code error;
        std::filesystem::create_directories(Memory, error);
        std::filesystem::create_directories(Disk, error);
        std::printf("save and load on %s (%s): no disk sync\n", Memory.c_str(),
                    IsTmpfs(Memory) ? "tmpfs" : "NOT a tmpfs: figures include the disk");
        std::printf("Disk benchmarks on %s (%s)\n", Disk.c_str(),
                    IsTmpfs(Disk) ? "a tmpfs too: no disk sync there either" : "a disk: our save includes the sync");
        std::vector<unsigned char> bytes(kImageSize);
        std::mt19937 random(1);
        for (auto& b : bytes)
            b = static_cast<unsigned char>(random());
        // The whole address space is free: the image always has its window.
        static_cast<void>(Image.SetParams(kImageSize, clAdrs(0)));
        Image.SetCode(clAdrs(0), clAdrs(kImageSize - 1), bytes.data());
        for (bool onDisk : {false, true}) {
            std::ofstream(Path("image.bin", onDisk), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        Ready = Save(Path("image.hex"), hexIntel386) && Save(Path("image.s3"), hexS3);
    }

    std::filesystem::path Memory;
    std::filesystem::path Disk;
    clHugeBuffer<unsigned char> Image;
    bool Ready = false;
};

void Load(benchmark::State& state, const char* name, HEX_FORMAT format)
{
    Files& files = Files::Get();
    const std::string path = files.Path(name);
    clHugeBuffer<unsigned char> buffer("loaded");
    if (!files.IsReady() || buffer.SetParams(kImageSize, clAdrs(0)) != 1) {
        state.SkipWithError("no file or no buffer for the image");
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

void Save(benchmark::State& state, const char* name, HEX_FORMAT format, bool onDisk)
{
    Files& files = Files::Get();
    const std::string path = files.Path(name, onDisk);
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

// objcopy with the arguments, {name} standing for a file of the run.
void Objcopy(benchmark::State& state, std::vector<std::string> arguments, bool onDisk = false)
{
    Files& files = Files::Get();
    std::vector<std::string> outputs;
    for (auto& a : arguments) {
        if (a.size() > 2 && a.front() == '{' && a.back() == '}') {
            const std::string name = a.substr(1, a.size() - 2);
            a = files.Path(name.c_str(), onDisk && name.rfind("copy", 0) == 0);
            if (name.rfind("copy", 0) == 0)
                outputs.push_back(a);
        }
    }
    std::vector<char*> argv;
    static char program[] = "objcopy";
    argv.push_back(program);
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& output : outputs)
            std::filesystem::remove(output);
        state.ResumeTiming();
        pid_t child = 0;
        int status = 0;
        if (posix_spawnp(&child, program, nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("objcopy did not start (scripts/install-deps installs it)");
            break;
        }
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("objcopy failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kImageSize);
}

void LoadIntel(benchmark::State& state) { Load(state, "image.hex", hexIntelAuto); }
void SaveIntel(benchmark::State& state) { Save(state, "out.hex", hexIntel386, false); }
void SaveIntelDisk(benchmark::State& state) { Save(state, "out.hex", hexIntel386, true); }
void LoadS3(benchmark::State& state) { Load(state, "image.s3", hexMotorolaAuto); }
void SaveS3(benchmark::State& state) { Save(state, "out.s3", hexS3, false); }
void SaveS3Disk(benchmark::State& state) { Save(state, "out.s3", hexS3, true); }
void ObjcopyLoadIntel(benchmark::State& state) { Objcopy(state, {"-I", "ihex", "-O", "binary", "{image.hex}", "{copy.bin}"}); }
void ObjcopySaveIntel(benchmark::State& state) { Objcopy(state, {"-I", "binary", "-O", "ihex", "{image.bin}", "{copy.hex}"}); }
void ObjcopySaveIntelDisk(benchmark::State& state)
{
    Objcopy(state, {"-I", "binary", "-O", "ihex", "{image.bin}", "{copy.hex}"}, true);
}
void ObjcopyLoadS3(benchmark::State& state) { Objcopy(state, {"-I", "srec", "-O", "binary", "{image.s3}", "{copy.bin}"}); }
void ObjcopySaveS3(benchmark::State& state)
{
    Objcopy(state, {"-I", "binary", "-O", "srec", "--srec-forceS3", "{image.bin}", "{copy.s3}"});
}
void ObjcopySaveS3Disk(benchmark::State& state)
{
    Objcopy(state, {"-I", "binary", "-O", "srec", "--srec-forceS3", "{image.bin}", "{copy.s3}"}, true);
}

// Wall time: objcopy runs in a process of its own. The median of a few
// repetitions, as the machine may be shared.
#define VX_HEX_BENCH(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)
VX_HEX_BENCH(LoadIntel);
VX_HEX_BENCH(ObjcopyLoadIntel);
VX_HEX_BENCH(SaveIntel);
VX_HEX_BENCH(ObjcopySaveIntel);
VX_HEX_BENCH(LoadS3);
VX_HEX_BENCH(ObjcopyLoadS3);
VX_HEX_BENCH(SaveS3);
VX_HEX_BENCH(ObjcopySaveS3);
VX_HEX_BENCH(SaveIntelDisk);
VX_HEX_BENCH(ObjcopySaveIntelDisk);
VX_HEX_BENCH(SaveS3Disk);
VX_HEX_BENCH(ObjcopySaveS3Disk);

}  // namespace

int main(int argc, char** argv)
{
    return vxbench::RunWithRatios(argc, argv,
                                  {
                                      {"SaveIntel", "ObjcopySaveIntel", 0.5},
                                      {"SaveS3", "ObjcopySaveS3", 0.5},
                                      {"LoadIntel", "ObjcopyLoadIntel", 0.33},
                                      {"LoadS3", "ObjcopyLoadS3", 0.33},
                                      {"SaveIntelDisk", "ObjcopySaveIntelDisk", -1},
                                      {"SaveS3Disk", "ObjcopySaveS3Disk", -1},
                                  });
}
