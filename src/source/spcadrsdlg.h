#pragma once

// The address-range pages: a memory space shown as the range of addresses
// that the next operation works on, chosen in a start and a stop edit. The
// main data space (two variants), the second area and the boot area have one
// such page each; they differ only in the values of their table row.

#include <memory>

#include "sbasedlg.h"

class clAdrsRangeBox;

// The values that tell the four pages apart.
struct AdrsPageKind {
    int spaceNo;   // option block
    int helpCtx;
    bool canReadBack;  // Read and Checksum offered
};

// The row of an address-range page class; null for another class.
[[nodiscard]] const AdrsPageKind* FindAdrsPageKind(SPC_PAGE page);

class clSpcAdrsDlg : public clSpcBaseDlg {
    Q_OBJECT
public:
    // page is one of Data, DataSpec, Osd, Boot.
    clSpcAdrsDlg(clService* service, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent, SPC_PAGE page);
    ~clSpcAdrsDlg() override;

    bool IsActionAvail(int action) override;
    // After a load the edits are checked without questions; the page is not
    // marked changed by it.
    void TransferOpt(int direction) override;
    int GetSpaceNo() const override { return Kind.spaceNo; }
    int GetHelpCtx() const override { return Kind.helpCtx; }

    clAdrsRangeBox& GetRangeBox() const { return *Box; }
    // The edits show the buffer's command range (a new project resets it).
    void ShowCmdRange();
    // The edits' option ids: (space << 10) + 0x414 and + 0x415.
    [[nodiscard]] int GetStartId() const { return (Kind.spaceNo << 10) + 0x414; }
    [[nodiscard]] int GetStopId() const { return (Kind.spaceNo << 10) + 0x415; }

private:
    const AdrsPageKind Kind;
    clAdrsRangeBox* Box;
};

// The four pages by their names.
class clSpcDataDlg : public clSpcAdrsDlg {
public:
    clSpcDataDlg(clService* hub, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent)
        : clSpcAdrsDlg(hub, buf, dmpOpt, parent, SPC_PAGE::Data)
    {
    }
};
// The data space of a device whose contents cannot be read back.
class clSpcDataDlgSpec : public clSpcAdrsDlg {
public:
    clSpcDataDlgSpec(clService* hub, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent)
        : clSpcAdrsDlg(hub, buf, dmpOpt, parent, SPC_PAGE::DataSpec)
    {
    }
};
class clSpcOsdDlg : public clSpcAdrsDlg {
public:
    clSpcOsdDlg(clService* hub, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent)
        : clSpcAdrsDlg(hub, buf, dmpOpt, parent, SPC_PAGE::Osd)
    {
    }
};
class clSpcBootDlg : public clSpcAdrsDlg {
public:
    clSpcBootDlg(clService* hub, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent)
        : clSpcAdrsDlg(hub, buf, dmpOpt, parent, SPC_PAGE::Boot)
    {
    }
};
