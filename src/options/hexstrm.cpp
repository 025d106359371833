#include "hexstrm.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "vxassert.h"

namespace {

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The most characters that SkipUpTo discards.
constexpr int kSkipLimit = 200;

// Room for the longest record: start, count, 4 address bytes, 255 data bytes,
// checksum, line end.
constexpr std::size_t kLongestRecord = 2 + 2 * (1 + 4 + 255 + 1) + 2;

// Written text handed to the file at once.
constexpr std::size_t kTextBlock = 64 * 1024;

}  // namespace

clHexStream::clHexStream(std::uint16_t queueSize, clHexMenagerInterface* manager) : Queue(queueSize), Manager(manager)
{
    // A reading stream puts a whole record, up to 255 data bytes, into an
    // empty queue.
    VX_ASSERT(queueSize >= 255);
    VX_ASSERT(manager != nullptr);
}

clHexStream::~clHexStream() = default;

void clHexStream::ResetState()
{
    EofFlag = 0;
    FailFlag = 0;
    Checksum = 0;
    GoodRecords = 0;
    Queue.Flush();
}

int clHexStream::Open(const char* name, HEX_FORMAT format, HEX_MODE mode)
{
    // Whether a file the stream was writing was completed is for the one
    // who opened it, who should have closed it.
    if (OpenFlag)
        static_cast<void>(Close());
    if (name == nullptr || !IsOwnFormat(format) || (mode != hexRead && mode != hexWrite)) {
        errno = EINVAL;
        return 0;
    }
    if (mode == hexRead) {
        if (!Reader.Open(name))
            return 0;
    } else {
        if (!Out.Open(name))
            return 0;
        Text.resize(kTextBlock + kLongestRecord);
        TextLength = 0;
    }
    FileName = name;
    Mode = mode;
    Format = format;
    OpenFlag = 1;
    return Rewind();
}

int clHexStream::Rewind()
{
    if (!OpenFlag)
        return 1;
    if (Mode == hexRead) {
        Reader.Rewind();
    } else {
        Out.Stream().clear();
        Out.Stream().seekp(0);
        TextLength = 0;
    }
    ResetState();
    Queue.SetAdrs(StartAddress());
    return Pump() == hexAbort ? 0 : 1;
}

int clHexStream::Close()
{
    if (!OpenFlag)
        return 1;
    int result = 1;
    if (Mode == hexWrite) {
        SetAddress(GetAddress());
        // A failed file gets no end record and does not replace its target.
        if (!Failed()) {
            try {
                BeginRecord(EndRecordText());
                FinishRecord(false);
                WriteText();
                CheckState();
            } catch (clHexRecordErr& e) {
                Manager->ReportWriteError(e.Code);
            }
        }
        TextLength = 0;
        if (Failed()) {
            Out.Discard();
            result = 0;
        } else if (!Out.Commit()) {
            Manager->ReportWriteError(hexErrIO);
            result = 0;
        }
    } else {
        Reader.Close();
    }
    ResetState();
    OpenFlag = 0;
    return result;
}

int clHexStream::IsEof() { return AtEof() ? 1 : 0; }

int clHexStream::IsFail() { return Failed() ? 1 : 0; }

void clHexStream::SkipToNextRecord()
{
    // Without a limit: however long the stretch that is no record, it costs
    // one report.
    Reader.SkipBefore(IsIntel() ? ':' : 'S');
}

void clHexStream::SkipUpTo(int c)
{
    for (int i = 0; i < kSkipLimit; ++i) {
        const int skipped = GetCh();
        if (skipped < 0)
            return;
        if (skipped == c) {
            UngetCh();
            return;
        }
    }
}

HEX_STATUS clHexStream::TransferByte(unsigned char& b)
{
    if (Failed() || AtEof())
        return hexAbort;
    if (Mode == hexRead) {
        // Only a transfer that was already ended finds the queue empty.
        if (Queue.IsEmpty())
            return hexAbort;
        b = Queue.Get();
    } else {
        Queue.Put(b);
    }
    Queue.IncAdrs();
    // Nothing that the flags depend on changed, so the pump would only find
    // the queue still in use.
    if (QueueInUse())
        return hexContinue;
    return Pump();
}

std::uint32_t clHexStream::RunLength() const
{
    const clAdrs& next = Queue.GetAdrs();
    if (next.GetType() == adrSegment || next.GetType() == adrPage)
        return 0x10000u - next.GetOffset();
    const std::uint64_t left = 0x100000000ull - next.GetLinear();
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(left, 0xFFFFFFFFu));
}

HEX_STATUS clHexStream::TransferRun(unsigned char* bytes, std::uint32_t max, std::uint32_t& moved)
{
    moved = 0;
    if (Failed() || AtEof())
        return hexAbort;
    const bool reading = Mode == hexRead;
    if (reading && Queue.IsEmpty())
        return hexAbort;
    if (max == 0)
        return hexContinue;
    // The bytes up to the last one find the queue still in use, the way
    // single transfers would; the last may run the pump.
    const std::uint32_t room = reading ? Queue.GetCount() : Queue.GetSize() - Queue.GetCount();
    const std::uint32_t n = std::min({max, room, RunLength()});
    if (reading)
        Queue.GetRun(bytes, n);
    else
        Queue.PutRun(bytes, n);
    // Within the run length one step of n equals n steps of one.
    Queue.Advance(n);
    moved = n;
    if (QueueInUse())
        return hexContinue;
    return Pump();
}

