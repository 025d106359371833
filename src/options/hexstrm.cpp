#include "hexstrm.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vxassert.h"

namespace {

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The most characters that SkipUpTo discards.
constexpr int kSkipLimit = 200;

// Written text handed to the file at once.
constexpr std::size_t kTextBlock = 64 * 1024;

#if defined(__SSE2__)
// The bytes of a vector as upper-case digit pairs, computed on all of them at
// once: each nibble gets a byte of its own, then '0' is added, and 7 more to
// each nibble from 10 up. The low eight bytes give low, the high eight high.
void HexDigitsOf(__m128i v, __m128i& low, __m128i& high)
{
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), nibble);
    const __m128i lo = _mm_and_si128(v, nibble);
    const auto ascii = [](__m128i n) {
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(n, _mm_set1_epi8(9)), _mm_set1_epi8(7));
        return _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), letter);
    };
    // Each byte's high nibble first, its low one after.
    low = ascii(_mm_unpacklo_epi8(hi, lo));
    high = ascii(_mm_unpackhi_epi8(hi, lo));
}

// The sum of the sixteen bytes.
unsigned SumOf(__m128i v)
{
    const __m128i sums = _mm_sad_epu8(v, _mm_setzero_si128());
    return static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
}

// The eight bytes of a word, low byte first, as their 16 digits; answers
// their sum.
unsigned HexDigits8(std::uint64_t bytes, char* text)
{
    const __m128i v = _mm_cvtsi64_si128(static_cast<long long>(bytes));
    __m128i low;
    __m128i high;
    HexDigitsOf(v, low, high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text), low);
    return SumOf(v);
}

// n bytes as their 2n digits, a vector at a time: the digits of up to 15
// bytes after them, which are read, are written after them too. Answers the
// sum of the n bytes.
unsigned HexDigitsRun(const std::uint8_t* bytes, std::size_t n, char* text)
{
    // 16 bytes kept, then 16 left out: from its 16 - k, the first k kept.
    alignas(16) static constexpr std::uint8_t kKeep[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i low;
        __m128i high;
        HexDigitsOf(v, low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 2 * i), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 2 * i + 16), high);
        if (n - i < 16)
            v = _mm_and_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - (n - i))));
        sum += SumOf(v);
    }
    return sum;
}
#else
// The upper-case digit pairs of four bytes (in memory order, as a little-
// endian word) as eight characters in memory order, computed on all of them
// at once: each nibble gets a byte of its own, then '0' is added, and 7 more
// to each nibble from 10 up.
std::uint64_t HexDigits4(std::uint32_t four)
{
    static_assert(std::endian::native == std::endian::little);
    std::uint64_t x = four;
    x = (x | x << 16) & 0x0000FFFF0000FFFFull;
    x = (x | x << 8) & 0x00FF00FF00FF00FFull;
    // Each byte's high nibble first (the lower address), its low one after.
    const std::uint64_t nibbles = (x >> 4 & 0x000F000F000F000Full) | (x & 0x000F000F000F000Full) << 8;
    const std::uint64_t letters = (nibbles + 0x0606060606060606ull) >> 4 & 0x0101010101010101ull;
    return nibbles + 0x3030303030303030ull + letters * 7;
}

// The eight bytes of a word, low byte first, as their 16 digits; answers
// their sum.
unsigned HexDigits8(std::uint64_t bytes, char* text)
{
    const std::uint64_t low = HexDigits4(static_cast<std::uint32_t>(bytes));
    const std::uint64_t high = HexDigits4(static_cast<std::uint32_t>(bytes >> 32));
    std::memcpy(text, &low, 8);
    std::memcpy(text + 8, &high, 8);
    unsigned sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += static_cast<std::uint8_t>(bytes >> (8 * i));
    return sum;
}

// n bytes as their 2n digits; answers their sum.
unsigned HexDigitsRun(const std::uint8_t* bytes, std::size_t n, char* text)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; i += 4) {
        std::uint32_t four = 0;
        std::memcpy(&four, bytes + i, std::min<std::size_t>(4, n - i));
        const std::uint64_t digits = HexDigits4(four);
        std::memcpy(text + 2 * i, &digits, 2 * std::min<std::size_t>(4, n - i));
        sum += (four & 0xFF) + (four >> 8 & 0xFF) + (four >> 16 & 0xFF) + (four >> 24);
    }
    return sum;
}
#endif

