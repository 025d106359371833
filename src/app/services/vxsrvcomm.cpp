/*
 * Passes the library's progress calls on to a gauge, if one is set, and uses the return value to
 * carry a one-shot cancel request back.
 */
#include "vxsrvcomm.h"

#include "vxprogress.h"

clVxSrvcComm::clVxSrvcComm(int argc, char** argv, clDataBase& database) : clVXComm(argc, argv, database) {}

clVxSrvcComm::~clVxSrvcComm() = default;

unsigned long clVxSrvcComm::GetPrcssId() { return m_ulPrcssId; }

int clVxSrvcComm::CommProgress(const unsigned char percent, const clAdrs&, const char* text)
{
    if (m_pGauge != nullptr)
        m_pGauge->SetProgress(percent, text);
    if (m_bAbort) {
        m_bAbort = false;
        return 0;
    }
    return 1;
}
