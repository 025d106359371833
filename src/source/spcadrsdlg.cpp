/*
 * Shows a buffer's command range in two address edits and answers which device actions the space
 * offers. A small table, picked by page class, supplies the option block, help context and
 * read-back flag. The range box checks the addresses and puts its questions through a callback set
 * here; when it has shown an address the service is told, and a changed one marks the page
 * modified. During an option transfer the server reaches the edits through short-lived adapters.
 */
#include "spcadrsdlg.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "adrsbox.h"
#include "optctl.h"
#include "dbase32.h"
#include "spcaction.h"
#include "vexabuff.h"
#include "vxassert.h"
#include "vxerr.h"
#include "vxerrmngr.h"
#include "vxsrvc.h"

namespace {

constexpr AdrsPageKind kData{1, 0x6c, true};
constexpr AdrsPageKind kDataSpec{1, 0x6c, false};
constexpr AdrsPageKind kOsd{4, 0x94, true};
constexpr AdrsPageKind kBoot{6, 0x6c, true};

// Requires a page class that has a row in the table, since the result is dereferenced.
const AdrsPageKind& KindOf(SPC_PAGE page)
{
    const AdrsPageKind* kind = FindAdrsPageKind(page);
    VX_ASSERT(kind != nullptr);
    return *kind;
}

}  // namespace

const AdrsPageKind* FindAdrsPageKind(SPC_PAGE page)
{
    switch (page) {
    case SPC_PAGE::Data: return &kData;
    case SPC_PAGE::DataSpec: return &kDataSpec;
    case SPC_PAGE::Osd: return &kOsd;
    case SPC_PAGE::Boot: return &kBoot;
    default: return nullptr;
    }
}

// Kind has to be set before Box, because the option ids passed to the box are computed from
// Kind.spaceNo; the member order in the class ensures it. Space 4, for example, gives 0x1414 and
// 0x1415.
clSpcAdrsDlg::clSpcAdrsDlg(clService* service, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent,
                           SPC_PAGE page)
    : clSpcBaseDlg(service, buf, dmpOpt, parent, page), Kind(KindOf(page)),
      Box(new clAdrsRangeBox(this, GetStartId(), GetStopId()))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Box);
    Box->SetBuf(buf);
    Box->SetAsk([this](AdrsReport report) {
        // The callback answers false when the user cancels, a choice offered just for underflow
        // and overflow.
        const std::uint8_t buttons = report == rptUnderflow || report == rptOverflow ? optOk | optCancel : optOk;
        clVexaErr err(m_pService->GetPrcssId(), static_cast<std::uint16_t>(report), errError, buttons);
        return (ErrMngr << err) != resCancel;
    });
    connect(Box, &clAdrsRangeBox::AdrsShown, this, [this](bool changed) {
        if (changed)
            m_bModified = true;
        m_pService->EvBufferChanged();
    });
    ShowCmdRange();
}

void clSpcAdrsDlg::ShowCmdRange()
{
    // Without a buffer, or with an empty one, the edits keep their text.
    if (!m_pBuf || m_pBuf->GetLength() == 0)
        return;
    Box->StartEdit()->setText(QString::fromStdString(FormatPageAdrs(m_pBuf->GetCmdStartAdrs().GetLinear())));
    Box->StopEdit()->setText(QString::fromStdString(FormatPageAdrs(m_pBuf->GetCmdStopAdrs().GetLinear())));
}

clSpcAdrsDlg::~clSpcAdrsDlg() = default;

bool clSpcAdrsDlg::IsActionAvail(int action)
{
    switch (action) {
    case actRead:
    case actChkSum:
        return Kind.canReadBack;
    case actErase:
        return m_pService->GetDataBase().GetChipInfo(m_pService->GetChipId()).IsEraseAvail() != 0;
    default:
        // Erase, value 10, has its own case above, so the range ends at 9.
        return action >= actSettings && action <= actBlnkChk;
    }
}

namespace {

// An edit as the option server sees it: a text under the id of its option.
class clEditCtl : public clOptControl {
public:
    clEditCtl(QLineEdit& edit, std::uint32_t id) : Edit(edit), Id(id) {}
    std::uint32_t GetId() const override { return Id; }
    CtlKind GetKind() const override { return CtlKind::Text; }
    std::string GetText() const override { return Edit.text().toStdString(); }
    void SetText(const std::string& text) override { Edit.setText(QString::fromStdString(text)); }

private:
    QLineEdit& Edit;
    std::uint32_t Id;
};

}  // namespace

void clSpcAdrsDlg::TransferOpt(int direction)
{
    clEditCtl start(*Box->StartEdit(), static_cast<std::uint32_t>(GetStartId()));
    clEditCtl stop(*Box->StopEdit(), static_cast<std::uint32_t>(GetStopId()));
    (void)m_pService->Transfer(direction, start);
    (void)m_pService->Transfer(direction, stop);
    if (direction != 1)
        return;
    // Loaded text arrives unchecked, so both edits are checked here. A check can make the box emit
    // AdrsShown, whose handler sets m_bModified; putting the flag back keeps a load from counting
    // as a change by the user.
    const bool modified = m_bModified;
    Box->CheckStartAdrs(false);
    Box->CheckStopAdrs(false);
    m_bModified = modified;
}
