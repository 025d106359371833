// The programmer's protocol: connection and identification of the
// programmer, device set-up, the frame of every operation sequence, and the
// operations that send nothing.

#include <cstring>

#include "cladrs.h"
#include "clerrmngr.h"
#include "clexpt.h"
#include "clverinfo.h"
#include "dbase32.h"
#include "vexabuff.h"
#include "vxcommdll.h"
#include "vxcommer.h"
#include "vxcommex.h"
#include "vxcomml1.h"
#include "vxcomml1ops.h"
#include "vxport.h"
#include "vxstatus.h"

using namespace l1;

namespace {

// The identities the programmer's firmware answers with, and the lowest
// firmware this software works with.
constexpr char idVexa[6] = "VEXA ";
constexpr char idVexaF[6] = "VEXAF";
constexpr std::uint16_t lowestFirmware = 416;

// Where the system information sits in the programmer's memory.
constexpr std::uint32_t sysInfoFirst = 0x7FF6;
constexpr std::uint32_t sysInfoLength = 10;

// The characters XOFF and XON with which the programmer holds back data.
constexpr std::uint8_t flowOff = 0x20;
constexpr std::uint8_t flowOn = 0x10;


// How long the input must stay empty before a sequence starts, and how long
// the programmer may keep sending. A line hands bytes on in bursts: a USB
// adapter collects them for up to 16 ms, a pseudo-terminal when its far side
// gets its turn; the window spans a few such gaps.
constexpr std::uint32_t quietWindow = 50;
constexpr std::uint32_t settleLimit = 10000;

// The only driver slot the protocol uses.
constexpr std::uint32_t slotZero = 0;

bool IsKnownIdentity(const char (&id)[6])
{
    return std::memcmp(id, idVexa, sizeof id) == 0 || std::memcmp(id, idVexaF, sizeof id) == 0;
}

}  // namespace

int clVXCommLL1::Ask(std::uint16_t no, ERR_TYPE type, std::uint8_t buttons)
{
    clVXCommEr report(GetPrcssId(), no, type, buttons);
    return GetCommErrMngr() << report;
}

void clVXCommLL1::GetStatus(VX_STATUS& status) { status.Reset(); }

int clVXCommLL1::IsMultiTaskEn() { return static_cast<int>(MultiTaskEn); }

void clVXCommLL1::InitCommLog(const char* path)
{
    static_cast<void>(CommLog.Close());
    CommLog.clear();
    // A log that does not open as a regular file (a FIFO, a device) stays off.
    CommLogEn = CommLog.Open(path, pl::FileUse::Append) ? 1 : 0;
}

void clVXCommLL1::GetDefaultPort(VX_COMM_PORT& port)
{
    port.PortIdx = 0;
    port.LineCode[0] = 0;
    port.LineCode[1] = 0;
    port.LineCode[2] = 9;
    port.LineCode[3] = 0;
    port.RxQueue = 2048;
    port.TxQueue = 2304;
    port.Reserved2 = 0;
    // A rate that is not in the table leaves 9600.
    std::uint32_t baud = 9600;
    static_cast<void>(GetSimBaud(baud));
    port.BaudRate = baud;
    port.Parity = 256;  // its low byte: no parity
    port.DataBits = 8;
    port.StopBits = 0;
    port.Handshake = 4;
}

void clVXCommLL1::GetProtocolVer(std::vector<clVerInfo>& list)
{
    std::uint16_t v[4];
    ParseVersion("V3.00", v[0], v[1], v[2], v[3]);
    list.emplace_back("VXComm-1", v[0], v[1], v[2], v[3]);
}

void clVXCommLL1::GetVXVer(std::vector<clVerInfo>& list)
{
    try {
        const VX_SYSINFO info = ReadSysInfo();
        std::uint16_t v[4];
        ParseVersion(info.FwVersion, v[0], v[1], v[2], v[3]);
        list.emplace_back(info.IdName, v[0], v[1], v[2], v[3]);
    } catch (...) {
        // A version query never fails: what cannot be read shows as such.
        list.emplace_back("Communication Error", 0, 0, 0, 0);
    }
}

