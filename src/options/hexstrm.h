#pragma once

// Intel Hex and Motorola S-record streams: a text file of records seen as a
// flow of data bytes, each with its device address. Bad records never leave a
// stream as exceptions: the stream hands their numbers (101 to 107) to its
// manager, which asks the user and answers whether to go on.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cladrs.h"
#include "hexqueue.h"
#include "hexreader.h"
#include "platform/replace_file.h"
#include "vxassert.h"

// The record format of a stream, fixed when it is opened. An automatic format
// settles on the first record that shows the address width.
enum HEX_FORMAT : int {
    hexS1 = 1,
    hexS2 = 2,
    hexS3 = 3,
    hexMotorolaAuto = 4,
    hexIntel386 = 5,
    hexIntelExt = 6,
    hexIntel = 7,
    hexIntelAuto = 8,
};

enum HEX_MODE : int { hexRead = 0x20, hexWrite = 0x21 };

// The answer of every byte transfer and of the manager's reports.
enum HEX_STATUS : int {
    hexContinue = 0x20,  // go on
    hexStop = 0x21,      // end of the data; the transfer ends normally
    hexAbort = 0x22,     // end of the transfer by failure or by the user
};

// The record error numbers; also the ids of their report texts.
enum HEX_ERROR : int {
    hexErrStart = 101,     // no record start character
    hexErrType = 102,      // undefined record type or address width
    hexErrWidth = 103,     // a record of another address width than the format's
    hexErrChecksum = 104,  // checksum error
    hexErrRecord = 105,    // bad hexadecimal byte, or the file ends inside a record
    hexErrEnd = 106,       // the file ends where a record should start
    hexErrIO = 107,        // the file stream failed
};

// What a stream needs of its owner.
class clHexMenagerInterface {
public:
    virtual HEX_STATUS ReportReadError(int code) = 0;
    virtual HEX_STATUS ReportWriteError(int code) = 0;
    // Called before every record the stream reads.
    virtual void StepProgress() = 0;
    // Data bytes per written record.
    virtual std::uint16_t GetRecordWidth() = 0;

protected:
    ~clHexMenagerInterface() = default;
};

class clHexStreamInterface {
public:
    virtual ~clHexStreamInterface() = default;
    virtual HEX_MODE GetMode() const = 0;
    [[nodiscard]] virtual int Rewind() = 0;
    // Ends the stream; a written file is completed and put in place. 1, or 0
    // when a written file could not be completed (the target is then as it
    // was before the stream was opened).
    [[nodiscard]] virtual int Close() = 0;
    virtual std::string GetFileName() const = 0;
    virtual void SetFail() = 0;
    virtual HEX_STATUS SetAddress(const clAdrs& adrs) = 0;
    virtual std::uint16_t GetQueuedCount() const = 0;
    virtual int IsEof() = 0;
    virtual int IsFail() = 0;
    // Discards everything up to the next record start character, which is
    // left to be read, or to the end of the file.
    virtual void SkipToNextRecord() = 0;
    virtual clAdrs& GetAddress() = 0;
    virtual HEX_STATUS TransferByte(unsigned char& b) = 0;
    [[nodiscard]] virtual int Open(const char* name, HEX_FORMAT format, HEX_MODE mode) = 0;
};

// What both record formats share: the file, the flags, the queue, the record
// pump, hexadecimal fields with their running checksum, and the line ends.
class clHexStream : public clHexStreamInterface {
public:
    clHexStream(std::uint16_t queueSize, clHexMenagerInterface* manager);
    // Closes the file without flushing and without an end record; a file that
    // was being written is dropped and its target left as it was.
    ~clHexStream() override;
    clHexStream(const clHexStream&) = delete;
    clHexStream& operator=(const clHexStream&) = delete;

    HEX_MODE GetMode() const final { return Mode; }
    int Rewind() override;
    [[nodiscard]] int Close() override;
    std::string GetFileName() const override { return FileName; }
    void SetFail() override { FailFlag = 1; }
    std::uint16_t GetQueuedCount() const override { return Queue.GetCount(); }
    int IsEof() override;
    int IsFail() override;
    void SkipToNextRecord() override;
    clAdrs& GetAddress() override { return Queue.GetAdrs(); }
    HEX_STATUS TransferByte(unsigned char& b) override;
    int Open(const char* name, HEX_FORMAT format, HEX_MODE mode) override;

