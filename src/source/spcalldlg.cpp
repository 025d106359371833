/*
 * Runs device operations over several pages at once, chosen in a check list with one entry per tab
 * after the first. The dialog owns the entries; the run object decides which checked ones take
 * part and calls them through small adapters, which forward to the page found behind the tab at
 * that moment. SetupWindow must fill entries and adapters together before the operations have
 * anything to work on. Option transfers go through the run too, and saving writes a project rather
 * than a buffer.
 */
#include "spcalldlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QTabBar>

#include "chklist.h"
#include "prjdlg.h"
#include "spchndlr.h"
#include "spctext.h"
#include "vexabuff.h"
#include "vexaopts.h"
#include "vxcommex.h"
#include "vxsrvc.h"

// A page as the run drives it.
class clSpcAllDlg::PageSpace : public clAllSpace {
public:
    // Set by SpaceOf before the run gets the space; the forwarding methods rely on it being
    // non-null.
    clSpcBaseDlg* Page = nullptr;
    bool IsActionAvail(int action) override { return Page->IsActionAvail(action); }
    void Program() override { Page->Program(); }
    void Read() override { Page->Read(); }
    std::uint32_t ChkSum() override { return Page->ChkSum(); }
    void Verify() override { Page->Verify(); }
    void BlnkChk() override { Page->BlnkChk(); }
    void Erase() override { Page->Erase(); }
    std::uint16_t GetChkSum() override { return Page->GetChkSum(); }
};

namespace {

// The whole device through the hub's communication object.
class clHubDevice : public clAllDevice {
public:
    explicit clHubDevice(clService& hub) : Hub(hub) {}
    void SigChk() override { Hub.GetComm().SigChkSeq(); }
    void EraseAll() override
    {
        // The erase call takes its target from a buffer, so a temporary one is passed, with space
        // id 0 and both command addresses 0; no page's buffer is touched.
        clVXHugeBuffer all(nullptr, "EraseAll");
        (void)all.SetParams(1, clAdrs(0u));
        all.SetSpaceId(0);
        all.SetCmdAddresses(clAdrs(0u), clAdrs(0u));
        Hub.GetComm().EraseSeq(all);
    }

private:
    clService& Hub;
};

}  // namespace

// Run and CheckList both work on m_Items, which is declared before them and stays empty until
// SetupWindow.
clSpcAllDlg::clSpcAllDlg(std::span<clSpcHandler> handlers, QTabBar* tabs, clService* service, QWidget* parent)
    : clSpcBaseDlg(service, nullptr, nullptr, parent, SPC_PAGE::All), m_pHandlers(handlers), m_pTabCtrl(tabs),
      Run(m_Items, [this](std::size_t i) { return SpaceOf(i); }),
      CheckList(new clCheckList(this, kListId, &m_Items))
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(tr("Device spaces:"), frame), 0, 0);
    CheckList->setParent(frame);
    grid->addWidget(CheckList, 1, 0);
    grid->setRowStretch(1, 1);
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame, 0, 0);
    connect(CheckList, &clCheckList::Toggled, this, &clSpcAllDlg::EvSpacesChanged);
}

// Left to the QWidget destructor, the list would be deleted after m_Items is gone, since members
// are destroyed before the base class. Deleting it here also takes it out of its parent frame, so
// Qt does not delete it again.
clSpcAllDlg::~clSpcAllDlg()
{
    // The list goes before the entries it points to.
    delete CheckList;
}

clSpcBaseDlg* clSpcAllDlg::FindPageByTab(int tab) const
{
    for (const clSpcHandler& h : m_pHandlers)
        if (h.GetTabIdx() == tab)
            return h.GetDlg();
    return nullptr;
}

clAllSpace* clSpcAllDlg::SpaceOf(std::size_t entry) const
{
    if (entry >= Spaces.size())
        return nullptr;
    PageSpace& space = *Spaces[entry];
    // Entry 0 belongs to tab 1, as tab 0 is the All tab. The page is looked up anew on each call,
    // so no page pointer from an earlier call is used; an entry without a page yields null and the
    // run skips it.
    space.Page = FindPageByTab(static_cast<int>(entry) + 1);
    return space.Page ? &space : nullptr;
}

void clSpcAllDlg::SetupWindow()
{
    const int tabs = m_pTabCtrl ? m_pTabCtrl->count() : 0;
    // The All tab gets no entry: four tabs give three entries, for tabs 1 to 3, while one tab or
    // none gives an empty list.
    const std::size_t n = tabs > 1 ? static_cast<std::size_t>(tabs - 1) : 0;
    m_Items.assign(n, clCheckListItem());
    Spaces.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const int t = static_cast<int>(i) + 1;
        m_Items[i].SetText(AllEntryText(m_pTabCtrl->tabText(t).toStdString()).c_str());
        if (const clSpcBaseDlg* page = FindPageByTab(t))
            m_Items[i].SetData(static_cast<std::uint32_t>(page->GetSpaceNo()));
        Spaces.push_back(std::make_unique<PageSpace>());
    }
    // The list is set up last, when the entries it points to are complete.
    CheckList->SetupWindow();
}

void clSpcAllDlg::EvSpacesChanged()
{
    m_pService->EvBufferChanged();
    m_bModified = true;
}

bool clSpcAllDlg::IsActionAvail(int action) { return Run.IsActionAvail(action); }

void clSpcAllDlg::TransferOpt(int direction)
{
    Run.TransferOpt(direction, *m_pService);
    // A load changes the entries directly, behind the widget's back, so it has to be redrawn.
    CheckList->Redraw();
}

void clSpcAllDlg::DoProgram()
{
    clHubDevice device(*m_pService);
    Run.DoProgram(DeviceSteps(), device);
}

void clSpcAllDlg::Read() { Run.Read(); }

// The run adds in 16 bits, so the upper half of this result is zero.
std::uint32_t clSpcAllDlg::ChkSum() { return Run.ChkSum(); }

void clSpcAllDlg::Verify()
{
    // The run catches the target failures and hands back a flag; it becomes an exception again
    // here, so that the caller meets a failed verify as it would from a single page.
    if (Run.Verify())
        vxThrow(clVXTargetFail(), this, "salldlg", 265);
}

void clSpcAllDlg::BlnkChk() { Run.BlnkChk(); }

void clSpcAllDlg::Erase() { Run.Erase(); }

std::uint16_t clSpcAllDlg::GetChkSum() const { return Run.GetChkSum(); }

QString clSpcAllDlg::GetName(int max) const { return QString::fromStdString(CutText("All", max)); }

FileDlgData clSpcAllDlg::SetupLoadDlg() const
{
    FileDlgData data;
    data.types = ProjectFileTypes();
    data.filterIdx = 1;
    return data;
}

void clSpcAllDlg::SaveAs()
{
    FileDlgData data;
    data.types = ProjectFileTypes();
    data.filterIdx = 1;
    TvexaSaveDlg dlg(this, data, m_pService->IsRefFileExist(), QString(), m_pService->GetPrjDescr(),
                     m_pService->GetHelp());
    // SaveProject tells the user of a failure itself, so its result is dropped.
    if (dlg.exec() == QDialog::Accepted && dlg.GetFileType() == ftProject)
        (void)SaveProject(dlg.GetFileName(), dlg.GetSaveOption(), dlg.GetDescription());
    // The filter is remembered whether the dialog was accepted or cancelled.
    m_iSaveFilterIdx = dlg.GetFilterIndex();
}
