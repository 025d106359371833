#include "vxcomm.h"

#include <unistd.h>

#include <charconv>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "cladrs.h"
#include "clerrmngr.h"
#include "clverinfo.h"
#include "platform/ascii.h"
#include "platform/regular_file.h"
#include "vxassert.h"
#include "vxbufint.h"
#include "vxcommdll.h"
#include "vxcommer.h"
#include "vxcommex.h"
#include "vxcommll.h"

namespace {

// Once the host has set a frequency, every new connection is told it.
bool FreqSet = false;

// Number texts are read and written in the C locale whatever the process
// locale says: Qt takes the user's locale, whose decimal comma would turn
// "11.0592M" into 11 MHz.

// The number at the start of the text as strtod reads it in the C locale:
// leading white space, a sign, decimal digits or "0X" hexadecimal ones with
// their exponent, INF and NAN; 0 when the text starts with no number.
double ReadNumber(std::string_view text)
{
    std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string_view::npos)
        return 0;
    const bool negative = text[at] == '-';
    if (text[at] == '+' || text[at] == '-')
        ++at;
    // One sign only: from_chars would take a second minus.
    if (at == text.size() || text[at] == '-')
        return 0;
    auto format = std::chars_format::general;
    if (text.size() - at > 2 && text[at] == '0' && (text[at + 1] == 'X' || text[at + 1] == 'x') &&
        (std::isxdigit(static_cast<unsigned char>(text[at + 2])) || text[at + 2] == '.')) {
        format = std::chars_format::hex;
        at += 2;
    }
    // Wider than a double, so that a value beyond its range still becomes
    // the infinity or 0 that strtod answers.
    long double value = 0;
    if (std::from_chars(text.data() + at, text.data() + text.size(), value, format).ec != std::errc{})
        return 0;
    return static_cast<double>(negative ? -value : value);
}

float ParseFrequency(const std::string& upper)
{
    const float v = static_cast<float>(ReadNumber(upper));
    if (v == 0)
        return 0;
    if (upper.find('M') != std::string::npos)
        return v * 1000000.0f;
    if (upper.find('K') != std::string::npos)
        return v * 1000.0f;
    return v;
}

// The frequency as "%f" writes it: six decimals, no exponent.
std::string FormatFrequency(float frequency)
{
    char text[64];
    const auto res = std::to_chars(text, text + sizeof text, frequency, std::chars_format::fixed, 6);
    return std::string(text, res.ptr);
}

}  // namespace

clVXComm::clVXComm(int argc, char** argv, clDataBase& database)
    : Swtch(argc, argv), DataBase(&database), Factory(CreateProtocol)
{
    // The default file wins over a named one.
    const char* path = nullptr;
    if (Swtch.IsSwtchExist(clSwtchId(swCommLog)))
        InitCommLog(nullptr);
    else if (Swtch.SwtchEquStr(clSwtchId(swCommLogPth), path))
        InitCommLog(path);
}

clVXComm::~clVXComm()
{
    clVXComm::Disconnect(0);
    Chip = 0;
}

void clVXComm::InitCommLog(const char* path)
{
    LogEn = 0;
    try {
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(path ? path : "vxcomm.log", ec);
        if (ec || full.empty())
            return;
        // Every run starts with an empty log; each connection appends to it.
        // Only a regular file is taken, and without waiting: a FIFO or a
        // device leaves the log off.
        const int file = pl::OpenRegularFile(full.c_str(), pl::FileUse::Empty);
        if (file < 0)
            return;
        ::close(file);
        LogPath = full.string();
        LogEn = 1;
    } catch (const std::bad_alloc&) {
        VX_THROW(clXAlloc());
    }
}

int clVXComm::IsForceDemo() { return Swtch.IsSwtchExist(clSwtchId(swForceDemo)) ? 1 : 0; }

int clVXComm::GetProtocol() const { return CommEn ? CommPort.Protocol : -2; }

void clVXComm::SetProtocolFactory(clProtocolFactory factory) { Factory = std::move(factory); }

