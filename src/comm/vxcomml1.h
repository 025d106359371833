#pragma once

// The programmer's protocol: drives the real programmer over a COM port
// through the serial-port driver. One object per connection; the module keeps
// a pointer to it (CurCommLL1) for the firmware download's progress callback.
//
// The object's members fall into groups, each in source files of its own:
// connection, device set-up and the operations; progress, sequence ids, the
// block splitter and the switch queries (vxcomml1seq.cpp); the packet
// transport (vxcomml1tp.cpp); the programmer's commands (vxcomml1cmd.cpp);
// the communication log (vxcomml1log.cpp); the boot-loader check and the
// firmware download (vxcomml1boot.cpp).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "clbasicerr.h"
#include "cladrs.h"
#include "platform/file_stream.h"
#include "vxcommll.h"

class VXPortDriver;
class clVXHugeBuffer;
namespace pl {
class Clock;
}

// A level-1 sequence id: which step of the protocol runs.
class VX_EXPORT clSeqID {
public:
    explicit clSeqID(int id = 0) : Value(id) {}
    virtual ~clSeqID() = default;
    int GetValue() const { return Value; }
    void SetValue(int id) { Value = id; }
    bool operator==(const clSeqID& other) const { return Value == other.Value; }

private:
    std::int32_t Value;
};

// The saved sequence ids, last in first out.
using clVXSeqIDLL1 = std::vector<clSeqID>;

// Progress reporting on (1) or off (0).
class VX_EXPORT clProgressFlg {
public:
    explicit clProgressFlg(int on = 0) : Value(on) {}
    virtual ~clProgressFlg() = default;
    int GetValue() const { return Value; }
    void SetValue(int on) { Value = on; }
    bool operator==(const clProgressFlg& other) const { return Value == other.Value; }

private:
    std::int32_t Value;
};

// The saved progress flags, last in first out.
using clProgressFlgList = std::vector<clProgressFlg>;

// One entry of the baud table; entries are equal when their ids are.
class VX_EXPORT clBasicBaud {
public:
    clBasicBaud(std::uint32_t id, std::uint32_t baud) : Id(id), Baud(baud) {}
    std::uint32_t GetId() const { return Id; }
    std::uint32_t GetBaud() const { return Baud; }
    bool operator==(const clBasicBaud& other) const { return Id == other.Id; }

private:
    std::uint32_t Id;
    std::uint32_t Baud;
};

// The rates a switch may name.
class VX_EXPORT clBaudCollection {
public:
    virtual ~clBaudCollection() = default;
    // The 12 rates from 110 to 115200, each with its rate as id.
    void Init();
    // 1 and baud := the rate of the first entry with that id; else 0 and
    // baud as it was.
    int FindBaud(std::uint32_t id, std::uint32_t& baud) const;

private:
    std::vector<clBasicBaud> Entries;
};

// The level-1 sequence ids.
enum : int {
    sidNone = 0,
    sidSysInfo = 1,
    sidFastPgmRead = 2,
    sidProlog = 3,
    sidBlnkChk = 5,
    sidSigChk = 6,
    sidErase = 8,
    sidChkSum = 9,
    sidReadData = 10,
    sidPgmData = 11,
    sidPgmLock = 12,
    sidVerify = 13,
    sidPgmConfig = 14,
    sidReadConfig = 16,
    sidReadSpace4 = 17,
    sidIdentity = 18,
    sidAdapter = 19,
    sidFastPgm = 20,
    sidBootCheck = 23,
    sidReadSpace6 = 24,
    sidPgmSpace6 = 25,
};

// A command packet or a reply: the bytes to send, or the bytes expected and
// where they are stored.
struct VX_PACKET {
    std::uint16_t Count = 0;
    std::uint8_t Bytes[16] = {};
};

// The programmer's identity and firmware version, each text ended by a 0.
struct VX_SYSINFO {
    char IdName[6] = {};
    char FwVersion[6] = {};
    std::uint16_t FwNumber = 0;
};

// The answer of command 0x04: a status byte and the address of a
// programming error.
struct VX_PGM_STATUS {
    std::int32_t Status = 0;
    std::uint16_t Address = 0;
};

// The parameters of command 0x0E.
struct VX_CMD0E {
    std::uint8_t A = 0;
    std::uint16_t W = 0;
    std::uint8_t B = 0;
};

