// The byte image's whole-buffer operations on a 16 MiB image, beside memcpy
// and memcmp of the same size, so that each reads as a ratio to the memory
// bandwidth of the machine. Aims: ChkSum and CmpBuffer within 2x of memcmp,
// CalcCRC32 within 8x.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "clbuffer.h"

namespace {

constexpr std::uint32_t imageSize = 16u << 20;

std::vector<unsigned char> RandomBytes()
{
    std::vector<unsigned char> bytes(imageSize);
    std::mt19937 random(7);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

// Two equal images at 0 holding random bytes.
struct Images {
    Images() : a("a"), b("b")
    {
        const auto bytes = RandomBytes();
        for (auto* image : {&a, &b}) {
            // A window from 0 always fits the address space.
            static_cast<void>(image->SetParams(imageSize, clAdrs(0u)));
            image->SetCode(first, last, bytes.data());
        }
    }
    clHugeBuffer<unsigned char> a;
    clHugeBuffer<unsigned char> b;
    const clAdrs first{0u};
    const clAdrs last{imageSize - 1};
};

Images& Shared()
{
    static Images images;
    return images;
}

void Memcpy(benchmark::State& state)
{
    const auto from = RandomBytes();
    std::vector<unsigned char> to(imageSize);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), imageSize);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{imageSize});
}

void Memcmp(benchmark::State& state)
{
    const auto a = RandomBytes();
    const auto b = a;
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memcmp(a.data(), b.data(), imageSize));
    state.SetBytesProcessed(state.iterations() * std::int64_t{imageSize});
}

void ChkSum(benchmark::State& state)
{
    Images& images = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(images.a.ChkSum(images.first, images.last));
    state.SetBytesProcessed(state.iterations() * std::int64_t{imageSize});
}

void CalcCRC32(benchmark::State& state)
{
    Images& images = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(images.a.CalcCRC32(images.first, images.last));
    state.SetBytesProcessed(state.iterations() * std::int64_t{imageSize});
}

void CmpBuffer(benchmark::State& state)
{
    Images& images = Shared();
    clAdrs diff;
    for (auto _ : state)
        benchmark::DoNotOptimize(images.a.CmpBuffer(images.first, images.last, images.b, diff));
    state.SetBytesProcessed(state.iterations() * std::int64_t{imageSize});
}

void Fill(benchmark::State& state)
{
    Images& images = Shared();
    for (auto _ : state) {
        images.b.Fill(images.first, images.last, 0xFF);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{imageSize});
}

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(Memcmp)->Unit(benchmark::kMillisecond);
BENCHMARK(ChkSum)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcCRC32)->Unit(benchmark::kMillisecond);
BENCHMARK(CmpBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(Fill)->Unit(benchmark::kMillisecond);

}  // namespace
