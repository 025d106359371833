/*
 * Stands in for a programmer without touching a port: commands either do nothing or act out their
 * progress over the buffer's command range. Blank check, erase, read, verify, checksum and program
 * go through SimulateCmdRange to Simulate, which paces the reports by the clock and throws
 * clXAbort when a progress callback answers 0. Checksums come from the buffer itself. The only
 * thing logged is a header at each Connect, and only if InitCommLog has opened a log before.
 */
#include "vxcommld.h"

#include <cmath>
#include <ctime>
#include <string>

#include "cladrs.h"
#include "clexpt.h"
#include "clverinfo.h"
#include "vxassert.h"
#include "vxbufint.h"
#include "vxcommlog.h"

namespace {

// Sets the least length of a simulated pass: a range that runs through 100 steps takes about 5 s,
// one of 4 addresses about 200 ms.
constexpr std::uint32_t msPerStep = 50;

// A version record of a name and a version text.
clVerInfo VersionRecord(const char* name, const char* text)
{
    std::uint16_t v[4];
    clVXCommLL::ParseVersion(text, v[0], v[1], v[2], v[3]);
    return clVerInfo(name, v[0], v[1], v[2], v[3]);
}

}  // namespace

clVXCommLLD::clVXCommLLD(clCommSwtch*, clDataBase* database) : clVXCommLL(database) {}

clVXCommLLD::~clVXCommLLD() = default;

bool clVXCommLLD::BootLoaderCheck(int) { return false; }

void clVXCommLLD::GetStatus(VX_STATUS& status) { status.Reset(); }

int clVXCommLLD::IsMultiTaskEn() { return 1; }

void clVXCommLLD::InitCommLog(const char* path)
{
    // Clearing after the close drops error flags left by the old log, which would otherwise make
    // the check in Connect throw for the new one.
    static_cast<void>(Log.Close());
    Log.clear();
    // A log that does not open as a regular file (a FIFO, a device) stays off.
    LogOn = Log.Open(path, pl::FileUse::Append) ? 1 : 0;
}

void clVXCommLLD::GetDefaultPort(VX_COMM_PORT&) {}

void clVXCommLLD::GetProtocolVer(std::vector<clVerInfo>& list) { list.push_back(VersionRecord("VXComm-Demo", "V3.00")); }

void clVXCommLLD::GetVXVer(std::vector<clVerInfo>& list) { list.push_back(VersionRecord("VXDemo", "")); }

void clVXCommLLD::SetupDevice(std::uint16_t) {}

void clVXCommLLD::Connect(VX_COMM_PORT&)
{
    if (!LogOn)
        return;
    const auto rec = CommLogHeader(static_cast<std::uint32_t>(std::time(nullptr)), 0, 0, CommLogMarkDemo);
    Log.write(reinterpret_cast<const char*>(rec.data()), static_cast<std::streamsize>(rec.size()));
    // Flushing first lets a write error that buffering would hide show up in the check that
    // follows.
    Log.flush();
    if (!Log)
        VX_THROW(clXIO());
}

void clVXCommLLD::Disconnect() {}
void clVXCommLLD::Prolog() {}
void clVXCommLLD::Epilog() {}
void clVXCommLLD::SigChk() {}

void clVXCommLLD::BlnkChk(const clVXHugeBufIntr& buf) { SimulateCmdRange(buf, seqNone); }
void clVXCommLLD::Erase(const clVXHugeBufIntr& buf) { SimulateCmdRange(buf, seqNone); }
// The buffer keeps its contents; only progress is shown.
void clVXCommLLD::Read(clVXHugeBufIntr& buf) { SimulateCmdRange(buf, seqNone); }
void clVXCommLLD::Verify(const clVXHugeBufIntr& buf) { SimulateCmdRange(buf, seqNone); }

std::uint16_t clVXCommLLD::ChkSum(const clVXHugeBufIntr& buf)
{
    SimulateCmdRange(buf, seqNone);
    return buf.ChkSum(buf.GetCmdStartAdrs(), buf.GetCmdStopAdrs());
}