    // Up to max bytes in one go (into or out of bytes), exactly as that many
    // TransferByte calls would move them, ending after the first byte whose
    // transfer answers anything but hexContinue and before an address that
    // does not follow the previous one. moved: the bytes taken or given.
    HEX_STATUS TransferRun(unsigned char* bytes, std::uint32_t max, std::uint32_t& moved);

    HEX_FORMAT GetFormat() const { return Format; }
    // A file is open (also when its first records ended the reading).
    bool IsOpen() const { return OpenFlag != 0; }
    // Records read whole and sound since the file was opened or rewound.
    std::uint32_t GetGoodRecords() const { return GoodRecords; }
    // Writing: the system error with which the file failed; 0 when it did
    // not fail.
    int GetWriteError() const { return Mode == hexWrite ? Out.Error() : 0; }
    // The read position in the file, in bytes from its beginning; 0 when
    // unknown.
    std::uint64_t GetFilePos();

    virtual int IsIntel() const = 0;
    virtual int IsMotorola() const = 0;

protected:
    // One record; a bad one throws its error number as clHexRecordErr.
    virtual void ReadRecord() = 0;
    // A data record to be written from the queue: its start characters, its
    // HeadLength (at most 8) bytes before the data, low byte first in Head
    // (its bytes past them 0), the number of data bytes (at most 255), and
    // whether its checksum is the ones' complement of the sum of its bytes
    // (else the two's complement).
    struct DataRecord {
        std::string_view Start;
        std::uint64_t Head;
        unsigned HeadLength;
        unsigned Count;
        bool OnesComplement;
    };
    // Writing: the next data record, of at most width bytes, for the queue's
    // first bytes; writes what other records must come before it.
    virtual DataRecord NextDataRecord(unsigned width) = 0;
    // Whether a stream of this record family can use the format.
    virtual bool IsOwnFormat(HEX_FORMAT format) const = 0;
    // The end record, written at Close, without a line end.
    virtual const char* EndRecordText() const = 0;

    struct clHexRecordErr {
        int Code;
    };
    [[noreturn]] static void Throw(int code) { throw clHexRecordErr{code}; }

    // Reading: two characters as one byte. Writing: the byte as two upper-case
    // digits. Either way the byte is added to the checksum.
    void TransferHexByte(unsigned char& b)
    {
        if (Mode == hexWrite) {
            WriteHexBytes(&b, 1);
            return;
        }
        const int hi = GetCh();
        const int lo = GetCh();
        CheckState();
        const int h = HexDigit(hi);
        const int l = HexDigit(lo);
        if (h < 0 || l < 0)
            Throw(hexErrRecord);
        b = static_cast<unsigned char>(h * 16 + l);
        Checksum = static_cast<unsigned char>(Checksum + b);
    }
    // Two bytes, high byte first.
    void TransferHexWord(std::uint16_t& w);
    // Reading: the n data bytes of a record, into the queue when keep is set
    // (else dropped).
    void ReadHexData(unsigned n, bool keep);
    // Reading: n bytes (at most 255) into bytes, exactly as n TransferHexByte
    // calls read them.
    void ReadHexBytes(std::uint8_t* bytes, unsigned n);
    // Reading a whole record in one go: when the characters after the next
    // skip ones, a count byte and then as many bytes as it counts, are all
    // read already and all digit pairs, decodes those bytes into bytes (room
    // for 256), adds them to sum and answers their number; else 0. Nothing is
    // taken: TakeText takes the characters after.
    unsigned LookRecordBytes(std::size_t skip, std::uint8_t* bytes, unsigned& sum);
    // Reading: the next n characters when they are all read already, else
    // null; TakeText takes them.
    const char* LookText(std::size_t n) const { return Reader.Look(n); }
    void TakeText(std::size_t n) { Reader.Skip(n); }
    // Writing: n bytes as upper-case digit pairs, added to the checksum;
    // then the state test.
    void WriteHexBytes(const std::uint8_t* bytes, std::size_t n);
    // End of file throws 105, then a failed file 107.
    void CheckState()
    {
        if (EofFlag != 0 || FailFlag != 0 || !FileGood())
            CheckFlags();
    }
    // Skips white space and takes the next character; the end of the file
    // there throws 106.
    char TakeRecordStart();
    // Takes the next character; the end of the file there throws 106.
    char TakeChar();
    // The state test where a record should start: end of file 106, a failed
    // file 107.
    void CheckRecordStart();
    // Writing: starts a record with its start characters; ends it with the
    // line end ("\r\n") or, for the end record, without.
    void BeginRecord(const char* start);
    void FinishRecord(bool lineEnd);
    // Writing: the first steps of SetAddress (refuse a failed stream, write
    // every queued byte); hexContinue when the address may change.
    HEX_STATUS FlushQueue();
    // The linear address of the first byte in the queue (writing), modulo
    // 2^32: the queue's address may have wrapped past the top.
    std::uint32_t FirstQueuedLinear() const { return Queue.GetAdrs().GetLinear() - Queue.GetCount(); }

