/*
 * Ties the program's shared services to the option server and turns a project save into gauge
 * steps. SavePass resets the counters and sets the total, then the groups call StepProgress back
 * through the pointer that AddGroup gave them.
 */
#include "vxsrvc.h"

#include "vxgauge.h"
#include "vxoptgrp.h"
#include "vxpump.h"

namespace {

constexpr std::int32_t kDefaultPortCnt = 4;
constexpr std::int32_t kSerialPort = 1;

}  // namespace

int PortCount(clVxSwtch& swtch)
{
    std::int32_t count = 0;
    return swtch.GetLastCom(count) ? count : kDefaultPortCnt;
}

std::vector<VX_PORT_CFG> BuildPortTable(clVxSwtch& swtch)
{
    const std::int32_t count = PortCount(swtch);
    std::vector<VX_PORT_CFG> ports;
    for (std::int32_t i = 1; i <= count; ++i)
        ports.push_back({i, kSerialPort, 0});
    std::int32_t com = 0;
    // A port within the count is already listed. With a count of 4, port 7 is appended and port 3
    // is not.
    if (swtch.GetConnCom(com) && com > count && com <= clService::kMaxTablePort)
        ports.push_back({com, kSerialPort, 0});
    ports.push_back({-1, kSerialPort, 0});
    return ports;
}

// Members initialise in declaration order: m_Comm needs m_DataBase, and the port members read
// m_Swtch.
clService::clService(int argc, char** argv, const pl::Module* dbModule)
    : TBscOptServer(kServerName), m_Swtch(argc, argv), m_DataBase(dbModule), m_Comm(argc, argv, m_DataBase),
      m_iPortCnt(PortCount(m_Swtch)), m_pPorts(BuildPortTable(m_Swtch))
{
}

clService::~clService() = default;

void clService::SetPrcssId(std::uint32_t id)
{
    m_ulPrcssId = id;
    m_Comm.SetPrcssId(id);
}

void clService::SetGauge(TVxGauge* gauge)
{
    m_pGauge = gauge;
    m_Comm.SetGauge(gauge);
}

void clService::Progress(int percent, const char* text)
{
    if (m_pGauge != nullptr)
        m_pGauge->SetProgress(percent, text);
    EventPump::pump();
}

void clService::AddGroup(std::unique_ptr<clVxOptGrp> group)
{
    // The cast holds because the added group is the clVxOptGrp passed in.
    if (TBscOptGrp* added = Add(std::move(group)))
        static_cast<clVxOptGrp*>(added)->SetService(this);
}

void clService::StepProgress()
{
    ++m_uStepDone;
    // The comparison also prevents a division by zero: with a total of 0, the count is already 1.
    // Step 3 of 40 shows 7 %.
    if (m_uStepDone <= m_uStepTotal && m_pGauge != nullptr)
        Progress(static_cast<int>(m_uStepDone * 100u / m_uStepTotal), nullptr);
}

void clService::SavePass(std::ostream& stream, const clPriority& current, clPriority& next)
{
    if (IsOff()) {
        next.Assign(current);
        return;
    }
    m_uStepDone = 0;
    m_uStepTotal = 0;
    for (const auto& group : Children()) {
        if (const auto* counted = dynamic_cast<const clVxOptGrp*>(group.get()); counted && counted->IsOn())
            m_uStepTotal += static_cast<std::uint32_t>(counted->GetCount());
    }
    TBscOptServer::SavePass(stream, current, next);
}