// Runs two passes, the second reported as seqVerify, so it takes twice as long as the other
// commands. An abort in either pass leaves by exception and no checksum is returned.
std::uint16_t clVXCommLLD::Program(const clVXHugeBufIntr& buf)
{
    SimulateCmdRange(buf, seqNone);
    SimulateCmdRange(buf, seqVerify);
    return buf.ChkSum(buf.GetCmdStartAdrs(), buf.GetCmdStopAdrs());
}

void clVXCommLLD::Write(const clVXHugeBufIntr&) {}

void clVXCommLLD::Fill(const clVXHugeBufIntr& buf, unsigned char)
{
    const clAdrs first = buf.GetCmdStartAdrs();
    // One address is one step of 100 percent, so a fill takes about 50 ms whatever the range, and
    // the buffer stays as it is.
    Simulate(first, first, seqNone);
}

void clVXCommLLD::WrPrjDescr(const char*) {}
void clVXCommLLD::PgmFlsh() {}
void clVXCommLLD::PgmDConf() {}
void clVXCommLLD::EraseDConf() {}
void clVXCommLLD::WriteSpace(const clAdrs&, const clAdrs&, const clHugeBuffer<unsigned char>&, unsigned char,
                             unsigned char)
{
}
void clVXCommLLD::ReadSpace(const clAdrs&, const clAdrs&, clHugeBuffer<unsigned char>&, unsigned char,
                            unsigned char)
{
}
void clVXCommLLD::ExecCmd(unsigned char, unsigned char, unsigned char*) {}
void clVXCommLLD::SetAddresses(const clVXHugeBufIntr&) {}
void clVXCommLLD::SetAutoOpt(int, int, int) {}
void clVXCommLLD::SetFrequency(const char*) {}

void clVXCommLLD::SimulateCmdRange(const clVXHugeBufIntr& buf, int op)
{
    Simulate(buf.GetCmdStartAdrs(), buf.GetCmdStopAdrs(), op);
}

void clVXCommLLD::Simulate(const clAdrs& start_adrs, const clAdrs& stop_adrs, int op)
{
    VX_ASSERT(start_adrs <= stop_adrs);
    const std::uint32_t n = (stop_adrs - start_adrs) + 1;
    // A range of 100 addresses or more moves in steps of a hundredth; a
    // shorter one in a step per address.
    const double stepSize = n >= 100 ? n * 0.01 : 1;
    const double stepPercent = n < 100 ? 100.0 / n : 1;
    // The quotients are taken in extended precision: a range of 256, 512 or
    // 4096 addresses then ends its steps at 99 percent and shows 100 only in
    // the final report, and the last of three steps waits no longer than the
    // second.
    const auto quotient = [](double a, double b) {
        return static_cast<std::uint32_t>(static_cast<long double>(a) / b);
    };

    if (CommProgress(0, start_adrs, seqNone) == 0)
        VX_THROW(clXAbort());
    const std::uint32_t start = GetClock();

    double percent = 0;
    std::uint32_t lastStep = 0;
    clAdrs a = start_adrs;
    for (std::uint32_t i = 1; i <= n; ++i, a += 1) {
        // With n = 250 the step size is 2.5: addresses 1 and 2 give step 0 and are skipped,
        // address 3 gives step 1 and address 5 step 2. As the size is at least 1, no step is
        // jumped over, and adding one stepPercent per new step is enough.
        const std::uint32_t step = quotient(i, stepSize);
        if (step <= lastStep)
            continue;
        lastStep = step;
        percent += stepPercent;
        // Summed fractions can land just above 100, which the rounding up would report as 101.
        if (std::ceil(percent) > 100)
            percent = 100;
        if (CommProgress(static_cast<unsigned char>(std::ceil(percent)), a, op) == 0)
            VX_THROW(clXAbort());
        // The steps done so far, each worth its 50 ms.
        const std::uint32_t due = msPerStep * quotient(percent, stepPercent);
        // Measured from the start of the pass, not from the last step, so time spent in the
        // callback shortens the next wait instead of adding up.
        const std::uint32_t elapsed = GetElapsed(start);
        if (elapsed < due)
            Wait(due - elapsed);
    }
    // The answer is ignored here, as no work is left to abort.
    CommProgress(100, stop_adrs, seqNone);
}