// The line settings of the connection, kept from its end; Port stays -1
// until a connection has been made.
struct VX_SAVED_LINE {
    std::int32_t Port = -1;
    std::int32_t PortKind = 0;
    std::uint32_t BaudRate = 9600;
    std::uint16_t Parity = 0;
    std::uint16_t DataBits = 8;
    std::uint16_t StopBits = 0;
    std::uint16_t Handshake = 4;
};

// The record types of the communication log.
enum : int {
    logNone = 0,
    logHeader = 1,
    logPacket = 2,
    logDataOut = 3,
    logReply = 4,
    logDataIn = 5,
    logResult = 6,
    logMark = 7,
    logBusy = 8,
};

// What the programmer answers for a result: done, the device failed, or
// the acknowledge of a command without data; 'P' marks it as busy.
inline constexpr std::uint8_t resDone = 0x30;
inline constexpr std::uint8_t resFailed = 0x40;
inline constexpr std::uint8_t resAck = 0x55;
inline constexpr std::uint8_t resBusy = 0x50;

// The boot library's entry point and the progress callback it is given.
using BootProgressFn = void (*)(double percent);
using ComInitFn = int (*)(int port, BootProgressFn progress);

class VX_EXPORT clVXCommLL1 : public clVXCommLL {
public:
    // On the library's serial-port driver and clock.
    clVXCommLL1(clCommSwtch* switches, clDataBase* database);
    // On another driver and clock (the driver should run on the same clock).
    clVXCommLL1(clCommSwtch* switches, clDataBase* database, VXPortDriver& driver, pl::Clock& clock);
    ~clVXCommLL1() override;

    bool BootLoaderCheck(int port) override;
    void GetStatus(VX_STATUS& status) override;
    int IsMultiTaskEn() override;
    void InitCommLog(const char* path) override;
    void GetDefaultPort(VX_COMM_PORT& port) override;
    void GetProtocolVer(std::vector<clVerInfo>& list) override;
    void GetVXVer(std::vector<clVerInfo>& list) override;
    void SetupDevice(std::uint16_t chip) override;
    void Connect(VX_COMM_PORT& port) override;
    void Disconnect() override;
    void Prolog() override;
    void Epilog() override;
    void BlnkChk(const clVXHugeBufIntr& buf) override;
    void SigChk() override;
    void Erase(const clVXHugeBufIntr& buf) override;
    std::uint16_t ChkSum(const clVXHugeBufIntr& buf) override;
    void Read(clVXHugeBufIntr& buf) override;
    void Write(const clVXHugeBufIntr& buf) override;
    void Fill(const clVXHugeBufIntr& buf, unsigned char value) override;
    void WrPrjDescr(const char* text) override;
    void PgmFlsh() override;
    void PgmDConf() override;
    void EraseDConf() override;
    std::uint16_t Program(const clVXHugeBufIntr& buf) override;
    void Verify(const clVXHugeBufIntr& buf) override;
    void WriteSpace(const clAdrs& start, const clAdrs& stop, const clHugeBuffer<unsigned char>& buf,
                    unsigned char p1, unsigned char p2) override;
    void ReadSpace(const clAdrs& start, const clAdrs& stop, clHugeBuffer<unsigned char>& buf, unsigned char p1,
                   unsigned char p2) override;
    void ExecCmd(unsigned char p1, unsigned char p2, unsigned char* data) override;
    void SetAddresses(const clVXHugeBufIntr& buf) override;
    void SetAutoOpt(int p1, int p2, int p3) override;
    void SetFrequency(const char* text) override;

    // --- connection and device set-up -------------------------------------
    VX_SYSINFO ReadSysInfo();
    void ReadSysInfoBlock(clVXHugeBufIntr& buf);
    static std::uint16_t VersionToNumber(const char* text);
    int CheckIdentity();
    void CheckAdapter();
    void ClearPgmMode() { PgmModeEn = 0; }