std::unique_ptr<clVXCommLL> clVXComm::MakeProtocol(int protocol)
{
    std::unique_ptr<clVXCommLL> proto;
    try {
        proto = Factory(protocol, this, &Swtch, DataBase);
    } catch (const std::bad_alloc&) {
        VX_THROW(clXAlloc());
    }
    if (!proto)
        VX_THROW(clVXConnectExpt());
    return proto;
}

void clVXComm::ConnectStep(int protocol)
{
    if (LogEn)
        CommLL->InitCommLog(LogPath.c_str());
    SeqID = seqBoot;
    CommLL->Connect(CommPort);
    SeqID = seqNone;
    CommEn = 1;
    CommPort.Protocol = protocol;
    if (Chip != 0)
        CommLL->SetupDevice(Chip);
}

void clVXComm::DropProtocol() noexcept
{
    CommLL.reset();
    CommEn = 0;
}

int clVXComm::Report(unsigned no, ERR_TYPE type, std::uint8_t buttons)
{
    clVXCommEr report(static_cast<std::uint32_t>(GetPrcssId()), static_cast<std::uint16_t>(no), type, buttons);
    return GetCommErrMngr() << report;
}

int clVXComm::ChooseProtocol(int requested)
{
    if (IsForceDemo())
        return -1;
    return requested == 0 ? 1 : requested;
}

void clVXComm::IntrConnect(const VX_PORT_CFG& request)
{
    if (CommEn)
        Disconnect(CommPort.Port == request.Port ? 1 : 0);
    if (request.Port == -1 && request.Protocol != -1)
        VX_THROW(clVXConnectExpt());
    for (int p = ChooseProtocol(request.Protocol);; ++p) {
        std::unique_ptr<clVXCommLL> proto = MakeProtocol(p);
        if (FreqSet)
            proto->SetFrequency(FormatFrequency(Frequency).c_str());
        VX_COMM_PORT port;
        proto->GetDefaultPort(port);
        port.Port = request.Port;
        port.PortKind = request.PortKind;
        if (port.LineCode[2] == 9)
            port.PortIdx = static_cast<std::uint32_t>(request.Port) - 1u;  // wraps as a 32-bit count
        port.Protocol = request.Protocol;
        CommPort = port;
        CommLL = std::move(proto);
        // Whatever goes wrong here counts as a failed connection; the next
        // protocol id is tried, and there is none after the programmer's.
        try {
            ConnectStep(p);
            return;
        } catch (...) {
            DropProtocol();
            if (p != -1)
                continue;
        }
        Report(ceDemoConnect, errInternal, optAbort);
        VX_THROW(clXIntrErr(""));
    }
}

void clVXComm::IntrConnect(const VX_COMM_PORT& request)
{
    if (CommEn)
        Disconnect(CommPort.Port == request.Port ? 1 : 0);
    if (request.Port == -1 && request.Protocol != -1)
        VX_THROW(clVXConnectExpt());
    CommPort = request;
    for (int p = ChooseProtocol(request.Protocol);; ++p) {
        CommLL = MakeProtocol(p);
        // Only a failed link counts as a failed connection here; any other
        // failure passes on unchanged, and in no case is a protocol kept.
        try {
            ConnectStep(p);
            return;
        } catch (clExcptType<clVXCommExpt>&) {
            DropProtocol();
            if (p != -1)
                continue;
        } catch (...) {
            DropProtocol();
            throw;
        }
        Report(ceDemoConnect, errInternal, optAbort);
        VX_THROW(clXIntrErr(""));
    }
}

template <class R>
void clVXComm::ConnectOrDemo(R request)
{
    try {
        IntrConnect(request);
        return;
    } catch (clExcptType<clVXConnectExpt>&) {
    }
    // Ok is also the answer of a closed dialog and of a missing notifier.
    if (Report(ceConnect, errError, optOk) != resOk)
        VX_THROW(clVXCommExpt());
    request.Protocol = -1;
    IntrConnect(request);
}

void clVXComm::Connect(VX_PORT_CFG request) { ConnectOrDemo(request); }

void clVXComm::Connect(VX_COMM_PORT request) { ConnectOrDemo(request); }

