// Connection, device set-up and the device operations of the programmer's
// protocol. For now only what the transport needs: the port is opened by
// Connect in full once the operations are in.

#include "clexpt.h"
#include "vxcomm.h"
#include "vxcommex.h"
#include "vxcomml1.h"
#include "vxport.h"
#include "vxstatus.h"

void clVXCommLL1::GetStatus(VX_STATUS& status) { status.Reset(); }

int clVXCommLL1::IsMultiTaskEn() { return static_cast<int>(MultiTaskEn); }

// Any earlier log is closed first, so a second call switches to the new path. A path that does not
// open leaves logging off and raises no error.
void clVXCommLL1::InitCommLog(const char* path)
{
    CommLog.close();
    // Drops error state left by the old log or by the close, so that good() below speaks for this
    // open alone.
    CommLog.clear();
    // Binary mode keeps bytes that look like line ends unchanged in the packed records; append
    // mode keeps the records already there.
    CommLog.open(path, std::ios::binary | std::ios::app);
    // WriteLogRec tests this flag before it touches the stream.
    CommLogEn = CommLog.good() ? 1 : 0;
    if (!CommLogEn)
        CommLog.close();
}

void clVXCommLL1::GetDefaultPort(VX_COMM_PORT&) {}
void clVXCommLL1::GetProtocolVer(std::vector<clVerInfo>&) {}
void clVXCommLL1::GetVXVer(std::vector<clVerInfo>&) {}
void clVXCommLL1::SetupDevice(std::uint16_t) {}

void clVXCommLL1::Connect(VX_COMM_PORT&) { VX_THROW(clVXCommExpt()); }

// Works without a port as well: the log is closed first, then a negative slot ends the call.
void clVXCommLL1::Disconnect()
{
    if (CommLogEn)
        CommLog.close();
    CommLogEn = 0;
    // Must come before the cast, which would turn -1 into slot 4294967295.
    if (PortSlot < 0)
        return;
    const auto slot = static_cast<std::uint32_t>(PortSlot);
    // Queued bytes are dropped only when the driver says the slot is not free. The purge results
    // are ignored, so the close below is reached either way.
    if (Driver.PortIsFree(slot) == 0) {
        static_cast<void>(Driver.PortPurgeInput(slot));
        static_cast<void>(Driver.PortPurgeOutput(slot));
    }
    static_cast<void>(Driver.PortClose(slot));
}

void clVXCommLL1::Prolog() { VX_THROW(clVXCommExpt()); }
void clVXCommLL1::Epilog() {}
void clVXCommLL1::BlnkChk(const clVXHugeBufIntr&) {}
void clVXCommLL1::SigChk() {}
void clVXCommLL1::Erase(const clVXHugeBufIntr&) {}
std::uint16_t clVXCommLL1::ChkSum(const clVXHugeBufIntr&) { return 0; }
void clVXCommLL1::Read(clVXHugeBufIntr&) {}
void clVXCommLL1::Write(const clVXHugeBufIntr&) {}
void clVXCommLL1::Fill(const clVXHugeBufIntr&, unsigned char) {}
void clVXCommLL1::WrPrjDescr(const char*) {}
void clVXCommLL1::PgmFlsh() {}
void clVXCommLL1::PgmDConf() {}
void clVXCommLL1::EraseDConf() {}
std::uint16_t clVXCommLL1::Program(const clVXHugeBufIntr&) { return 0; }
void clVXCommLL1::Verify(const clVXHugeBufIntr&) {}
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