HEX_STATUS clHexStream::Pump()
{
    if (Failed())
        return hexAbort;
    if (AtEof())
        return hexStop;
    const bool reading = Mode == hexRead;
    for (;;) {
        if (AtEof() || Failed() || QueueInUse())
            return hexContinue;
        Manager->StepProgress();
        try {
            if (reading) {
                ReadRecord();
                ++GoodRecords;
            } else {
                WriteRecord();
            }
        } catch (clHexRecordErr& e) {
            const HEX_STATUS answer = reading ? Manager->ReportReadError(e.Code) : Manager->ReportWriteError(e.Code);
            if (answer != hexContinue)
                return answer;
        }
    }
}

std::uint64_t clHexStream::GetFilePos()
{
    if (!OpenFlag || Mode != hexRead)
        return 0;
    return Reader.Tell();
}

void clHexStream::CheckFlags()
{
    if (AtEof())
        Throw(hexErrRecord);
    if (Failed())
        Throw(hexErrIO);
}

void clHexStream::CheckRecordStart()
{
    if (AtEof())
        Throw(hexErrEnd);
    if (Failed())
        Throw(hexErrIO);
}

char clHexStream::TakeRecordStart()
{
    int c = GetCh();
    while (IsSpace(c))
        c = GetCh();
    CheckRecordStart();
    return static_cast<char>(c);
}

char clHexStream::TakeChar()
{
    const int c = GetCh();
    CheckRecordStart();
    return static_cast<char>(c);
}

void clHexStream::ReadHexData(unsigned n, bool keep)
{
    // With all characters read already, neither the end of the file nor a
    // failed read can come between them, so every state test would pass.
    if (const char* text = Reader.Look(2 * std::size_t{n})) {
        for (unsigned i = 0; i < n; ++i) {
            const int h = kHexValues[static_cast<unsigned char>(text[2 * i])];
            const int l = kHexValues[static_cast<unsigned char>(text[2 * i + 1])];
            if (h < 0 || l < 0) {
                Reader.Skip(2 * std::size_t{i} + 2);
                Throw(hexErrRecord);
            }
            const auto b = static_cast<unsigned char>(h * 16 + l);
            Checksum = static_cast<unsigned char>(Checksum + b);
            if (keep)
                Queue.Put(b);
        }
        Reader.Skip(2 * std::size_t{n});
        return;
    }
    for (unsigned i = 0; i < n; ++i) {
        unsigned char b = 0;
        TransferHexByte(b);
        if (keep)
            Queue.Put(b);
    }
}

void clHexStream::WriteHexBytes(const std::uint8_t* bytes, std::size_t n)
{
    // Nothing reaches the file until the record is finished, so one state
    // test stands for one after every byte.
    VX_ASSERT(TextLength + 2 * n <= Text.size());
    char* text = Text.data() + TextLength;
    unsigned sum = Checksum;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = bytes[i];
        std::memcpy(text + 2 * i, kHexPairs[b].data(), 2);
        sum += b;
    }
    TextLength += 2 * n;
    Checksum = static_cast<unsigned char>(sum);
    CheckState();
}

void clHexStream::TransferHexWord(std::uint16_t& w)
{
    unsigned char hi = static_cast<unsigned char>(w >> 8);
    unsigned char lo = static_cast<unsigned char>(w);
    TransferHexByte(hi);
    TransferHexByte(lo);
    w = static_cast<std::uint16_t>(hi << 8 | lo);
}

void clHexStream::BeginRecord(const char* start)
{
    if (Text.size() - TextLength < kLongestRecord)
        WriteText();
    Checksum = 0;
    while (*start != '\0')
        Text[TextLength++] = *start++;
    CheckState();
}

void clHexStream::FinishRecord(bool lineEnd)
{
    if (lineEnd) {
        Text[TextLength++] = '\r';
        Text[TextLength++] = '\n';
    }
    CheckState();
}

void clHexStream::WriteText()
{
    const auto length = static_cast<std::streamsize>(TextLength);
    TextLength = 0;
    if (length > 0 && Out.Stream().good() && Out.Stream().rdbuf()->sputn(Text.data(), length) != length)
        Out.Stream().setstate(std::ios::badbit);
}

HEX_STATUS clHexStream::FlushQueue()
{
    // A stream opened for reading has no records to write.
    VX_ASSERT(Mode == hexWrite);
    if (Failed())
        return hexAbort;
    while (!Failed() && !Queue.IsEmpty()) {
        try {
            WriteRecord();
        } catch (clHexRecordErr& e) {
            const HEX_STATUS answer = Manager->ReportWriteError(e.Code);
            if (answer != hexContinue)
                return answer;
        }
    }
    // A failed stream writes nothing more, so that no failure is asked twice.
    return Failed() ? hexAbort : hexContinue;
}

std::uint32_t clHexStream::FirstQueuedLinear() const
{
    // Modulo 2^32: the queue's address may have wrapped past the top.
    return Queue.GetAdrs().GetLinear() - Queue.GetCount();
}
