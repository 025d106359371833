#pragma once

// The "Security" page of the 8051-family devices: which lock bits to program
// and whether to program the encryption table. Its own buffer is the
// encryption table (space 2); the main dialog hands it the lock-bit buffer
// (space 5) and the device's lock-bit mask. Program writes the encryption
// table first and the lock bits after it.

#include <array>

#include "sbasedlg.h"
#include "spcscrtyrule.h"

class QCheckBox;

class clSpcScrtyDlg : public clSpcBaseDlg {
    Q_OBJECT
public:
    // The boxes' control ids, which are the ids of their options.
    static constexpr int kLockBit1Id = 6164;
    static constexpr int kEncryptionId = 3092;

    clSpcScrtyDlg(clService* service, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent);
    ~clSpcScrtyDlg() override;

    // The lock-bit buffer (borrowed; null for none) and the device's mask.
    void SetScrtyBuf(clVXHugeBuffer* scrtyBuf, std::uint8_t scrtyBits);
    // The signature check when asked for, then Program; never an erase or
    // a blank check.
    void DoProgram() override;
    // The encryption table when its box is checked, then the lock bits when
    // one of theirs is: each as the boxes show.
    void Program() override;
    void Refresh() override;
    bool IsActionAvail(int action) override;
    // After a load the lock-bit bytes take what the boxes show.
    void TransferOpt(int direction) override;
    // The lock-bit bytes take what the boxes show: after the buffers of a
    // project were set up, which fills the lock-bit buffer anew.
    void KeepLockBits();
    // Help, the All page's entry and the lock-bit boxes are block 5's.
    int GetSpaceNo() const override { return 5; }
    // The encryption table's data file is block 2's, so that a project
    // reloads it through this page.
    int GetRefBlock() const override { return 2; }
    int GetHelpCtx() const override { return 0x6e; }

    int GetScrtyBitsCnt() const { return Rules.GetBitsCnt(); }
    QCheckBox* GetLockBit(int i) const { return LockBits.at(static_cast<std::size_t>(i)); }
    QCheckBox* GetEncryption() const { return Encryption; }

private:
    void UpdateChkBoxes();
    void CmLockBit(int i, bool checked);
    [[nodiscard]] ScrtyBoxes Shown() const;

    clScrtyRules Rules;
    clVXHugeBuffer* m_pScrtyBuf = nullptr;
    std::array<QCheckBox*, 3> LockBits{};
    QCheckBox* Encryption;
};