std::uint16_t clVXCommLL1::VersionToNumber(const char* text)
{
    std::uint16_t number = 0;
    std::uint16_t weight = 100;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9')
            continue;
        number = static_cast<std::uint16_t>(number + (*c - '0') * weight);
        weight /= 10;
    }
    return number;
}

VX_SYSINFO clVXCommLL1::ReadSysInfo()
{
    clVXHugeBuffer buf(nullptr, "SysInfo");
    if (!buf.SetParams(sysInfoLength, clAdrs(sysInfoFirst)))
        VX_THROW(clXAlloc());
    buf.SetSpaceId(1);
    buf.SetCmdAddresses(clAdrs(sysInfoFirst), clAdrs(sysInfoFirst + sysInfoLength - 1));
    VX_SYSINFO info;
    ReadSysInfoBlock(buf);
    unsigned char bytes[sysInfoLength];
    buf.GetCode(clAdrs(sysInfoFirst), clAdrs(sysInfoFirst + sysInfoLength - 1), bytes);
    std::memcpy(info.IdName, bytes, 5);
    std::memcpy(info.FwVersion, bytes + 5, 5);
    info.FwNumber = VersionToNumber(info.FwVersion);
    return info;
}

void clVXCommLL1::ReadSysInfoBlock(clVXHugeBufIntr& buf)
{
    // On failure the id and the mode stay: the next prolog resets both.
    PushSeqID(sidSysInfo);
    CmdSetMode(modeSysInfo);
    Read(buf);
    CmdSetMode(modeNormal);
    PopSeqID();
}

void clVXCommLL1::SetupDevice(std::uint16_t chip)
{
    const clDBChip device = DataBase->GetChip(chip);
    const clDBAdptr adapter = DataBase->GetAdptr(device.GetAdptrNo());
    ChipCode = chip;
    VndrNo = device.GetVndrNo();
    AdptrId = adapter.GetID();
    AlgId = device.GetAlgID();
    DeviceId = device.GetDeviceID();
    EraseTime = device.GetEraseTime();
    PgmTime = device.GetPgmTime();
    VerSupp = device.GetVerSupp();
    PgmPulse = device.GetPgmPulse();
    for (std::uint16_t i = 0; i < device.GetBufCount(); ++i) {
        const clDBBuf area = DataBase->GetBuf(device.GetBufNo(i));
        switch (area.GetSpace()) {
        case 1:
            DataStart = clAdrs(area.GetStartAdrs());
            DataStop = clAdrs(area.GetStopAdrs());
            break;
        case 3:
            CnfgEraseVal = area.GetEraseVal();
            break;
        case 4:
            Spc4Start = clAdrs(area.GetStartAdrs());
            Spc4Stop = clAdrs(area.GetStopAdrs());
            break;
        case 6:
            Spc6Start = clAdrs(area.GetStartAdrs());
            Spc6Stop = clAdrs(area.GetStopAdrs());
            break;
        default:
            break;
        }
    }
    FastPgmEn = 0;
}

void clVXCommLL1::SaveLine(const VX_COMM_PORT& port)
{
    SavedLine.Port = port.Port;
    SavedLine.PortKind = port.PortKind;
    SavedLine.BaudRate = port.BaudRate;
    SavedLine.Parity = port.Parity;
    SavedLine.DataBits = port.DataBits;
    SavedLine.StopBits = port.StopBits;
    SavedLine.Handshake = port.Handshake;
}