#if defined(__SSE2__)
// Each character of the vector as the value of its digit; valid: every one
// of them is a digit.
__m128i DigitValues16(__m128i c, bool& valid)
{
    // Unsigned a <= b as a byte mask.
    const auto atMost = [](__m128i a, __m128i b) { return _mm_cmpeq_epi8(_mm_subs_epu8(a, b), _mm_setzero_si128()); };
    const __m128i digit = _mm_sub_epi8(c, _mm_set1_epi8('0'));
    const __m128i isDigit = atMost(digit, _mm_set1_epi8(9));
    const __m128i letter = _mm_sub_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i isLetter = atMost(letter, _mm_set1_epi8(5));
    valid = _mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) == 0xFFFF;
    return _mm_or_si128(_mm_and_si128(isDigit, digit),
                        _mm_and_si128(isLetter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
}

// Sixteen bytes from their 32 digits, their sum added to sum, less the first
// known of them, which were decoded and counted before: false, with nothing
// stored, when a character is no digit.
bool DecodeHex16(const char* text, std::uint8_t* bytes, unsigned& sum, unsigned known = 0)
{
    bool validA = false;
    bool validB = false;
    const __m128i a = DigitValues16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)), validA);
    const __m128i b = DigitValues16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16)), validB);
    if (!validA || !validB)
        return false;
    // In each 16-bit lane the first digit is the low byte: the high nibble.
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i wordsA = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(a, low), 4), _mm_srli_epi16(a, 8));
    const __m128i wordsB = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b, low), 4), _mm_srli_epi16(b, 8));
    const __m128i v = _mm_packus_epi16(wordsA, wordsB);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), v);
    // Each byte's index against known: the known bytes drop out of the sum.
    __m128i counted = v;
    if (known > 0) {
        const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        counted = _mm_and_si128(v, _mm_cmpgt_epi8(index, _mm_set1_epi8(static_cast<char>(known - 1))));
    }
    const __m128i sums = _mm_sad_epu8(counted, _mm_setzero_si128());
    sum += static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    return true;
}
#else
bool DecodeHex16(const char*, std::uint8_t*, unsigned&, unsigned = 0) { return false; }
#endif

// Decodes n bytes from the 2n digits of text, adding them to sum: the number
// decoded, less than n when the pair after them holds a character that is no
// digit. values: each character's digit value, -1 for none.
unsigned DecodeHex(const char* text, std::uint8_t* bytes, unsigned n, unsigned& sum,
                   const std::array<signed char, 256>& values)
{
    unsigned i = 0;
    while (n >= 16 && i < n) {
        // A short rest after whole vectors is the last sixteen bytes, those
        // already decoded among them decoded again to the same values.
        const unsigned at = std::min(i, n - 16);
        if (!DecodeHex16(text + 2 * at, bytes + at, sum, i - at))
            break;
        i = at + 16;
    }
    for (; i < n; ++i) {
        const int h = values[static_cast<unsigned char>(text[2 * i])];
        const int l = values[static_cast<unsigned char>(text[2 * i + 1])];
        if (h < 0 || l < 0)
            return i;
        bytes[i] = static_cast<std::uint8_t>(h * 16 + l);
        sum += bytes[i];
    }
    return n;
}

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
        Text.resize(kTextBlock + kTextRoom);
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
    // Without wrapping: the byte after the top of the address space does not
    // follow it.
    std::uint64_t next = Queue.GetAdrs().GetLinear();
    for (;;) {
        if (moved == max)
            return hexContinue;
        // The bytes up to the last one find the queue still in use, the way
        // single transfers would; the last may run the pump.
        const std::uint32_t room = reading ? Queue.GetCount() : Queue.GetSize() - Queue.GetCount();
        const std::uint32_t n = std::min({max - moved, room, RunLength()});
        if (reading)
            Queue.GetRun(bytes + moved, n);
        else
            Queue.PutRun(bytes + moved, n);
        // Within the run length one step of n equals n steps of one.
        Queue.Advance(n);
        moved += n;
        next += n;
        if (QueueInUse())
            return hexContinue;
        const HEX_STATUS status = Pump();
        // Reading goes on with the next record's bytes where they follow the
        // last ones; an ended or failed stream answers the next transfer.
        if (status != hexContinue || !reading || AtEof() || Failed() || Queue.IsEmpty() ||
            Queue.GetAdrs().GetLinear() != next)
            return status;
    }
}

