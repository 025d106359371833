#include "hexio.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "hexintel.h"
#include "hexmotorola.h"
#include "vxassert.h"
#include "vxerrmngr.h"
#include "vxstrings.h"

namespace {

// Bytes moved per block by the loader.
constexpr std::uint16_t kLoaderBlock = 1024;
// The loader's byte queue.
constexpr std::uint16_t kLoaderQueue = 256;
// The least step of the gauge that the loader shows.
constexpr int kProgressStep = 7;
// Records read between two progress steps.
constexpr std::uint32_t kRecordsPerStep = 50;

// Address bits that a format keeps when writing; a saved range must lie in
// one window of that size.
unsigned WindowBits(HEX_FORMAT format)
{
    switch (format) {
    case hexS1:
    case hexMotorolaAuto:
    case hexIntel:
    case hexIntelAuto:
        return 16;
    case hexIntelExt:
        return 20;
    case hexS2:
        return 24;
    default:
        return 32;
    }
}

// Whether an address lies at or above 1 MB, past what an Intel segment
// address reaches.
bool AboveOneMegabyte(const clAdrs& address) { return (address.GetLinear() & 0xFFF00000u) != 0; }

}  // namespace

clHexIOErr::~clHexIOErr() = default;

void clHexIOErr::SetErr(std::uint32_t prcssId, std::uint16_t number, ERR_TYPE type, const char* text,
                        unsigned char opt)
{
    FreeData();
    PrcssId = prcssId;
    ErrNo = number;
    ErrType = type;
    ErrStr = text != nullptr ? strdup(text) : nullptr;
    ErrOpt = opt;
}

int HexFormatFor(int fileType, HEX_MODE mode, const clAdrs& first)
{
    if (mode == hexRead) {
        if (fileType >= 6 && fileType <= 9)
            return hexMotorolaAuto;
        // Intel files for a range at or above 1 MB carry linear extensions.
        if (fileType >= 2 && fileType <= 5 && AboveOneMegabyte(first))
            return hexIntel386;
        return hexIntelAuto;
    }
    switch (fileType) {
    case 2:
        return hexIntelAuto;
    case 3:
        return hexIntel;
    case 4:
        return hexIntelExt;
    case 5:
        return hexIntel386;
    case 7:
        return hexS1;
    case 8:
        return hexS2;
    case 9:
        return hexS3;
    default:
        return 0;
    }
}

clHexIO::clHexIO(std::uint32_t owner, std::uint16_t queueSize) : Owner(owner), QueueSize(queueSize) {}

clHexIO::~clHexIO() = default;

int clHexIO::Open(const char* name, int format, int mode)
{
    // A stream still open is ended first; whether a file it was writing was
    // completed is for the one who opened it, who should have closed it.
    static_cast<void>(Close());
    if (format >= hexS1 && format <= hexMotorolaAuto)
        Stream = std::make_unique<clHexMotorolaStream>(QueueSize, this);
    else if (format >= hexIntel386 && format <= hexIntelAuto)
        Stream = std::make_unique<clHexIntelStream>(QueueSize, this);
    else
        return 0;
    // Measured before the first records are read, so that they are read (and
    // a bad one reported) once.
    RecordCounter = 0;
    BadRecords = 0;
    NotHex = false;
    OpenError = 0;
    WriteError = 0;
    StartPos = 0;
    FileSize = 0;
    if (mode == hexRead && name != nullptr) {
        std::error_code error;
        const auto size = std::filesystem::file_size(name, error);
        if (!error)
            FileSize = size;
    }
    if (!Stream->Open(name, static_cast<HEX_FORMAT>(format), static_cast<HEX_MODE>(mode))) {
        // Nothing was opened, so nothing can fail to be completed.
        OpenError = Stream->IsOpen() ? 0 : errno;
        static_cast<void>(Close());
        return 0;
    }
    return 1;
}

int clHexIO::Close()
{
    if (!Stream)
        return 1;
    const int result = Stream->Close();
    WriteError = Stream->GetWriteError();
    Stream.reset();
    return result;
}

HEX_MODE clHexIO::GetMode() const
{
    VX_ASSERT(Stream != nullptr);
    return Stream->GetMode();
}

clAdrs clHexIO::GetAddress() const
{
    VX_ASSERT(Stream != nullptr);
    return Stream->GetAddress();
}

int clHexIO::Ask(int code, ERR_TYPE type, unsigned char opt)
{
    std::string text = LoadModuleString(ErrMngr.GetInstance(), static_cast<unsigned>(code));
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, std::filesystem::path(Stream->GetFileName()).filename().string());
    clHexIOErr report;
    report.SetErr(Owner, static_cast<std::uint16_t>(code), type, text.c_str(), opt);
    return ErrMngr << report;
}

bool clHexIO::EndsAsNoHexFile(int code)
{
    if (code < hexErrStart || code > hexErrRecord)
        return false;
    // Without a sound record before its second bad one, a file is no hex
    // file at all (a binary file holds a ':' or an 'S' every few hundred
    // bytes): it ends here instead of costing a report for each.
    if (++BadRecords < 2 || Stream->GetGoodRecords() != 0)
        return false;
    NotHex = true;
    Stream->SetFail();
    return true;
}