    // --- reading, programming, verify ---------------------------------------
    void BlnkChkRange(const clVXHugeBufIntr& buf);
    void BlnkChkBytes(const clVXHugeBufIntr& buf);
    std::uint16_t ChkSumData(const clVXHugeBufIntr& buf);
    std::uint16_t ChkSumRead(const clVXHugeBufIntr& buf);
    void ReadFastPgmBlock(clVXHugeBufIntr& buf);
    std::uint16_t ProgramData(const clVXHugeBufIntr& buf);
    std::uint16_t ProgramSpace(const clVXHugeBufIntr& buf);
    std::uint16_t ProgramLockBits(const clVXHugeBufIntr& buf);
    std::uint16_t ProgramEncTable(const clVXHugeBufIntr& buf);
    void ValidateFastPgm(const clVXHugeBufIntr& buf);
    void SetPgmMode();

    // --- progress and sequence tracking -------------------------------------
    void PushSeqID(int id);
    void PopSeqID();
    int GetSeqID() const { return CurSeqID.GetValue(); }
    void PushProgressOn(std::uint32_t start);
    void PushProgressOn();
    void PushProgressOff();
    void PopProgress();
    void SetProgressPhase(double share);
    // Non-zero to go on, 0 when the user stopped a programming step; a stop
    // in any other step throws clXAbort.
    [[nodiscard]] int ReportProgress(double percent, const clAdrs& address);
    double GetOverall() const { return Overall; }
    void SplitInit(const clAdrs& start, const clAdrs& stop);
    // 1 and the next block of at most n bytes that does not cross a 64 KB
    // page; 0 when the range is used up. A length of 0 is refused (clXRange).
    [[nodiscard]] int SplitNext(clAdrs& blockStart, clAdrs& blockStop, std::uint32_t n);
    int GetReadBaud(std::uint32_t& baud) const;
    int GetSimBaud(std::uint32_t& baud) const;
    int GetFpgm(std::int32_t& value) const;
    int GetVpp(std::int32_t& value) const;
    int IsNoFb() const;
    int IsQuickPulse() const;
    int IsNoFst() const;
    int IsNoVfy() const;
    int IsIgnoreAdp() const;
    int IsDelaySmallBuf() const;

    // --- packet transport -----------------------------------------------------
    void SendPacket(const VX_PACKET& packet, std::uint32_t timeout);
    void DrainOutput(std::uint32_t ms);
    std::uint32_t CheckTimeout(std::uint32_t timeout, std::uint32_t t0);
    void ReceiveReply(VX_PACKET& reply, std::uint32_t timeout, const clAdrs& address, std::uint32_t count);
    // The result byte after any busy marks; a busy mark is never taken for
    // the result. restartAtFull lets the wait start over once, at the first
    // busy mark that comes when the overall progress stands at 100 %.
    void WaitResult(VX_PACKET& reply, std::uint32_t timeout, const clAdrs& address, std::uint32_t count,
                    bool restartAtFull = false);
    // 1, or 0 when a progress report asked to stop (the transfer still ends).
    [[nodiscard]] int SendData(const VX_PACKET& packet, std::uint32_t packetTimeout, const clAdrs& start,
                               const clAdrs& stop, const clHugeBuffer<unsigned char>& buf, std::uint32_t timeout);
    void ReceiveData(const clAdrs& start, const clAdrs& stop, clHugeBuffer<unsigned char>& buf,
                     std::uint32_t timeout);
    void CheckLineErrors();
    void RestoreLine();
    void SetFlowLine();
    void SetLineSpeed(std::uint32_t baud);
    // Discards input until none has come for a poll step, for at most 10 s;
    // clVXCommExpt when the programmer keeps sending. Output is left alone.
    void SettleInput();

