#pragma once

// The page of one memory space in the main dialog's tab area. The page kinds
// that the device records ask for are told apart here; each kind's own
// controls and operations come with its page class.

#include <cstdint>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "spcsteps.h"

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
    All,         // clSpcAllDlg, template 12 (built by the main dialog)
};

// The dialog template of a page class; 0 for none.
[[nodiscard]] int PageTemplateId(SPC_PAGE page);

// The base of every space page: it borrows the service hub, the space's
// buffer and its dump options from the space's handler. Its virtual
// operations are the page interface through which the main dialog enables
// its buttons, runs the device operations on the page's buffer and collects
// the texts it shows. The operations do not catch the failures of the
// programmer: the main dialog's command turns them into its result.
class clSpcBaseDlg : public QWidget {
    Q_OBJECT
public:
    clSpcBaseDlg(clService* service, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent, SPC_PAGE page);
    ~clSpcBaseDlg() override;

    SPC_PAGE GetPageClass() const { return Page; }
    clVXHugeBuffer* GetBuf() const { return m_pBuf; }
    TDumpOptSet* GetDmpOpt() const { return m_pDmpOpt; }

    // Program: the automatic steps, then Program.
    virtual void DoProgram();
    virtual void Program();
    // Read replaces the command range from the device; the buffer then holds
    // data that no file holds.
    virtual void Read();
    [[nodiscard]] virtual std::uint32_t ChkSum();
    virtual void Verify();
    virtual void BlnkChk();
    // The signature check when asked for, then the erase.
    virtual void Erase();
    virtual void Refresh();
    // Whether the page offers the action (SPC_ACTION) at all.
    [[nodiscard]] virtual bool IsActionAvail(int action) = 0;
    // Direction 0 moves the controls into the options, 1 the options into the
    // controls.
    virtual void TransferOpt(int direction);
    [[nodiscard]] virtual bool IsModified() const;
    virtual void ClearModified();
    [[nodiscard]] virtual bool IsViewModified() const;
    [[nodiscard]] virtual QString GetRefFile() const;
    // The option block of the page's options.
    [[nodiscard]] virtual int GetSpaceNo() const = 0;
    // The buffer's name, at most max - 1 characters; empty without a buffer.
    [[nodiscard]] virtual QString GetName(int max) const;
    [[nodiscard]] virtual bool IsBufAvail() const;
    [[nodiscard]] virtual QString GetSizeText(int max) const;
    // The 16-bit sum of the command range; 0 without a buffer.
    [[nodiscard]] virtual std::uint16_t GetChkSum() const;
    [[nodiscard]] virtual int GetHelpCtx() const = 0;
    // GetHelpCtx for a control of the page (at any depth), else 0.
    [[nodiscard]] int GetHelpCtxFor(const QWidget* w) const;
    [[nodiscard]] virtual std::uint8_t GetLastFill() const { return LastFill; }
    virtual void SetLastFill(std::uint8_t fill) { LastFill = fill; }

protected:
    // Each page gets back the control that had the focus when it was hidden.
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Runs the steps on the page's buffer, in order.
    void RunSteps(const std::vector<SpcStep>& steps);

    clService* m_pService;
    clVXHugeBuffer* m_pBuf;
    TDumpOptSet* m_pDmpOpt;
    bool m_bModified = false;

private:
    SPC_PAGE Page;
    QPointer<QWidget> m_hLastFocus;
    std::uint8_t LastFill = 0xFF;
};