    // Reading characters: the next one, or -1 at the end of the file (the
    // file is then at its end) or on a failed read (the file has failed).
    int GetCh() { return Reader.Get(); }
    // The next character without taking it; -1 as GetCh.
    int PeekCh() { return Reader.Peek(); }
    // Puts the character just taken back.
    void UngetCh() { Reader.Unget(); }
    // Discards at most 200 characters up to the next c, which is left to be
    // read; stops early at the end of the file or a failed read.
    void SkipUpTo(int c);
    // An end record was read.
    void SetEof() { EofFlag = 1; }

    // The queue's address after Rewind.
    virtual clAdrs StartAddress() const = 0;

    HEX_FORMAT Format = hexIntelAuto;
    unsigned char Checksum = 0;
    clHexQueue Queue;
    clHexMenagerInterface* Manager;

private:
    // Reading n bytes (at most 255) when their characters are all read
    // already (else false): done of them are decoded, and the reader is past
    // them and past a bad pair that ends them early.
    bool DecodeRead(std::uint8_t* bytes, unsigned n, unsigned& done);
    HEX_STATUS Pump();
    // Writing: data records of at most width bytes while the file is sound
    // and the queue is full or holds a whole record (which is then the same
    // record that a full queue would give), or with all, while it holds any
    // byte. A record error throws.
    void WriteRecords(unsigned width, bool all);
    // Whether the queue needs no record yet: a reading stream still holds
    // bytes, a writing one still has room.
    bool QueueInUse() const { return Mode == hexRead ? !Queue.IsEmpty() : !Queue.IsFull(); }
    void CheckFlags();
    // Hands the written records to the file; a short write fails the file.
    void WriteText();
    // The value of a hexadecimal digit (either case) of a character 0-255,
    // or -1.
    static int HexDigit(int c) { return c < 0 ? -1 : kHexValues[c]; }
    static constexpr auto kHexValues = [] {
        std::array<signed char, 256> values{};
        for (int c = 0; c < 256; ++c)
            values[c] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                                 : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                        : -1);
        return values;
    }();
    // Every byte as its two upper-case digits.
    static constexpr auto kHexPairs = [] {
        constexpr char digits[] = "0123456789ABCDEF";
        std::array<std::array<char, 2>, 256> pairs{};
        for (int b = 0; b < 256; ++b)
            pairs[b] = {digits[b >> 4], digits[b & 0x0F]};
        return pairs;
    }();
    bool AtEof()
    {
        if (OpenFlag && Mode == hexRead && Reader.IsEnd())
            EofFlag = 1;
        return EofFlag != 0;
    }
    bool Failed()
    {
        if (OpenFlag && !FileGood())
            FailFlag = 1;
        return FailFlag != 0;
    }
    // Bytes the queue's address may advance by before its kind wraps (an
    // offset past 0xFFFF, a linear value past the top).
    std::uint32_t RunLength() const;
    void ResetState();
    // Whether the file has neither ended nor failed.
    bool FileGood() { return Mode == hexRead ? Reader.IsGood() : Out.Stream().good(); }

    HEX_MODE Mode = hexRead;
    std::string FileName;
    int EofFlag = 0;
    int FailFlag = 0;
    int OpenFlag = 0;
    std::uint32_t GoodRecords = 0;
    clHexReader Reader;
    pl::ReplaceFile Out;
    // Room for the longest record (a start, 261 bytes, a line end), and for
    // the digits WriteRecords writes past the end of a record's bytes.
    static constexpr std::size_t kTextRoom = 2 + 2 * (1 + 4 + 255 + 1) + 2 + 2 * clHexQueue::kReadSlack;
    // Written records not yet handed to the file; a record is begun only
    // with kTextRoom left.
    std::vector<char> Text;
    std::size_t TextLength = 0;
};