template <class R>
R clVXComm::Search(const int count, const R* requests)
{
    VX_ASSERT(count <= 0 || requests != nullptr);
    R tried;  // what falls back when there is nothing to try: no port, a serial kind
    tried.PortKind = 1;
    for (int i = 0; i < count; ++i) {
        tried = requests[i];
        try {
            IntrConnect(tried);
            return tried;
        } catch (clExcptType<clVXConnectExpt>&) {
        }
    }
    // No port, the default protocol: the user is asked once, then the
    // demonstration protocol takes over.
    tried.Port = -1;
    tried.Protocol = 0;
    Connect(tried);
    return tried;
}

VX_PORT_CFG clVXComm::SearchConnect(const int count, const VX_PORT_CFG* requests) { return Search(count, requests); }

VX_COMM_PORT clVXComm::SearchConnect(const int count, const VX_COMM_PORT* requests)
{
    return Search(count, requests);
}

void clVXComm::Disconnect(int wait)
{
    if (!CommEn)
        return;
    std::unique_ptr<clVXCommLL> proto = std::move(CommLL);
    CommEn = 0;
    if (proto) {
        proto->Disconnect();
        if (wait == 1)
            proto->Wait(100);
    }
}

// ---- operations ------------------------------------------------------------

void clVXComm::CommFailure()
{
    Report(ceGeneral, errError, optAbort);
    Disconnect(0);
}

template <class F>
auto clVXComm::Guarded(F&& op)
{
    try {
        return op();
    } catch (clExcptType<clVXCommExpt>&) {
        CommFailure();
        throw;
    }
}

template <class F>
auto clVXComm::EndAfterRefusal(F&& op)
{
    try {
        return op();
    } catch (clExcptType<clVXTargetErr>&) {
        EndRefused();
        throw;
    } catch (clExcptType<clVXTargetFail>&) {
        EndRefused();
        throw;
    } catch (clExcptType<clVXTargetPwrUp>&) {
        EndRefused();
        throw;
    }
}

void clVXComm::EndRefused()
{
    // A refusal while connecting leaves no connection whose sequence could end.
    if (CommEn)
        Epilog();
}

template <class F>
auto clVXComm::Sequence(F&& op)
{
    return EndAfterRefusal([&] {
        Prolog();
        if constexpr (std::is_void_v<decltype(op())>) {
            op();
            Epilog();
        } else {
            auto result = op();
            Epilog();
            return result;
        }
    });
}

void clVXComm::Prolog()
{
    SeqID = seqInit;
    if (!CommEn)
        Connect(CommPort);
    VX_ASSERT(CommEn != 0);
    Guarded([&] {
        SeqID = seqBoot;
        if (CommLL->BootLoaderCheck(CommPort.Port))
            CommLL->Connect(CommPort);
        SeqID = seqInit;
        CommLL->Prolog();
    });
    SeqID = seqNone;
}

void clVXComm::Epilog()
{
    VX_ASSERT(CommEn != 0);
    Guarded([&] {
        SeqID = seqNone;
        CommLL->Epilog();
    });
}

void clVXComm::BlnkChk(const clVXHugeBufIntr& buf)
{
    VX_ASSERT(CommEn != 0);
    VX_ASSERT(buf.GetCmdStartAdrs() <= buf.GetCmdStopAdrs());
    SeqID = seqBlnkChk;
    Guarded([&] { CommLL->BlnkChk(buf); });
}

void clVXComm::Erase(const clVXHugeBufIntr& buf)
{
    VX_ASSERT(CommEn != 0);
    VX_ASSERT(buf.GetCmdStartAdrs() <= buf.GetCmdStopAdrs());
    SeqID = seqErase;
    Guarded([&] { CommLL->Erase(buf); });
}

void clVXComm::SigChk()
{
    VX_ASSERT(CommEn != 0);
    Guarded([&] { CommLL->SigChk(); });
}