void clVXCommLL1::OpenPort(const VX_COMM_PORT& port)
{
    const auto slot = static_cast<std::uint32_t>(PortSlot);
    const std::uint16_t* code = port.LineCode;
    if (Driver.PortOpen(slot, port.PortIdx, VXLineCode(code, 4), port.RxQueue, port.TxQueue) != portOk)
        VX_THROW(clVXCommExpt());
    if (Driver.PortSetLine(slot, port.BaudRate, static_cast<std::uint8_t>(port.Parity),
                           static_cast<std::uint8_t>(port.DataBits), static_cast<std::uint8_t>(port.StopBits),
                           port.Handshake) != portOk)
        VX_THROW(clVXCommExpt());
    // The line the port runs at from now on: the reads of the identification
    // below may switch the speed and put it back from here.
    SaveLine(port);
    if (Driver.PortSetFlowChars(slot, flowOff, flowOn) == portFailed)
        VX_THROW(clVXCommExpt());
    if (Driver.PortPurgeInput(slot) == portFailed || Driver.PortPurgeOutput(slot) == portFailed)
        VX_THROW(clVXCommExpt());
}

void clVXCommLL1::Connect(VX_COMM_PORT& port)
{
    // The log header names the port asked for.
    const VX_SAVED_LINE before = SavedLine;
    SavedLine.Port = port.Port;
    SavedLine.PortKind = port.PortKind;
    WriteLogRec(logHeader, 0, nullptr);
    SavedLine = before;
    FastPgmEn = 0;

    if (port.PortKind != 1)
        VX_THROW(clVXCommExpt());
    PortSlot = -1;
    if (Driver.PortIsFree(slotZero) != 1)
        VX_THROW(clVXCommExpt());
    PortSlot = static_cast<std::int32_t>(slotZero);

    OpenPort(port);
    bool loaded = BootLoaderCheck(port.Port);
    if (!loaded && !Begins()) {
        if (!RecoverBootMonitor(port.Port))
            VX_THROW(clVXCommExpt());  // nothing answers, at either speed
        loaded = true;
    }
    if (loaded) {
        // The firmware is in: the download closed the port (and the log,
        // which stays closed). One download per connection: a programmer
        // that answers from its boot monitor again is not given another.
        OpenPort(port);
        if (IsBootMonitor())
            VX_THROW(clVXCommExpt());
        CmdBegin();
    }

    const VX_SYSINFO info = ReadSysInfo();
    if (info.FwNumber < lowestFirmware) {
        static_cast<void>(Ask(ceFirmwareOld, errError, optAbort));
        VX_THROW(clVXCommExpt());
    }
    if (!IsKnownIdentity(info.IdName))
        VX_THROW(clVXCommExpt());

    FastPgmSize = std::memcmp(info.IdName, idVexa, sizeof idVexa) == 0 ? 1 : CmdGetFeature();
    CmdSetMode(FastPgmSize > 0 && !IsNoFb() ? modeFeedbackOn : modeFeedbackOff);

    SaveLine(port);
    ClearPgmMode();
}

bool clVXCommLL1::Begins()
{
    try {
        CmdBegin();
        return true;
    } catch (const clExcptType<clVXCommExpt>&) {
        return false;
    }
}

void clVXCommLL1::Disconnect()
{
    if (CommLogEn)
        static_cast<void>(CommLog.Close());
    CommLogEn = 0;
    if (PortSlot < 0)
        return;
    const auto slot = static_cast<std::uint32_t>(PortSlot);
    if (Driver.PortIsFree(slot) == 0) {
        static_cast<void>(Driver.PortPurgeInput(slot));
        static_cast<void>(Driver.PortPurgeOutput(slot));
    }
    static_cast<void>(Driver.PortClose(slot));
}

void clVXCommLL1::WaitQuiet()
{
    // A late byte of an earlier exchange, or the rest of a block whose read
    // was stopped, is dropped here, not taken for the next answer: the
    // input must stay empty for a few byte times.
    const auto slot = static_cast<std::uint32_t>(PortSlot);
    const std::uint32_t t0 = GetClock();
    for (;;) {
        SettleInput();
        static_cast<void>(Driver.PortWait(slot, quietWindow));
        if (Driver.PortInEmpty(slot) != 0)
            return;
        if (GetElapsed(t0) > settleLimit)
            VX_THROW(clVXCommExpt());
    }
}