    // --- the programmer's commands ------------------------------------------
    void CmdSetAlg();
    void Cmd02();
    void CmdBegin();
    VX_PGM_STATUS CmdGetStatus();
    std::uint8_t CmdGetAdapter();
    void CmdReadBlock(const clAdrs& start, const clAdrs& stop, clHugeBuffer<unsigned char>& buf);
    void CmdBlnkChk(const clAdrs& start, const clAdrs& stop, std::uint8_t code);
    std::uint16_t CmdChkSum(const clAdrs& start, const clAdrs& stop);
    std::uint32_t CmdChkSum32(const clAdrs& start, const clAdrs& stop);
    void CmdRead(const clAdrs& start, const clAdrs& stop, clHugeBuffer<unsigned char>& buf, std::uint8_t code);
    void CmdPgm(const clAdrs& start, const clAdrs& stop, const clHugeBuffer<unsigned char>& buf, std::uint8_t code);
    void CmdPgmLock(const clVXHugeBufIntr& buf);
    void CmdPgmEnc(const clVXHugeBufIntr& buf);
    void Cmd0C();
    void CmdSetPage(std::uint16_t page);
    void Cmd0E(const VX_CMD0E& params, std::uint8_t c);
    std::array<std::uint8_t, 3> Cmd0F();
    void Cmd11(std::uint16_t value);
    std::uint32_t Cmd12();
    void CmdSetMode(std::uint8_t value);
    void CmdErase(const clAdrs& start, const clAdrs& stop, std::uint8_t code);
    void CmdFastPgm(const clAdrs& start, const clAdrs& stop);
    std::uint8_t CmdGetFeature();

    // --- communication log ----------------------------------------------------
    // A record of the type with count bytes of data (see logHeader ...). A
    // write that fails closes the log and switches it off; the operation goes
    // on.
    void WriteLogRec(int type, std::uint32_t count, const std::uint8_t* data);
    // Once after a log write failed: tells the user (error 11, a note) that
    // the log was switched off. For the end of an operation.
    void ReportLogFailure();

    // --- boot-loader check and firmware download ----------------------------
    // Closes the port and has the boot library download the firmware to
    // the programmer on COM port; clVXCommExpt when the library cannot be
    // loaded, has no com_init or answers anything but 1.
    void RunBootLoader(int port);
    // The probe on the line as it is.
    bool ProbeBootMonitor();
    // Asks the boot monitor for the connection's speed (9600 baud); true
    // when it agrees.
    bool AskMonitorBack();
    // The probe alone, on the connection's line: true when the boot monitor
    // answers it.
    bool IsBootMonitor();
    // For a connection at 9600 baud that found nothing: looks once for a
    // boot monitor at the download speed, where a download cut short can
    // leave it, asks it back to the connection's speed and runs the
    // download. False when no monitor answers there (the line is the
    // connection's again); a monitor that cannot be brought back is
    // reported (switch the programmer off and on) and clVXCommExpt thrown.
    bool RecoverBootMonitor(int port);
    // The boot library to load: by default libvxboot32.so beside this
    // library (DefaultBootLibrary), else wherever the loader finds it.
    void SetBootLibrary(std::string path) { BootLibraryPath = std::move(path); }
    // libvxboot32.so in the folder of this library; the bare name when the
    // folder is not known.
    static std::string DefaultBootLibrary();

protected:
    VXPortDriver& Driver;  // borrowed; runs on the protocol's clock

    std::uint16_t ChipCode = 0;
    std::uint16_t VndrNo = 0;
    std::uint8_t CnfgEraseVal = 0xFF;
    std::uint16_t AdptrId = 0;
    std::uint16_t AlgId = 0;
    std::uint16_t DeviceId = 0;
    std::uint32_t EraseTime = 0;
    std::uint32_t PgmTime = 0;
    std::uint16_t VerSupp = 0;
    std::uint16_t PgmPulse = 0;
    clAdrs DataStart, DataStop;
    clAdrs Spc4Start, Spc4Stop;
    clAdrs Spc6Start, Spc6Stop;
    std::uint32_t FastPgmEn = 0;
    clCommSwtch* CommSwtch;  // borrowed from the communication object
    std::int32_t PortSlot = -1;
    VX_SAVED_LINE SavedLine;
    clSeqID CurSeqID;
    clVXSeqIDLL1 SeqIDStack;
    clProgressFlg CurProgressFlg;
    clProgressFlgList ProgressFlgStack;
    double Overall = 0.0;
    double PhaseOffset = 0.0;
    double PhaseScale = 100.0;
    std::uint32_t SplitBlkEn = 0;
    clAdrs SplitCur, SplitStop;
    std::uint32_t CommLogEn = 0;
    pl::OutFile CommLog;
    std::uint32_t DevFail = 0;
    clAdrs LastPgmStart, LastPgmStop;
    std::uint32_t MultiTaskEn = 1;
    std::uint16_t LogBusyCnt = 0;
    std::uint16_t Page = 0;
    std::uint16_t ProgressSeqID = 0;
    std::uint32_t PgmModeEn = 0;
    std::uint8_t FastPgmSize = 0;

private:
    // A progress report whose stop answer the caller does not act on.
    void Progress(double percent, const clAdrs& address) { static_cast<void>(ReportProgress(percent, address)); }
    // The common frame of the short commands: the packet, the drain, and
    // for an answered command its reply (fixed) or acknowledge.
    void ShortCommand(const VX_PACKET& packet);
    void FixedReply(const VX_PACKET& packet, VX_PACKET& reply, std::uint16_t count);
    void Acknowledged(const VX_PACKET& packet);
    // The packet of a range command: code, first and last address, 0x55.
    static VX_PACKET RangePacket(std::uint8_t code, const clAdrs& start, const clAdrs& stop);
    // Raises the failure of a result byte other than '0'.
    void ResultFailed(std::uint8_t result, bool targetFail);
    // The valued switches.
    bool SwitchLong(const char* id, std::int32_t& value) const;
    bool SwitchGiven(const char* id) const;