HEX_STATUS clHexIO::ReportReadError(int code)
{
    if (EndsAsNoHexFile(code))
        return hexAbort;
    switch (code) {
    case hexErrStart:
    case hexErrType:
    case hexErrWidth:
    case hexErrChecksum: {
        Stream->SkipToNextRecord();
        return Ask(code, errWarning, optIgnore | optAbort) == resAbort ? hexAbort : hexContinue;
    }
    case hexErrRecord: {
        const bool abort = Ask(code, errError, optIgnore | optAbort) == resAbort;
        if (Stream->IsEof()) {
            Stream->SetFail();
            return abort ? hexAbort : hexStop;
        }
        Stream->SkipToNextRecord();
        return abort ? hexAbort : hexContinue;
    }
    case hexErrEnd:
        Stream->SetFail();
        return Ask(code, errError, optIgnore | optAbort) == resAbort ? hexAbort : hexStop;
    case hexErrIO:
        // The stream stays failed, so its next transfer ends the reading.
        Stream->SetFail();
        return Ask(code, errError, optRetry | optAbort) == resAbort ? hexAbort : hexContinue;
    default:
        return hexContinue;
    }
}

HEX_STATUS clHexIO::ReportWriteError(int code)
{
    switch (code) {
    case hexErrWidth:
        return Ask(code, errWarning, optIgnore | optAbort) == resAbort ? hexAbort : hexContinue;
    case hexErrIO:
        Stream->SetFail();
        return Ask(code, errError, optRetry | optAbort) == resAbort ? hexAbort : hexContinue;
    default:
        return hexContinue;
    }
}

void clHexIO::StepProgress()
{
    // Only a reading stream steps: a save shows its progress by the blocks.
    ++RecordCounter;
    // Without a known size there is no percentage.
    if (RecordCounter % kRecordsPerStep != 0 || FileSize == 0)
        return;
    const std::uint64_t pos = Stream->GetFilePos();
    const std::uint64_t read = pos > StartPos ? pos - StartPos : 0;
    const auto percent = static_cast<int>(std::min<std::uint64_t>(read * 100 / FileSize, 100));
    ShowProgress(percent, Stream->GetFileName().c_str(), Stream->GetAddress(), pos, FileSize);
}

void clHexIO::ShowProgress(int, const char*, const clAdrs&, std::uint64_t, std::uint64_t) {}

int clHexIO::ReadByte(unsigned char& b) { return Stream->TransferByte(b) == hexAbort ? 0 : 1; }

int clHexIO::WriteByte(unsigned char& b) { return Stream->TransferByte(b) == hexAbort ? 0 : 1; }

int clHexIO::ReadBlock(clHexBlk& block)
{
    block.Flush();
    block.SetAdrs(Stream->GetAddress());
    const unsigned n = std::min<unsigned>(Stream->GetQueuedCount(), block.GetCapacity());
    for (unsigned i = 0; i < n; ++i) {
        unsigned char b = 0;
        const HEX_STATUS status = Stream->TransferByte(b);
        if (status == hexAbort)
            return 0;
        // A stop comes with the last byte of the data, which belongs to it.
        block.Add(b);
        if (status == hexStop)
            break;
    }
    return 1;
}

int clHexIO::ReadContiguousBlock(clHexBlk& block, std::uint16_t max)
{
    const std::uint16_t n = max > 0 && max <= block.GetCapacity() ? max : block.GetCapacity();
    block.Resize(n);
    std::uint32_t count = 0;
    block.SetAdrs(Stream->GetAddress());
    // Without wrapping: the byte after the top of the address space is no
    // neighbour of it.
    std::uint64_t next = Stream->GetAddress().GetLinear();
    HEX_STATUS status = hexContinue;
    while (count < n && !Stream->IsEof() && Stream->GetAddress().GetLinear() == next) {
        std::uint32_t moved = 0;
        status = Stream->TransferRun(block.Data() + count, n - count, moved);
        // A byte whose transfer answers hexAbort is not the block's; the one
        // that comes with a stop, the last of the data, is.
        count += status == hexAbort && moved > 0 ? moved - 1 : moved;
        next += moved;
        if (status != hexContinue)
            break;
    }
    block.Resize(static_cast<std::uint16_t>(count));
    return status == hexAbort ? 0 : 1;
}

int clHexIO::SkipBytes(std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i) {
        unsigned char b = 0;
        if (Stream->TransferByte(b) != hexContinue)
            return 0;
    }
    return 1;
}

int clHexIO::SkipContiguousBytes(std::uint16_t n)
{
    std::uint64_t next = Stream->GetAddress().GetLinear();
    for (unsigned i = 0; i < n; ++i, ++next) {
        unsigned char b = 0;
        if (Stream->GetAddress().GetLinear() != next || Stream->TransferByte(b) != hexContinue)
            return 0;
    }
    return 1;
}