void clVXCommLL1::Prolog()
{
    PushSeqID(sidProlog);
    SeqIDStack.clear();  // what failed operations left is dropped
    DevFail = 0;
    PushProgressOff();
    RestoreLine();
    if (Driver.PortPurgeInput(static_cast<std::uint32_t>(PortSlot)) == portFailed)
        VX_THROW(clVXCommExpt());
    WaitQuiet();
    CmdBegin();
    CheckIdentity();
    CheckAdapter();
    ProgressFlgStack.clear();
    CmdSetMode(modeNormal);
    ClearPgmMode();
    PopSeqID();
}

int clVXCommLL1::CheckIdentity()
{
    PushSeqID(sidIdentity);
    const VX_SYSINFO info = ReadSysInfo();
    if (!IsKnownIdentity(info.IdName))
        VX_THROW(clVXCommExpt());
    if (info.FwNumber < VerSupp) {
        DevFail = 1;
        VX_THROW(clVXTargetErr());
    }
    PopSeqID();
    return 1;
}

void clVXCommLL1::CheckAdapter()
{
    if (IsIgnoreAdp())
        return;
    PushSeqID(sidAdapter);
    if (CmdGetAdapter() != AdptrId) {
        DevFail = 1;
        VX_THROW(clVXTargetErr());
    }
    PopSeqID();
}

void clVXCommLL1::Epilog()
{
    PushProgressOff();
    RestoreLine();
    ClearPgmMode();
    ReportLogFailure();
    if (!DevFail)
        return;
    const VX_PGM_STATUS status = CmdGetStatus();
    switch (CurSeqID.GetValue()) {
    case sidBlnkChk:
        static_cast<void>(Ask(ceNotBlank, errNote, optAbort));
        break;
    case sidSigChk:
        static_cast<void>(Ask(ceSignature, errError, optAbort));
        break;
    case sidErase:
        static_cast<void>(Ask(ceErase, errError, optAbort));
        break;
    case sidPgmData:
    case sidPgmConfig:
    case sidFastPgm:
    case sidPgmSpace6: {
        clVXCommPgmErr report(GetPrcssId(), status.Address, Page);
        static_cast<void>(GetCommErrMngr() << report);
        break;
    }
    case sidPgmLock:
        static_cast<void>(Ask(ceSecurity, errError, optAbort));
        break;
    case sidIdentity:
        static_cast<void>(Ask(ceFirmwareDevice, errError, optAbort));
        break;
    case sidAdapter:
        static_cast<void>(Ask(ceWrongAdapter, errError, optAbort));
        break;
    default:  // verify has told every difference itself
        break;
    }
    PopSeqID();
}

void clVXCommLL1::Write(const clVXHugeBufIntr& buf)
{
    if (buf.GetSpaceId() == 1)
        FastPgmEn = 0;
}

void clVXCommLL1::Fill(const clVXHugeBufIntr& buf, unsigned char) { Write(buf); }

void clVXCommLL1::WrPrjDescr(const char*) {}
void clVXCommLL1::PgmFlsh() {}
void clVXCommLL1::PgmDConf() {}
void clVXCommLL1::EraseDConf() {}
void clVXCommLL1::WriteSpace(const clAdrs&, const clAdrs&, const clHugeBuffer<unsigned char>&, unsigned char,
                             unsigned char)
{
}
void clVXCommLL1::ReadSpace(const clAdrs&, const clAdrs&, clHugeBuffer<unsigned char>&, unsigned char,
                            unsigned char)
{
}
void clVXCommLL1::ExecCmd(unsigned char, unsigned char, unsigned char*) {}
void clVXCommLL1::SetAddresses(const clVXHugeBufIntr&) {}
void clVXCommLL1::SetAutoOpt(int, int, int) {}
void clVXCommLL1::SetFrequency(const char*) {}
