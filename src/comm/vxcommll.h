#pragma once

// The abstract protocol behind the communication object, its binding to the
// object that owns it, the operation index with its progress texts, and the
// library's clock.

#include <cstdint>
#include <utility>
#include <vector>

#include "vxexport.h"
#include "vxcommport.h"
#include "vxstatus.h"

class clAdrs;
class clCommSwtch;
class clDataBase;
class clVerInfo;
class clVXComm;
class clVXHugeBufIntr;
template <class T> class clHugeBuffer;
namespace pl {
class Clock;
}

// The communication library's clock: monotonic real time in milliseconds.
VX_EXPORT pl::Clock& CommClock();

// The index of the operation that runs; each has a fixed progress text.
enum SEQ_ID : int {
    seqNone = 0,
    seqInit = 1,
    seqBlnkChk = 2,
    seqErase = 3,
    seqChkSum = 4,
    seqRead = 5,
    seqProgram = 6,
    seqSecure = 7,
    seqVerify = 8,
    seqSync = 9,
    seqFill = 10,
    seqGetStatus = 11,
    seqBoot = 12,
};

// Number of operation indexes.
inline constexpr int seqIdCount = 13;

// The progress text of an operation index; the empty text for an index
// outside the table.
VX_EXPORT const char* GetSeqText(int op) noexcept;

// The text that, while set, replaces every operation's name in progress
// reports (the communication object's global text). Borrowed, null when none.
VX_EXPORT const char* GetCommGlobalText() noexcept;
VX_EXPORT void SetCommGlobalText(const char* text) noexcept;

// A protocol: how the communication object talks to a programmer (or to a
// simulation of one). Every failure is one of the communication exceptions;
// questions for the user go as reports to the library's error manager.
class VX_EXPORT clVXCommLL {
public:
    // On the library's clock.
    explicit clVXCommLL(clDataBase* database) noexcept;
    // On another clock: tests run the time base on a manual clock.
    clVXCommLL(clDataBase* database, pl::Clock& clock) noexcept : DataBase(database), TimeBase(clock) {}
    clVXCommLL(const clVXCommLL&) = delete;
    clVXCommLL& operator=(const clVXCommLL&) = delete;
    // Releases everything the protocol holds, also without a Disconnect.
    virtual ~clVXCommLL();

    // Non-zero when the programmer answered from its boot loader and has been
    // given its firmware; the caller then connects again.
    virtual bool BootLoaderCheck(int port) = 0;
    virtual void GetStatus(VX_STATUS& status) = 0;
    // 0 while waiting for a reply from the programmer.
    virtual int IsMultiTaskEn() = 0;
    // Appends the log records to the file at this full path from now on.
    virtual void InitCommLog(const char* path) = 0;
    // Fills the protocol's defaults of a connection from PortIdx on.
    virtual void GetDefaultPort(VX_COMM_PORT& port) = 0;
    virtual void GetProtocolVer(std::vector<clVerInfo>& list) = 0;
    virtual void GetVXVer(std::vector<clVerInfo>& list) = 0;
    virtual void SetupDevice(std::uint16_t chip) = 0;
    virtual void Connect(VX_COMM_PORT& port) = 0;
    virtual void Disconnect() = 0;
    // Start and end of an operation sequence on the programmer.
    virtual void Prolog() = 0;
    virtual void Epilog() = 0;
    // The device operations over a buffer's command range.
    virtual void BlnkChk(const clVXHugeBufIntr& buf) = 0;
    virtual void SigChk() = 0;
    virtual void Erase(const clVXHugeBufIntr& buf) = 0;
    virtual std::uint16_t ChkSum(const clVXHugeBufIntr& buf) = 0;
    virtual void Read(clVXHugeBufIntr& buf) = 0;
    // Notices that the host changed or filled the command range.
    virtual void Write(const clVXHugeBufIntr& buf) = 0;
    virtual void Fill(const clVXHugeBufIntr& buf, unsigned char value) = 0;
    virtual void WrPrjDescr(const char* text) = 0;
    virtual void PgmFlsh() = 0;
    virtual void PgmDConf() = 0;
    virtual void EraseDConf() = 0;
    virtual std::uint16_t Program(const clVXHugeBufIntr& buf) = 0;
    virtual void Verify(const clVXHugeBufIntr& buf) = 0;
    // Progress of a long operation, named by its SEQ_ID or 0 for the one that
    // runs; 0 back means the user wants to stop.
    virtual int CommProgress(unsigned char percent, const clAdrs& address, int operation);
    // The window that owns the reports the protocol raises.
    virtual std::uint32_t GetPrcssId();
    virtual void WriteSpace(const clAdrs& start, const clAdrs& stop, const clHugeBuffer<unsigned char>& buf,
                            unsigned char p1, unsigned char p2) = 0;
    virtual void ReadSpace(const clAdrs& start, const clAdrs& stop, clHugeBuffer<unsigned char>& buf,
                           unsigned char p1, unsigned char p2) = 0;
    virtual void ExecCmd(unsigned char p1, unsigned char p2, unsigned char* data) = 0;
    // The time base: milliseconds, wrapping from 0x7FFFFFFF to 0. Wait lets
    // the time pass on the same clock.
    virtual std::uint32_t GetClock();
    virtual std::uint32_t GetElapsed(std::uint32_t start);
    virtual void Wait(std::uint32_t ms);
    // The four numbers of a version text "Vh.ll" with an optional alpha (sixth
    // character) and rebuild (eighth character); 0 where the text has none.
    static void ParseVersion(const char* text, std::uint16_t& high, std::uint16_t& low, std::uint16_t& alpha,
                             std::uint16_t& rebuild);
    virtual void SetAddresses(const clVXHugeBufIntr& buf) = 0;
    virtual void SetAutoOpt(int p1, int p2, int p3) = 0;
    // The programmer's clock frequency as text.
    virtual void SetFrequency(const char* text) = 0;

protected:
    clDataBase* DataBase;  // borrowed from the communication object
    pl::Clock& TimeBase;   // borrowed; outlives the protocol
};

// A protocol T bound to the communication object that owns it: its progress
// reports and its questions for the owner window go to the owner. Owner is
// the communication object; tests bind a stand-in with the same three calls.
template <class T, class Owner = clVXComm>
class clConnect : public T {
public:
    // What follows the database goes on to the protocol's constructor (the
    // port driver and the clock of a protocol that takes them).
    template <class... More>
    clConnect(Owner* owner, clCommSwtch* switches, clDataBase* database, More&&... more)
        : T(switches, database, std::forward<More>(more)...), owner(owner)
    {
    }
    ~clConnect() override = default;

    int CommProgress(unsigned char percent, const clAdrs& address, int operation) override
    {
        if (operation == seqNone)
            operation = owner->GetSeqID();
        if (operation == seqNone)
            return 1;  // no operation runs: nobody to tell
        const char* text = GetCommGlobalText();
        return owner->CommProgress(percent, address, text ? text : GetSeqText(operation));
    }

    std::uint32_t GetPrcssId() override { return owner->GetPrcssId(); }

private:
    Owner* owner;  // borrowed
};
