// One 64 KB read and one 64 KB programming through the communication object
// and the programmer's protocol, against the simulated programmer pacing
// every byte at the line rate. Each prints the measured data efficiency (the
// line time of the device bytes over the time the sequence took) beside the
// protocol's own limit: what its framing bytes and its prescribed waits leave
// with a programmer that answers at once. A host that sleeps coarsely, makes
// needless calls or leaves writes undrained falls below the limit; the aim is
// 97 % of it or more.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cladrs.h"
#include "config.h"
#include "dbase32.h"
#include "dbdevice.h"
#include "programmer.h"
#include "vexabuff.h"
#include "vxcomm.h"

namespace {

// A microcontroller with 64 KB of main memory.
constexpr std::uint16_t kDevice = 35;
constexpr std::uint32_t kSize = 0x10000;

// The waits the protocol prescribes, in ms: the drain after every short or
// range packet, the pause after a command without answer, the pause after
// each block read, the pause after the first bytes of a program command, and
// how long the probe waits for the boot monitor to answer.
constexpr double kDrain = 50, kNoAnswer = 1, kAfterRead = 50, kFirstBytes = 20, kProbeWait = 500;
// How long a sequence waits for the input to stay quiet before it starts.
constexpr double kQuiet = 50;

struct Link {
    double byteMs;
    // A packet of n bytes without answer, with its drain.
    double Short(int n = 3) const { return n * byteMs + kDrain + kNoAnswer; }
    // A packet of n bytes answered by m bytes; the drain overlaps the answer.
    double Asked(int n, int m) const { return std::max(n * byteMs + kDrain, (n + m) * byteMs); }
};

// The start of every sequence at 9600 baud: the probe, synchronisation, the
// system information, the adapter and the mode.
double Prolog(const Link& l)
{
    const double sysInfo = 3 * l.Short() + l.Asked(6, 11) + kAfterRead + l.Short();
    return l.Short(1) - kNoAnswer + kProbeWait + kQuiet + l.Asked(2, 1) + sysInfo + l.Asked(2, 2) + l.Short();
}

// The limit of a read of `size` bytes in blocks of 1024 at `baud` (the switch
// to a faster rate and back are two short packets at the connection's rate).
double ReadLimit(std::uint32_t size, std::uint32_t baud)
{
    const Link slow{10000.0 / 9600};
    const Link line{10000.0 / baud};
    const double block = 2 * line.Short() + line.Asked(6, 1 + 1024) + kAfterRead;
    const double speed = baud == 9600 ? 0 : 2 * slow.Short();
    return Prolog(slow) + speed + size / 1024 * block;
}

// The limit of a programming of `size` bytes in blocks of 2048 without
// pulse, with the final checksum of each 64 KB page.
double ProgramLimit(std::uint32_t size)
{
    const Link l{10000.0 / 9600};
    const double block = 3 * l.Short() + (5 + 2048 + 1) * l.byteMs + kFirstBytes + l.byteMs;
    const double verify = 2 * l.Short() + l.Asked(6, 3);
    return Prolog(l) + l.Short() + size / 2048 * block + verify;
}

// The programmer and a connected communication object on it.
struct Bench {
    explicit Bench(std::vector<std::string> switches) : db(GetDLLDBaseInstance())
    {
        vxsim::Config config;
        vxsim::ApplyDatabaseDevice(config, db, kDevice);
        config.pacing = true;
        sim = std::make_unique<vxsim::Programmer>(std::move(config));
        setenv("VEXA_COM1", sim->Path().c_str(), 1);
        args = {"bench"};
        for (auto& s : switches)
            args.push_back(std::move(s));
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        comm = std::make_unique<clVXComm>(static_cast<int>(args.size()), argv.data(), db);
        comm->SetupDevice(kDevice);
        comm->Connect(VX_PORT_CFG{1, 1, 1});
        hasBuffer = buf.SetParams(kSize, clAdrs(0)) == 1;
        buf.SetSpaceId(1);
    }

    clDataBase db;
    std::unique_ptr<vxsim::Programmer> sim;
    std::vector<std::string> args;
    std::vector<char*> argv;
    std::unique_ptr<clVXComm> comm;
    clVXHugeBuffer buf{nullptr, "Bench"};
    bool hasBuffer = false;
};

template <class Op>
void Measure(benchmark::State& state, Bench& b, double limitMs, std::uint32_t baud, Op op)
{
    if (b.comm->GetProtocol() != 1) {
        state.SkipWithError("the simulated programmer did not connect");
        return;
    }
    if (!b.hasBuffer) {
        state.SkipWithError("no memory for the buffer");
        return;
    }
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        op();
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(ms / 1000);
    }
    const double dataMs = kSize * 10000.0 / baud;
    state.counters["efficiency_%"] = 100 * dataMs / ms;
    state.counters["limit_%"] = 100 * dataMs / limitMs;
    state.counters["of_limit_%"] = 100 * limitMs / ms;
}

void BM_Read64K(benchmark::State& state)
{
    const auto baud = static_cast<std::uint32_t>(state.range(0));
    Bench b(baud == 9600 ? std::vector<std::string>{} : std::vector<std::string>{"/RDBAUD:" + std::to_string(baud)});
    Measure(state, b, ReadLimit(kSize, baud), baud, [&] { b.comm->ReadSeq(b.buf); });
}

void BM_Program64K(benchmark::State& state)
{
    Bench b({"/FPGM:0", "/NOFST"});
    std::vector<unsigned char> data(kSize);
    for (std::uint32_t i = 0; i < kSize; ++i)
        data[i] = static_cast<unsigned char>(i * 7 + (i >> 9));
    b.buf.SetCode(clAdrs(0), clAdrs(kSize - 1), data.data());
    Measure(state, b, ProgramLimit(kSize), 9600, [&] { b.comm->ProgramSeq(b.buf); });
}

}  // namespace

BENCHMARK(BM_Read64K)->Arg(9600)->Arg(57600)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Program64K)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
