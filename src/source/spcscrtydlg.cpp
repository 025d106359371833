/*
 * Shows the encryption box and the three lock-bit boxes and programs what they select. Shown
 * gathers the state of the widgets into one struct, the rules work on it, and UpdateChkBoxes puts
 * their answer back. Two buffers are involved: the page's own for the encryption table, and the
 * one handed over by SetScrtyBuf for the lock bits.
 */
#include "spcscrtydlg.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

#include "dbase32.h"
#include "optctlqt.h"
#include "spcaction.h"
#include "vexabuff.h"
#include "vxassert.h"
#include "vxctlname.h"
#include "vxsrvc.h"

namespace {

QCheckBox* MakeBox(QWidget* parent, int id, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(CtlName(id));
    return box;
}

}  // namespace

clSpcScrtyDlg::clSpcScrtyDlg(clService* service, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent)
    : clSpcBaseDlg(service, buf, dmpOpt, parent, SPC_PAGE::Scrty), Rules(buf)
{
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(tr("Security Lock Bits:"), frame), 0, 0);
    for (int i = 0; i < 3; ++i) {
        // The control ids of the lock bits must be consecutive, as TransferOpt derives them from
        // the first in the same way.
        QCheckBox* box = MakeBox(frame, kLockBit1Id + i, tr("Lock Bit &%1").arg(i + 1));
        LockBits[static_cast<std::size_t>(i)] = box;
        grid->addWidget(box, i + 1, 0);
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) { CmLockBit(i, checked); });
    }
    grid->setRowMinimumHeight(4, 12);
    Encryption = MakeBox(frame, kEncryptionId, tr("Encryption"));
    grid->addWidget(Encryption, 5, 0);
    // A click here only marks the page modified; the box is read when Program runs. A lock bit, by
    // contrast, is stored at once by CmLockBit.
    connect(Encryption, &QCheckBox::clicked, this, [this] { m_bModified = true; });
    grid->setRowStretch(6, 1);
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame, 0, 0);
    UpdateChkBoxes();
}

clSpcScrtyDlg::~clSpcScrtyDlg() = default;

ScrtyBoxes clSpcScrtyDlg::Shown() const
{
    ScrtyBoxes boxes;
    // isHidden tells the box's own state. isVisible would also be false while the page itself is
    // hidden, for instance behind another tab.
    boxes.encShown = !Encryption->isHidden();
    boxes.encChecked = Encryption->isChecked();
    for (std::size_t i = 0; i < 3; ++i) {
        boxes.lockShown[i] = !LockBits[i]->isHidden();
        boxes.lockChecked[i] = LockBits[i]->isChecked();
    }
    return boxes;
}

void clSpcScrtyDlg::UpdateChkBoxes()
{
    const ScrtyBoxes boxes = Rules.Update(Shown());
    Encryption->setChecked(boxes.encChecked);
    Encryption->setVisible(boxes.encShown);
    for (std::size_t i = 0; i < 3; ++i) {
        LockBits[i]->setChecked(boxes.lockChecked[i]);
        LockBits[i]->setVisible(boxes.lockShown[i]);
    }
}

void clSpcScrtyDlg::SetScrtyBuf(clVXHugeBuffer* scrtyBuf, std::uint8_t scrtyBits)
{
    m_pScrtyBuf = scrtyBuf;
    // The page keeps the pointer for programming and the rules need it for the bits, so both must
    // be set together, before the boxes are updated.
    Rules.SetScrtyBuf(scrtyBuf, scrtyBits);
    UpdateChkBoxes();
}

void clSpcScrtyDlg::CmLockBit(int i, bool checked)
{
    Rules.StoreLockBit(i, checked);
    m_bModified = true;
}

void clSpcScrtyDlg::Refresh()
{
    UpdateChkBoxes();
    clSpcBaseDlg::Refresh();
}

bool clSpcScrtyDlg::IsActionAvail(int action)
{
    switch (action) {
    case actSettings:
    case actProgram: return true;
    // These actions work on the encryption table, so they are offered only when there is one.
    case actMemory:
    case actOpen:
    case actSave: return Rules.HasEncTable();
    case actErase: return m_pService->GetDataBase().GetChipInfo(m_pService->GetChipId()).IsEraseAvail() != 0;
    default: return false;
    }
}

void clSpcScrtyDlg::TransferOpt(int direction)
{
    for (std::size_t i = 0; i < 3; ++i) {
        clQtCheckBox box(LockBits[i], static_cast<std::uint32_t>(kLockBit1Id) + static_cast<std::uint32_t>(i));
        (void)m_pService->Transfer(direction, box);
    }
    clQtCheckBox enc(Encryption, kEncryptionId);
    (void)m_pService->Transfer(direction, enc);
    // Direction 1 has just brought the project's states into the boxes, so the stored lock bits
    // must follow them.
    if (direction == 1)
        KeepLockBits();
}

void clSpcScrtyDlg::KeepLockBits()
{
    Rules.StoreLockBits(Shown());
    UpdateChkBoxes();
}

void clSpcScrtyDlg::DoProgram()
{
    VX_ASSERT(m_pBuf != nullptr);
    // The lock-bit buffer may be missing only when the device has no lock bits.
    VX_ASSERT((m_pScrtyBuf != nullptr) || (Rules.GetBitsCnt() == 0));
    // Just the signature check is taken from the automatic steps; this page runs no erase or blank
    // check before programming.
    const ProgramSteps steps = DeviceSteps();
    if (steps.autoSigChk && steps.sigChkAvail)
        m_pService->GetComm().SigChkSeq();
    Program();
}

void clSpcScrtyDlg::Program()
{
    VX_ASSERT(m_pBuf != nullptr);
    VX_ASSERT((m_pScrtyBuf != nullptr) || (Rules.GetBitsCnt() == 0));
    // One snapshot serves both the plan and the stored bits, so they can't disagree.
    const ScrtyBoxes shown = Shown();
    const ScrtyPlan plan = Rules.PlanProgram(shown);
    // The encryption table goes first. If writing it throws, the lock bits are neither stored nor
    // programmed.
    if (plan.writeEnc)
        (void)m_pService->GetComm().ProgramSeq(*m_pBuf);
    if (plan.writeLock) {
        // The buffer must hold the shown states before it is sent.
        Rules.StoreLockBits(shown);
        (void)m_pService->GetComm().ProgramSeq(*m_pScrtyBuf);
    }
}
