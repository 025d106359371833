#pragma once

// Hex file transfer: clHexIO owns one hex stream, answers its record errors by
// asking the user through the program's error manager, and moves bytes and
// blocks; clHexLoader moves a buffer range to or from the open file with
// progress on the gauge.

#include <cstdint>
#include <memory>

#include "cladrs.h"
#include "clbuffer.h"
#include "clbasicerr.h"
#include "hexqueue.h"
#include "hexstrm.h"
#include "vxprogress.h"

// The report with which the user is asked about a hex file.
class clHexIOErr : public clBasicErr {
public:
    clHexIOErr() = default;
    ~clHexIOErr() override;
    // Fills the whole report; the text is copied.
    void SetErr(std::uint32_t prcssId, std::uint16_t number, ERR_TYPE type, const char* text, unsigned char opt);
};

// The report id for a range wider than the address window of the format it
// is saved in.
inline constexpr int kHexRangeTooWide = 108;

// The stream format for a data-file type of the pages (2 to 9) when loading
// (mode hexRead, the command range starting at first) or saving; 0 for a type
// that is not saved as hex.
int HexFormatFor(int fileType, HEX_MODE mode, const clAdrs& first);

class clHexIO : public clHexMenagerInterface {
public:
    // owner: the reporting window, the process id of every report.
    clHexIO(std::uint32_t owner, std::uint16_t queueSize);
    // Drops the stream; a file being written that was not closed is not put
    // in place of its target.
    virtual ~clHexIO();
    clHexIO(const clHexIO&) = delete;
    clHexIO& operator=(const clHexIO&) = delete;

    HEX_STATUS ReportReadError(int code) override;
    HEX_STATUS ReportWriteError(int code) override;
    void StepProgress() override;
    std::uint16_t GetRecordWidth() override { return RecordWidth; }
    // Progress of a transfer; nothing here.
    virtual void ShowProgress(int percent, const char* fileName, const clAdrs& address, std::uint64_t position,
                              std::uint64_t size);

    // Opens the file as a stream of the format (1 to 8) for reading (hexRead)
    // or writing (hexWrite): 1, or 0 with nothing open.
    [[nodiscard]] int Open(const char* name, int format, int mode);
    // Ends the stream; a written file gets its end record and is put in place
    // of its target. 1, or 0 when a written file could not be completed (the
    // target is then as it was). Nothing to do without a stream.
    [[nodiscard]] int Close();
    HEX_MODE GetMode() const;
    clAdrs GetAddress() const;
    void SetRecordWidth(std::uint16_t width) { RecordWidth = width == 0 ? 16 : width; }
    // The reading ended because the file is no hex file of its format: its
    // second bad record came before any sound one. That record is not
    // reported; the caller says what happened.
    bool IsNotHex() const { return NotHex; }
    // When the last Open answered 0 because the file itself did not open:
    // the system's reason; else 0 (its first records ended the reading).
    int GetOpenError() const { return OpenError; }
    // Writing: the system error with which the file failed, also after
    // Close; 0 when it did not fail.
    int GetWriteError() const { return Stream ? Stream->GetWriteError() : WriteError; }

    // One byte: 0 when the transfer answered hexAbort, else 1.
    [[nodiscard]] int ReadByte(unsigned char& b);
    [[nodiscard]] int WriteByte(unsigned char& b);
    // The queued bytes, at most a blockful.
    [[nodiscard]] int ReadBlock(clHexBlk& block);
    // Bytes of consecutive addresses, at most max (0: a blockful).
    [[nodiscard]] int ReadContiguousBlock(clHexBlk& block, std::uint16_t max);
    [[nodiscard]] int SkipBytes(std::uint32_t n);
    [[nodiscard]] int SkipContiguousBytes(std::uint16_t n);
    [[nodiscard]] int SkipTo(const clAdrs& address);
    // The first n bytes of the block (0: all) at the block's address.
    [[nodiscard]] int WriteBlock(const clHexBlk& block, std::uint16_t n);

protected:
    clHexStream* GetStream() const { return Stream.get(); }
    // Shows report code with the given severity and buttons, the text from
    // the program's string table; answers the button pressed.
    int Ask(int code, ERR_TYPE type, unsigned char opt);

private:
    // Whether the record error code ends the reading of a file that is no
    // hex file.
    bool EndsAsNoHexFile(int code);

    std::uint64_t FileSize = 0;
    std::uint64_t StartPos = 0;
    std::uint32_t RecordCounter = 0;
    std::uint32_t BadRecords = 0;
    bool NotHex = false;
    int OpenError = 0;
    int WriteError = 0;
    std::uint16_t RecordWidth = 16;
    std::uint32_t Owner;
    std::uint16_t QueueSize;
    std::unique_ptr<clHexStream> Stream;
};

class clHexLoader : public clHexIO {
public:
    // gauge may be null; it is set to 0 now and to 100 when the loader goes.
    clHexLoader(clProgressInterface* gauge, std::uint32_t owner);
    ~clHexLoader() override;

    void ShowProgress(int percent, const char* fileName, const clAdrs& address, std::uint64_t position,
                      std::uint64_t size) override;

    // Reads the whole open file into the buffer, inside [first, last]: 1
    // normally, 0 when aborted.
    [[nodiscard]] virtual int Load(clHugeBuffer<unsigned char>& buffer, clAdrs first, clAdrs last);
    // The bytes the last Load stored in the buffer.
    std::uint64_t GetStoredCount() const { return Stored; }
    // Writes [first, last], clamped to the buffer, to the open file: 1, or 0
    // when aborted, refused or failed.
    [[nodiscard]] virtual int Save(clHugeBuffer<unsigned char>& buffer, clAdrs first, clAdrs last);

private:
    clProgressInterface* Gauge;
    int LastPercent = 0;
    std::uint64_t Stored = 0;
};