HEX_STATUS clHexStream::Pump()
{
    if (Failed())
        return hexAbort;
    if (AtEof())
        return hexStop;
    if (Mode == hexWrite) {
        // The manager sets the width between transfers, not during one.
        const unsigned width = Manager->GetRecordWidth();
        for (;;) {
            try {
                WriteRecords(width, false);
                return hexContinue;
            } catch (clHexRecordErr& e) {
                const HEX_STATUS answer = Manager->ReportWriteError(e.Code);
                if (answer != hexContinue)
                    return answer;
            }
        }
    }
    for (;;) {
        if (AtEof() || Failed() || !Queue.IsEmpty())
            return hexContinue;
        Manager->StepProgress();
        try {
            ReadRecord();
            ++GoodRecords;
        } catch (clHexRecordErr& e) {
            const HEX_STATUS answer = Manager->ReportReadError(e.Code);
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

bool clHexStream::DecodeRead(std::uint8_t* bytes, unsigned n, unsigned& done)
{
    VX_ASSERT(n <= 255);
    // With all characters read already, neither the end of the file nor a
    // failed read can come between them, so every state test would pass.
    const char* text = Reader.Look(2 * std::size_t{n});
    if (text == nullptr)
        return false;
    unsigned sum = Checksum;
    done = DecodeHex(text, bytes, n, sum, kHexValues);
    Checksum = static_cast<unsigned char>(sum);
    // A bad pair is taken, as TransferHexByte takes it.
    Reader.Skip(2 * std::size_t{done < n ? done + 1 : n});
    return true;
}

unsigned clHexStream::LookRecordBytes(std::size_t skip, std::uint8_t* bytes, unsigned& sum)
{
    const char* text = Reader.Look(skip + 2);
    if (text == nullptr)
        return 0;
    const int h = HexDigit(static_cast<unsigned char>(text[skip]));
    const int l = HexDigit(static_cast<unsigned char>(text[skip + 1]));
    if (h < 0 || l < 0)
        return 0;
    const unsigned n = 1 + static_cast<unsigned>(h * 16 + l);
    text = Reader.Look(skip + 2 * std::size_t{n});
    if (text == nullptr)
        return 0;
    unsigned read = 0;
    if (DecodeHex(text + skip, bytes, n, read, kHexValues) != n)
        return 0;
    sum += read;
    return n;
}

void clHexStream::ReadHexData(unsigned n, bool keep)
{
    std::uint8_t bytes[255];
    unsigned done = 0;
    if (DecodeRead(bytes, n, done)) {
        // The bytes before a bad pair reach the queue, as they would one by
        // one.
        if (keep)
            Queue.PutRun(bytes, done);
        if (done < n)
            Throw(hexErrRecord);
        return;
    }
    for (unsigned i = 0; i < n; ++i) {
        unsigned char b = 0;
        TransferHexByte(b);
        if (keep)
            Queue.Put(b);
    }
}

void clHexStream::ReadHexBytes(std::uint8_t* bytes, unsigned n)
{
    unsigned done = 0;
    if (DecodeRead(bytes, n, done)) {
        if (done < n)
            Throw(hexErrRecord);
        return;
    }
    for (unsigned i = 0; i < n; ++i)
        TransferHexByte(bytes[i]);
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
    if (Text.size() - TextLength < kTextRoom)
        WriteText();
    Checksum = 0;
    while (*start != '\0')
        Text[TextLength++] = *start++;
    CheckState();
}

void clHexStream::WriteRecords(unsigned width, bool all)
{
    while (!AtEof() && !Failed() && (all ? !Queue.IsEmpty() : Queue.IsFull() || Queue.GetCount() >= width)) {
        const DataRecord record = NextDataRecord(width);
        if (Text.size() - TextLength < kTextRoom)
            WriteText();
        CheckState();
        // With kTextRoom left: start, head, data, checksum and line end.
        const std::string_view start = record.Start;
        const std::size_t n = record.Count;
        VX_ASSERT(!start.empty() && start.size() <= 2 && record.HeadLength <= 8 && n <= 255);
        char* text = Text.data() + TextLength;
        // One or two characters, copied without a call.
        text[0] = start[0];
        if (start.size() == 2)
            text[1] = start[1];
        text += start.size();
        // The digits written past the head and the bytes are overwritten by
        // the bytes that follow, the checksum and the line end, or the next
        // record.
        unsigned sum = HexDigits8(record.Head, text);
        text += 2 * record.HeadLength;
        std::uint8_t spare[255 + clHexQueue::kReadSlack];
        sum += HexDigitsRun(Queue.PeekRun(n, spare), n, text);
        Queue.Drop(n);
        text += 2 * n;
        const auto check = static_cast<std::uint8_t>(record.OnesComplement ? ~sum : 0u - sum);
        std::memcpy(text, kHexPairs[check].data(), 2);
        text[2] = '\r';
        text[3] = '\n';
        TextLength = static_cast<std::size_t>(text + 4 - Text.data());
    }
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
    const unsigned width = Manager->GetRecordWidth();
    while (!Failed() && !Queue.IsEmpty()) {
        try {
            WriteRecords(width, true);
        } catch (clHexRecordErr& e) {
            const HEX_STATUS answer = Manager->ReportWriteError(e.Code);
            if (answer != hexContinue)
                return answer;
        }
    }
    // A failed stream writes nothing more, so that no failure is asked twice.
    return Failed() ? hexAbort : hexContinue;
}