std::uint16_t clVXComm::ChkSum(const clVXHugeBufIntr& buf)
{
    VX_ASSERT(CommEn != 0);
    VX_ASSERT(buf.GetCmdStartAdrs() <= buf.GetCmdStopAdrs());
    SeqID = seqChkSum;
    return Guarded([&] { return CommLL->ChkSum(buf); });
}

void clVXComm::Read(clVXHugeBufIntr& buf)
{
    VX_ASSERT(CommEn != 0);
    VX_ASSERT(buf.GetCmdStartAdrs() <= buf.GetCmdStopAdrs());
    SeqID = seqRead;
    Guarded([&] { CommLL->Read(buf); });
}

void clVXComm::Write(const clVXHugeBufIntr& buf)
{
    VX_ASSERT(CommEn != 0);
    VX_ASSERT(buf.GetCmdStartAdrs() <= buf.GetCmdStopAdrs());
    SeqID = seqSync;
    Guarded([&] { CommLL->Write(buf); });
}

void clVXComm::Fill(const clVXHugeBufIntr& buf, unsigned char value)
{
    VX_ASSERT(CommEn != 0);
    VX_ASSERT(buf.GetCmdStartAdrs() <= buf.GetCmdStopAdrs());
    Guarded([&] { CommLL->Fill(buf, value); });
}

void clVXComm::WrPrjDescr(const char* text)
{
    VX_ASSERT(CommEn != 0);
    Guarded([&] { CommLL->WrPrjDescr(text); });
}

void clVXComm::SetAddresses(const clVXHugeBufIntr& buf)
{
    if (!CommEn)
        return;
    VX_ASSERT(buf.GetCmdStartAdrs() <= buf.GetCmdStopAdrs());
    Guarded([&] { CommLL->SetAddresses(buf); });
}

void clVXComm::SetAutoOpt(int p1, int p2, int p3)
{
    if (!CommEn)
        return;
    Guarded([&] { CommLL->SetAutoOpt(p1, p2, p3); });
}

std::uint16_t clVXComm::Program(const clVXHugeBufIntr& buf)
{
    VX_ASSERT(CommEn != 0);
    VX_ASSERT(buf.GetCmdStartAdrs() <= buf.GetCmdStopAdrs());
    SeqID = seqProgram;
    return Guarded([&] { return CommLL->Program(buf); });
}

void clVXComm::Verify(const clVXHugeBufIntr& buf)
{
    VX_ASSERT(CommEn != 0);
    VX_ASSERT(buf.GetCmdStartAdrs() <= buf.GetCmdStopAdrs());
    SeqID = seqVerify;
    Guarded([&] { CommLL->Verify(buf); });
}

void clVXComm::GetStatus(VX_STATUS& status)
{
    VX_ASSERT(CommEn != 0);
    SeqID = seqGetStatus;
    Guarded([&] { CommLL->GetStatus(status); });
}

void clVXComm::PgmFlsh()
{
    VX_ASSERT(CommEn != 0);
    Guarded([&] { CommLL->PgmFlsh(); });
}

void clVXComm::PgmDConf()
{
    VX_ASSERT(CommEn != 0);
    Guarded([&] { CommLL->PgmDConf(); });
}

void clVXComm::EraseDConf()
{
    VX_ASSERT(CommEn != 0);
    Guarded([&] { CommLL->EraseDConf(); });
}

void clVXComm::ReadSpace(const clAdrs& start_adrs, const clAdrs& stop_adrs, clHugeBuffer<unsigned char>& buf,
                         unsigned char p1, unsigned char p2)
{
    VX_ASSERT(CommEn != 0);
    VX_ASSERT(start_adrs <= stop_adrs);
    SeqID = seqRead;
    Guarded([&] { CommLL->ReadSpace(start_adrs, stop_adrs, buf, p1, p2); });
}

void clVXComm::WriteSpace(const clAdrs& start, const clAdrs& stop, const clHugeBuffer<unsigned char>& buf,
                          unsigned char p1, unsigned char p2)
{
    VX_ASSERT(CommEn != 0);
    VX_ASSERT(start <= stop);
    SeqID = seqSync;
    Guarded([&] { CommLL->WriteSpace(start, stop, buf, p1, p2); });
}

