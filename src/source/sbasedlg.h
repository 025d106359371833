#pragma once

// The page of one memory space in the main dialog's tab area. The page kinds
// that the device records ask for are told apart here; each kind's own
// controls and operations come with its page class.

#include <QWidget>

class clService;
class clVXHugeBuffer;
struct TDumpOptSet;

// The page classes a space can show, with the dialog template each is built on.
enum class SPC_PAGE {
    None,
    Data,        // clSpcDataDlg, template 9
    DataSpec,    // clSpcDataDlgSpec, template 9
    Scrty,       // clSpcScrtyDlg, template 11
    Cnfg,        // clSpcCnfgDlg, template 10
    CnfgSpec,    // clSpcCnfgDlgSpec, template 10
    CnfgSpec1,   // clSpcCnfgDlgSpec1, template 10
    CnfgSpec2,   // clSpcCnfgDlgSpec2, template 10
    Osd,         // clSpcOsdDlg, template 13
    Boot,        // clSpcBootDlg, template 14
};

// The dialog template of a page class; 0 for none.
[[nodiscard]] int PageTemplateId(SPC_PAGE page);

// The base of every space page: it borrows the service hub, the space's
// buffer and its dump options from the space's handler.
class clSpcBaseDlg : public QWidget {
    Q_OBJECT
public:
    clSpcBaseDlg(clService* service, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent, SPC_PAGE page);
    ~clSpcBaseDlg() override;

    SPC_PAGE GetPageClass() const { return Page; }
    clVXHugeBuffer* GetBuf() const { return m_pBuf; }
    TDumpOptSet* GetDmpOpt() const { return m_pDmpOpt; }

protected:
    clService* m_pService;
    clVXHugeBuffer* m_pBuf;
    TDumpOptSet* m_pDmpOpt;

private:
    SPC_PAGE Page;
};
