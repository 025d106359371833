#pragma once

// The configuration-byte pages: the bytes of the configuration space in a
// list whose "Value" cells the user types into, each edit stored in the
// buffer at once. Four kinds share the list and differ in the buttons they
// offer; the fourth keeps one option bit of the device in the buffer's last
// byte and shows it as a check box.

#include <memory>

#include "sbasedlg.h"
#include "spccfgrule.h"

class QCheckBox;
class clLstWndMulEdit;
class clCfgByteModel;

class clSpcCnfgDlg : public clSpcBaseDlg {
    Q_OBJECT
public:
    // The list's and the box's control ids.
    static constexpr int kListId = 4116;
    static constexpr int kCfgBitId = 4117;

    // page is one of Cnfg, CnfgSpec, CnfgSpec1 and CnfgSpec2.
    clSpcCnfgDlg(clService* service, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent,
                 SPC_PAGE page = SPC_PAGE::Cnfg);
    ~clSpcCnfgDlg() override;

    // The fourth kind's Read shows the option bit of the bytes read.
    void Read() override;
    // The list and the option bit show the buffer as it is now.
    void Refresh() override;
    bool IsActionAvail(int action) override;
    int GetSpaceNo() const override { return 3; }
    int GetHelpCtx() const override { return 0x6d; }

    clLstWndMulEdit* GetList() const { return List; }
    // The fourth kind's box; null for the others.
    QCheckBox* GetCfgBit() const { return CfgBit; }

    // A value typed into the cell of a row; one that is not a byte is
    // dropped without a word.
    void EvLvnEndLabelEdit(int row, const QString& text);
    void EvCfgBitClicked(bool ticked);

private:
    void UpdateCfgBit();

    clCfgPageRules Rules;
    clLstWndMulEdit* List;
    std::unique_ptr<clCfgByteModel> Model;
    QCheckBox* CfgBit = nullptr;
};

// The kinds by their names.
class clSpcCnfgDlgSpec : public clSpcCnfgDlg {
public:
    clSpcCnfgDlgSpec(clService* hub, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent)
        : clSpcCnfgDlg(hub, buf, dmpOpt, parent, SPC_PAGE::CnfgSpec)
    {
    }
};
class clSpcCnfgDlgSpec1 : public clSpcCnfgDlg {
public:
    clSpcCnfgDlgSpec1(clService* hub, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent)
        : clSpcCnfgDlg(hub, buf, dmpOpt, parent, SPC_PAGE::CnfgSpec1)
    {
    }
};
class clSpcCnfgDlgSpec2 : public clSpcCnfgDlg {
public:
    clSpcCnfgDlgSpec2(clService* hub, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent)
        : clSpcCnfgDlg(hub, buf, dmpOpt, parent, SPC_PAGE::CnfgSpec2)
    {
    }
};
