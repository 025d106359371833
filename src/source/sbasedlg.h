#pragma once

// The page of one memory space in the main dialog's tab area. The page kinds
// that the device records ask for are told apart here; each kind's own
// controls and operations come with its page class.

#include <cstdint>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "sfiletype.h"
#include "spcsteps.h"

class clService;
class clVXHugeBuffer;
struct TDumpOptSet;
struct clOutside;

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

// Writes the project of the hub to path, as clSpcBaseDlg::SaveProject; the
// writer works on every space, whatever page is shown.
[[nodiscard]] bool SaveProjectFile(clService& hub, const QString& path, int saveOption, const QString& description);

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
    // The Memory button: the dump window on the page's buffer, until it
    // closes; openDump names the open window meanwhile (null after). Bytes
    // edited there leave the buffer holding data that no file holds.
    virtual void Dump(bool flyOver, QWidget** openDump);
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
    // The option block under which the page files its data file; the
    // page's own block unless the page says otherwise.
    [[nodiscard]] virtual int GetRefBlock() const { return GetSpaceNo(); }
    // The buffer's name, at most max - 1 characters; empty without a buffer.
    [[nodiscard]] virtual QString GetName(int max) const;
    [[nodiscard]] virtual bool IsBufAvail() const;
    [[nodiscard]] virtual QString GetSizeText(int max) const;
    // The 16-bit sum of the command range; 0 without a buffer.
    [[nodiscard]] virtual std::uint16_t GetChkSum() const;
    [[nodiscard]] virtual int GetHelpCtx() const = 0;
    // GetHelpCtx for a control of the page (at any depth), else 0.
    [[nodiscard]] int GetHelpCtxFor(const QWidget* w) const;
    // The fill last chosen in the open dialog, the option of the block under
    // which the page files its data file, so that the project keeps it.
    [[nodiscard]] virtual std::uint8_t GetLastFill() const;
    virtual void SetLastFill(std::uint8_t fill);

    // Data files and the project (sbasefile.cpp). Each answers false when
    // nothing was done; the user was told why.
    // The Save button: the buffer's command range as a data file, or the
    // project, where and in the format the save dialog is told.
    virtual void SaveAs();
    // The command range is narrower than the buffer.
    [[nodiscard]] virtual bool IsSubRange() const;
    // The open dialog's types and the entry it starts with.
    [[nodiscard]] virtual FileDlgData SetupLoadDlg() const;
    virtual void SetLoadFilterIdx(int idx) { m_iLoadFilterIdx = idx; }
    // A hex file of the type (2 to 9) into the command range; the space's
    // reference file from then on when any of its bytes reached the buffer,
    // also when records of it were refused. A file that is no hex file of
    // the type ends at its second bad record and is told as such. Bytes
    // outside the range are told, with how many and where.
    [[nodiscard]] bool LoadHex(const QString& file, int type);
    // The command range as a hex file of the type.
    [[nodiscard]] bool SaveHex(const QString& file, int type);
    // A binary file into the command range (file offset 0 at the buffer's
    // first address); the reference file from then on. Bytes outside the
    // range are told as those of a hex file.
    [[nodiscard]] bool LoadBin(const QString& file);
    // Writes the project, saveOption the save dialog's choice (1042 project
    // only, 1043 with the buffer images, 1044 with the hex references; any
    // other value leaves what goes in as it is). Only a written project
    // counts as saved and becomes the last project.
    [[nodiscard]] bool SaveProject(const QString& path, int saveOption, const QString& description);

protected:
    // Each page gets back the control that had the focus when it was hidden.
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Runs the steps on the page's buffer, in order.
    void RunSteps(const std::vector<SpcStep>& steps);
    // The automatic steps the project asks for and what the selected device
    // offers of them; the page's own answers are left unset.
    [[nodiscard]] ProgramSteps DeviceSteps() const;

    clService* m_pService;
    clVXHugeBuffer* m_pBuf;
    TDumpOptSet* m_pDmpOpt;
    bool m_bModified = false;
    // The entries (1-based) the next open and save dialogs start with.
    int m_iLoadFilterIdx = 3;
    int m_iSaveFilterIdx = 3;

private:
    // The end of every load: the bytes outside the range told; a file of
    // which landed bytes reached the range becomes the reference file.
    bool TakeLoad(const QString& path, int type, std::uint64_t landed, const clOutside& outside);

    SPC_PAGE Page;
    QPointer<QWidget> m_hLastFocus;
};
