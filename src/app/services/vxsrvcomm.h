#pragma once

// The program's communication object: progress of the library's operations
// goes to the main dialog's gauge, and Cancel stops an operation at its next
// step.

#include <cstdint>

#include "vxcomm.h"

class clProgressInterface;

class clVxSrvcComm : public clVXComm {
public:
    // The library reads its switches from the same argument list as the
    // program (which must outlive the object).
    clVxSrvcComm(int argc, char** argv, clDataBase& database);
    ~clVxSrvcComm() override;

    void SetGauge(clProgressInterface* gauge) { m_pGauge = gauge; }
    void SetPrcssId(std::uint32_t id) { m_ulPrcssId = id; }
    // Set by Cancel during an operation, cleared when one starts.
    void Abort(bool on) { m_bAbort = on; }

    unsigned long GetPrcssId() override;
    // Moves the gauge; answers 0 once after Abort(true), else 1.
    int CommProgress(const unsigned char percent, const clAdrs& address, const char* text) override;

private:
    clProgressInterface* m_pGauge = nullptr;
    bool m_bAbort = false;
    std::uint32_t m_ulPrcssId = 0;
};
