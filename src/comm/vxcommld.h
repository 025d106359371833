#pragma once

// The demonstration protocol: every device operation is a timed simulation
// over the buffer's command range, with progress and abort, and without any
// traffic; it never changes the buffer.

#include <cstdint>

#include "platform/file_stream.h"
#include "vxcommll.h"

class VX_EXPORT clVXCommLLD : public clVXCommLL {
public:
    clVXCommLLD(clCommSwtch* switches, clDataBase* database);
    ~clVXCommLLD() override;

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

private:
    // One simulated pass over first..last: progress in at most 100 steps of
    // 50 ms each, reported under the operation index op.
    void Simulate(const clAdrs& first, const clAdrs& last, int op);
    void SimulateCmdRange(const clVXHugeBufIntr& buf, int op);

    int LogOn = 0;
    pl::OutFile Log;
};
