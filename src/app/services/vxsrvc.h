#pragma once

// The service hub that the main dialog is built on: the project's option
// server "Vexa.W32". It owns the program's
// switches, the device database, the communication object and the table of
// COM ports to search, and it keeps the gauge through which every status text
// and percentage reaches the user. The pages reach the main dialog, the
// communication object and the database through it.

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include <QString>

#include "dbase32.h"
#include "srvvexa.h"
#include "vxcommport.h"
#include "vxsrvcomm.h"
#include "vxswtch.h"

class HelpService;
class TVxGauge;
class clVxOptGrp;

// The most characters a project's description holds.
inline constexpr int kPrjDescrMax = 250;

// The automatic steps of Program and Erase, as the project holds them: each
// on when not 0.
struct AutoStepOpts {
    std::uint16_t sigChk = 1;  // option 0x9E
    std::uint16_t erase = 0;   // option 0x100
    std::uint16_t blkChk = 1;  // option 0x9F
};

// The number of COM ports offered: the "LastCom:" value, 4 without one.
[[nodiscard]] int PortCount(clVxSwtch& swtch);
// The ports a search tries, in order: COM1 to COMn, n the "LastCom:" value
// or 4 without one; then the "Com:" port when it lies above n and at most
// 100; then the end record {-1, 1, 0}.
[[nodiscard]] std::vector<VX_PORT_CFG> BuildPortTable(clVxSwtch& swtch);

class clService : public TBscOptServer {
public:
    static constexpr const char* kServerName = "Vexa.W32";

    // The highest "Com:" port that the search table takes on.
    static constexpr std::int32_t kMaxTablePort = 100;

    // The switches from the argument list (after Qt removed the options it
    // knows; it must outlive the hub) and the database on dbModule.
    clService(int argc, char** argv, const pl::Module* dbModule);
    clService(const clService&) = delete;
    clService& operator=(const clService&) = delete;
    // Destroys, in this order, the port table, the communication object
    // (which disconnects), the database, the switches and then the option
    // server with its groups, options and space buffers.
    ~clService() override;

    // The reporting window of every report of the program, given to the
    // communication object too.
    void SetPrcssId(std::uint32_t id);
    std::uint32_t GetPrcssId() const { return m_ulPrcssId; }
    // Null detaches the gauge from the hub and the communication object.
    void SetGauge(TVxGauge* gauge);
    TVxGauge* GetGauge() const { return m_pGauge; }
    // With a gauge: shows the step; then, with or without one, dispatches
    // every pending event.
    void Progress(int percent, const char* text) override;

    // Adds the group to the server and gives it this hub.
    void AddGroup(std::unique_ptr<clVxOptGrp> group);
    // One step of a project save: the gauge shows the share of the pass's
    // options written so far.
    void StepProgress();
    // Each pass of a save counts its steps afresh, out of every option of
    // the switched-on groups.
    void SavePass(std::ostream& stream, const clPriority& current, clPriority& next) override;

    clVxSwtch& GetSwtch() { return m_Swtch; }
    clDataBase& GetDataBase() { return m_DataBase; }
    clVxSrvcComm& GetComm() { return m_Comm; }
    // The search table, ending in its end record.
    const std::vector<VX_PORT_CFG>& GetPorts() const { return m_pPorts; }
    // The number of COM ports offered (the table's records before the
    // "Com:" port and the end).
    int GetPortCnt() const { return m_iPortCnt; }

    // What the pages ask of the main dialog.
    // The selected device.
    [[nodiscard]] virtual std::uint16_t GetChipId() const = 0;
    [[nodiscard]] virtual AutoStepOpts GetAutoSteps() const = 0;
    // The reference file of a page's option block: the file the space was
    // loaded from and its type code (0xFE: the buffer holds data no file
    // holds; 0xFF: none).
    virtual void SetRefFile(int space, const QString& name, std::uint8_t type) = 0;
    [[nodiscard]] virtual QString GetRefName(int space) const = 0;
    // A page changed its buffer or command range: handled at once.
    virtual void EvBufferChanged() = 0;
    // A page changed its reference file: handled after the page's own
    // handler has returned.
    virtual void PostRefFileChanged() = 0;
    // Every page moves its controls into the options (0) or back (1).
    virtual void TransferSpcOpt(int direction) = 0;
    virtual void SetModified() = 0;
    virtual void ClearModified() = 0;
    // The Description field's text, at most kPrjDescrMax characters.
    [[nodiscard]] virtual QString GetPrjDescr() const = 0;
    // Some space of 1 to 6 names a reference file that a project can hold
    // as its reference: a name, and a type that is a file's.
    [[nodiscard]] virtual bool IsRefFileExist() const = 0;
    // A project was written: its description and path are the project's.
    virtual void EvProjectChanged(const QString& descr, const QString& path) = 0;
    // The program's help; null while there is none.
    [[nodiscard]] virtual HelpService* GetHelp() const = 0;

private:
    TVxGauge* m_pGauge = nullptr;
    std::uint32_t m_uStepTotal = 0;
    std::uint32_t m_uStepDone = 0;
    std::uint32_t m_ulPrcssId = 0;
    clVxSwtch m_Swtch;
    clDataBase m_DataBase;
    clVxSrvcComm m_Comm;
    int m_iPortCnt;
    std::vector<VX_PORT_CFG> m_pPorts;
};