void clVXComm::ExecCmd(unsigned char p1, unsigned char p2, unsigned char* data)
{
    VX_ASSERT(CommEn != 0);
    Guarded([&] { CommLL->ExecCmd(p1, p2, data); });
}

// ---- sequence forms --------------------------------------------------------

void clVXComm::BlnkChkSeq(const clVXHugeBufIntr& buf)
{
    Sequence([&] { BlnkChk(buf); });
}

void clVXComm::SigChkSeq()
{
    Sequence([&] { SigChk(); });
}

void clVXComm::EraseSeq(const clVXHugeBufIntr& buf)
{
    Sequence([&] { Erase(buf); });
}

std::uint16_t clVXComm::ChkSumSeq(const clVXHugeBufIntr& buf)
{
    return Sequence([&] { return ChkSum(buf); });
}

void clVXComm::ReadSeq(clVXHugeBufIntr& buf)
{
    Sequence([&] { Read(buf); });
}

std::uint16_t clVXComm::ProgramSeq(const clVXHugeBufIntr& buf)
{
    return Sequence([&] { return Program(buf); });
}

void clVXComm::VerifySeq(const clVXHugeBufIntr& buf)
{
    Sequence([&] { Verify(buf); });
}

void clVXComm::GetStatusSeq(VX_STATUS& status)
{
    Sequence([&] { GetStatus(status); });
}

void clVXComm::SetAutoOptSeq(int p1, int p2, int p3)
{
    Sequence([&] { SetAutoOpt(p1, p2, p3); });
}

void clVXComm::WriteSeq(const clVXHugeBufIntr& buf)
{
    EndAfterRefusal([&] { Write(buf); });
}

void clVXComm::FillSeq(const clVXHugeBufIntr& buf, unsigned char value)
{
    EndAfterRefusal([&] { Fill(buf, value); });
}

void clVXComm::PgmFlshSeq()
{
    if (IsCommExist())
        Sequence([&] { PgmFlsh(); });
}

void clVXComm::PgmDConfSeq()
{
    if (IsCommExist())
        Sequence([&] { PgmDConf(); });
}

void clVXComm::EraseDConfSeq()
{
    if (IsCommExist())
        Sequence([&] { EraseDConf(); });
}

void clVXComm::SetAddressesSeq(const clVXHugeBufIntr&) {}

void clVXComm::WrPrjDescrSeq(const char*) {}

// ---- device, versions, frequency, progress ----------------------------------

void clVXComm::SetupDevice(std::uint16_t chip)
{
    Chip = chip;
    if (CommEn)
        CommLL->SetupDevice(Chip);
}

void clVXComm::GetProtocolVer(std::vector<clVerInfo>& list)
{
    if (CommEn)
        CommLL->GetProtocolVer(list);
    else
        list.emplace_back("Not Connected", 0, 0, 0, 0);
}

void clVXComm::GetVXVer(std::vector<clVerInfo>& list)
{
    if (!CommEn) {
        list.emplace_back("Not Connected", 0, 0, 0, 0);
        return;
    }
    // The versions are asked inside a started sequence; a device refusal
    // does not keep them from being read.
    try {
        Prolog();
    } catch (clExcptType<clVXTargetErr>&) {
    } catch (clExcptType<clVXTargetFail>&) {
    }
    CommLL->GetVXVer(list);
}

void clVXComm::SetFrequency(const char* text)
{
    const std::string upper = pl::AsciiUpper(text ? text : "");
    FreqSet = true;
    Frequency = ParseFrequency(upper);
    if (CommLL)
        CommLL->SetFrequency(upper.c_str());
}

void clVXComm::SetGlobalText(const char* text) { SetCommGlobalText(text); }

void clVXComm::ClearGlobalText() { SetCommGlobalText(nullptr); }

int clVXComm::IsMultiTaskEn() const { return CommLL ? CommLL->IsMultiTaskEn() : 1; }

unsigned long clVXComm::GetPrcssId() { return 0; }

int clVXComm::CommProgress(const unsigned char, const clAdrs&, const char*) { return 1; }