int clHexIO::SkipTo(const clAdrs& address)
{
    while (Stream->GetAddress() != address) {
        unsigned char b = 0;
        if (Stream->IsEof() || Stream->TransferByte(b) != hexContinue)
            return 0;
    }
    return 1;
}

int clHexIO::WriteBlock(const clHexBlk& block, std::uint16_t n)
{
    // Never more than the block holds.
    const std::uint16_t count = n > 0 && n <= block.GetCount() ? n : block.GetCount();
    // A failed stream makes the next transfer answer hexAbort.
    Stream->SetAddress(block.GetAdrs());
    // The stream only reads the bytes it is given when writing.
    auto* bytes = const_cast<unsigned char*>(block.Data());
    for (std::uint32_t done = 0; done < count;) {
        std::uint32_t moved = 0;
        if (Stream->TransferRun(bytes + done, count - done, moved) != hexContinue)
            return 0;
        done += moved;
    }
    return 1;
}

clHexLoader::clHexLoader(clProgressInterface* gauge, std::uint32_t owner) : clHexIO(owner, kLoaderQueue), Gauge(gauge)
{
    if (Gauge != nullptr)
        Gauge->SetProgress(0, nullptr);
}

clHexLoader::~clHexLoader()
{
    if (Gauge != nullptr)
        Gauge->SetProgress(100, nullptr);
    Gauge = nullptr;
}

void clHexLoader::ShowProgress(int percent, const char*, const clAdrs&, std::uint64_t, std::uint64_t)
{
    if (Gauge == nullptr || percent < LastPercent + kProgressStep || percent > 100)
        return;
    Gauge->SetProgress(percent, GetMode() == hexRead ? "Loading" : "Saving");
    LastPercent = percent;
}

int clHexLoader::Load(clHugeBuffer<unsigned char>& buffer, clAdrs first, clAdrs last)
{
    clHexStream& stream = *GetStream();
    // Above 1 MB an Intel file's records are placed in the page of the first
    // address, each at its own offset. Motorola records carry their whole
    // address and stay where they are. (An Intel stream's address is always
    // a segment or page address; its offset is the record's own.)
    if (AboveOneMegabyte(first) && stream.IsIntel()) {
        clAdrs& next = stream.GetAddress();
        next.SetAdrs(adrPage, first.GetHiWord(), next.GetOffset());
    }
    clHexBlk block(kLoaderBlock);
    Stored = 0;
    int r = 1;
    do {
        r = ReadContiguousBlock(block, kLoaderBlock);
        if (r != 1 || block.IsEmpty())
            break;
        const std::uint64_t start = block.GetAdrs().GetLinear();
        const std::uint64_t end = start + block.GetCount() - 1;
        if (end < first.GetLinear() || start > last.GetLinear())
            continue;
        const std::uint64_t low = start < first.GetLinear() ? first.GetLinear() - start : 0;
        const std::uint64_t high = end > last.GetLinear() ? end - last.GetLinear() : 0;
        buffer.SetCode(clAdrs(static_cast<std::uint32_t>(start + low)), clAdrs(static_cast<std::uint32_t>(end - high)),
                       block.Data() + low);
        Stored += end - high - (start + low) + 1;
    } while (!stream.IsEof());
    return r;
}

int clHexLoader::Save(clHugeBuffer<unsigned char>& buffer, clAdrs first, clAdrs last)
{
    clHexStream& stream = *GetStream();
    try {
        const clAdrs bufferFirst = buffer.GetStartAdrs();
        const clAdrs bufferLast = bufferFirst + (buffer.GetLength() - 1);
        if (first < bufferFirst)
            first = bufferFirst;
        if (last > bufferLast)
            last = bufferLast;
        // An empty range raises clXRange here.
        const std::uint64_t total = std::uint64_t{last - first} + 1;

        // The format keeps only the low address bits of its window: a wider
        // range would be written over itself.
        const unsigned bits = WindowBits(stream.GetFormat());
        if (bits < 32 && (first.GetLinear() >> bits) != (last.GetLinear() >> bits)) {
            stream.SetFail();
            Ask(kHexRangeTooWide, errError, optOk);
            return 0;
        }

        clHexBlk block(kLoaderBlock);
        std::uint64_t done = 0;
        int r = 1;
        while (done < total) {
            const auto n = static_cast<std::uint16_t>(std::min<std::uint64_t>(kLoaderBlock, total - done));
            block.Resize(n);
            buffer.GetCode(first, first + (n - 1u), block.Data());
            block.SetAdrs(first);
            r = WriteBlock(block, n);
            first += n;
            done += n;
            ShowProgress(static_cast<int>(done * 100 / total), nullptr, first, 0, 0);
            if (stream.IsFail() || r != 1)
                break;
        }
        // A failed stream saved nothing, whatever the last answer was.
        return stream.IsFail() ? 0 : r;
    } catch (...) {
        // A save cut short by an exception is not put in place of the target.
        stream.SetFail();
        throw;
    }
}