    bool LogFailed = false;
    std::string BootLibraryPath;

    // The operations' own helpers follow here.
    // A report of the library's table; the button the user chose.
    int Ask(std::uint16_t no, ERR_TYPE type, std::uint8_t buttons);
    // Whether the user lets an erase go on past this question.
    bool Agrees(std::uint16_t question);
    void SaveLine(const VX_COMM_PORT& port);
    // Drops input until none has come for some byte times (at most 10 s;
    // clVXCommExpt when the programmer keeps sending).
    void WaitQuiet();
    // The firmware's first command (0x03); false when nothing answers it
    // as the firmware does.
    bool Begins();
    // Opens and sets up the port of the connection (driver slot PortSlot).
    void OpenPort(const VX_COMM_PORT& port);
    // The read command and the sequence id of a space; false for a space
    // that cannot be read.
    static bool ReadCommand(std::uint32_t space, std::uint8_t& code, int& sid);
    // At most `most` bytes, a multiple of the buffer's block alignment;
    // clXRange when the alignment leaves none.
    std::uint32_t BlockLength(std::uint32_t most, const clVXHugeBufIntr& buf);
    // The progress share of a block of the whole, and the commands that
    // start a block: the algorithm and the block's page.
    void BlockPhase(const clAdrs& first, const clAdrs& last, std::uint32_t whole);
    void BlockStart(const clAdrs& first);
    // True when the "RDBAUD:" switch asks for the read speed.
    bool FastRead() const;
    // Both sides to the read speed, and back to the connection's.
    void ReadSpeedUp();
    void ReadSpeedDown();
    // Both sides back to the connection's speed after a failure anywhere
    // from the switch to the read speed on, as far as the line lets them.
    void ReadSpeedBack() noexcept;
    void EraseBlocks(const clAdrs& first, const clAdrs& last, std::uint32_t block, std::uint8_t mode,
                     std::uint8_t code, std::uint32_t whole);
    void EraseBlocks128(const clVXHugeBufIntr& buf);
    void EraseSectors(const clVXHugeBufIntr& buf);
    // The programming pulse ("FPGM:" or the device's) and the options sent
    // before each programmed block.
    std::uint16_t PulseValue() const;
    void SendPulse(std::uint16_t pulse);
    void SendVpp();
    void SendPgmOptions(std::uint16_t pulse, const clAdrs& first);
    // The programmer's image bytes at..at + n - 1 equal the buffer's from `from`.
    bool ImageMatches(const clVXHugeBufIntr& buf, std::uint32_t at, const clAdrs& from, std::uint32_t n);
    // One verify block; false when it differs (and the user went on).
    bool VerifySector(const clVXHugeBufIntr& buf, const clAdrs& a, const clAdrs& b);
    bool VerifyBytes(const clVXHugeBufIntr& buf, clHugeBuffer<unsigned char>& device, const clAdrs& a,
                     const clAdrs& b);
};

// The one hardware protocol object, for the download's progress callback;
// null when there is none.
VX_EXPORT clVXCommLL1* GetCurCommLL1() noexcept;

// The progress callback of the firmware download: the percentage sent goes
// to the protocol's progress report; never throws, and a stop is ignored.
VX_EXPORT void BootProgress(double percent) noexcept;
