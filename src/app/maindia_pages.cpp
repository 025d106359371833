// The main dialog follows its pages: the tab change, the size, checksum and
// file fields, and the project-changed flags.

#include <cstdio>

#include <QDir>
#include <QLabel>
#include <QMetaObject>
#include <QTabBar>

#include "maindia.h"
#include "optctlqt.h"
#include "sbasedlg.h"
#include "spcaction.h"
#include "spctext.h"
#include "vexabuff.h"
#include "vexaopts.h"

// Keeps the dialog's fields, buttons and option objects in step with the page of the selected tab.
// A tab change collects the pages' settings, swaps the visible page, then refreshes the buffer and
// file fields and sets the buttons last. The pages are reached through SpcHandlers, where an entry
// may have no page, so the loops test GetDlg() first. The option objects return references from
// GetValue(), so assigning to the result is how the setters here store a value.
void MainDia::EvTabSelChange()
{
    clSpcBaseDlg* current = GetCurSpcDlg();
    TransferSpcOpt(0);
    for (clSpcHandler& h : SpcHandlers) {
        if (h.GetDlg() && h.GetDlg() != current) {
            h.GetDlg()->setEnabled(false);
            h.GetDlg()->hide();
        }
    }
    if (current) {
        current->setEnabled(true);
        current->show();
    }
    EvBufferChanged();
    EvRefFileChanged();
    EnableButtons(1);
}

void MainDia::EvRefFileChanged()
{
    const clSpcBaseDlg* page = GetCurSpcDlg();
    FitPathText(page ? page->GetRefFile() : QString(), ctlHexBinFile);
}

void MainDia::PostRefFileChanged()
{
    // The queued call runs from the event loop after the present handler has returned, and Qt
    // drops it if the dialog is destroyed first.
    QMetaObject::invokeMethod(this, &MainDia::EvRefFileChanged, Qt::QueuedConnection);
}

void MainDia::EvBufferChanged()
{
    EnableOpButtons(ButtonsEnabled);
    clSpcBaseDlg* page = GetCurSpcDlg();
    for (clSpcHandler& h : SpcHandlers)
        if (h.GetDlg())
            h.GetDlg()->Refresh();
    auto* sizeName = findChild<QLabel*>(CtlName(ctlSizeName));
    auto* sizeVal = findChild<QLabel*>(CtlName(ctlSizeVal));
    auto* sumName = findChild<QLabel*>(CtlName(ctlChkSumName));
    auto* sumVal = findChild<QLabel*>(CtlName(ctlChkSumVal));
    // The two label pairs are decided separately: a page may have a buffer and still not offer a
    // checksum, and then that pair alone is cleared.
    if (page && page->IsBufAvail()) {
        sizeName->setText(QString::fromStdString(SizeLabel(page->GetName(40).toStdString())));
        sizeVal->setText(page->GetSizeText(50));
    } else {
        sizeVal->clear();
        sizeName->clear();
    }
    if (page && page->IsActionAvail(actChkSum)) {
        sumName->setText(QString::fromStdString(ChkSumLabel(page->GetName(35).toStdString())));
        sumVal->setText(QString::fromStdString(ChkSumText(page->GetChkSum())));
    } else {
        sumVal->clear();
        sumName->clear();
    }
}

void MainDia::TransferSpcOpt(int direction)
{
    // LoadProject shows the directions: 0 collects what the pages hold into the options, 1 hands
    // loaded options to the pages.
    for (clSpcHandler& h : SpcHandlers)
        if (h.GetDlg())
            h.GetDlg()->TransferOpt(direction);
}

void MainDia::ClearModified()
{
    PrjModified = false;
    ViewModified = false;
    for (clSpcHandler& h : SpcHandlers)
        if (h.GetDlg())
            h.GetDlg()->ClearModified();
}

AutoStepOpts MainDia::GetAutoSteps() const
{
    return {AutoSigChkOpt->GetValue(), AutoEraseOpt->GetValue(), AutoBlkChkOpt->GetValue()};
}

// Leaves PrjModified alone; CmSettings compares the old and new steps and sets the flag itself.
void MainDia::SetAutoSteps(const AutoStepOpts& opts)
{
    AutoSigChkOpt->GetValue() = opts.sigChk;
    AutoEraseOpt->GetValue() = opts.erase;
    AutoBlkChkOpt->GetValue() = opts.blkChk;
}

void MainDia::SetRefFile(int space, const QString& name, std::uint8_t type)
{
    // A negative space turns into a huge unsigned value, so the one comparison rejects both ends
    // of the range.
    const auto k = static_cast<std::size_t>(space);
    if (k >= kSpaces || !RefLoadOpts[k])
        return;
    RefLoadOpts[k]->GetValue() = OptPathFromQt(name);
    RefTypeOpts[k]->GetValue() = type;
}

QString MainDia::GetRefName(int space) const
{
    const auto k = static_cast<std::size_t>(space);
    if (k >= kSpaces || !RefLoadOpts[k])
        return {};
    return OptPathToQt(RefLoadOpts[k]->GetValue());
}

void MainDia::NewProject()
{
    // Nothing of the project before stays: no description, no data files,
    // and no file on disk that a silent save could write into.
    DescrStatic->clear();
    ProjDescOpt->GetValue().clear();
    findChild<QLabel*>(CtlName(ctlHexBinFile))->clear();
    // LoadProject makes a project's folder the current directory, so the default name lands beside
    // the project loaded last.
    SetPrjPath(QDir::current().absoluteFilePath(QStringLiteral("DEFAULT.vxf")));
    PrjOnDisk.clear();
    for (clRefLoad* ref : RefLoadOpts)
        if (ref)
            ref->GetValue().clear();
    PrjModified = true;
    ViewModified = false;
}

void MainDia::ResetRangeOptions()
{
    for (std::size_t k : {1u, 4u, 6u}) {
        const clVXHugeBuffer* buf = GetSpcBuf(static_cast<int>(k));
        // An empty buffer has no last address: the sum below would end one before the start.
        if (!buf || buf->GetLength() == 0)
            continue;
        const std::uint32_t first = buf->GetStartAdrs().GetLinear();
        char text[16];
        std::snprintf(text, sizeof text, "%Xh", static_cast<unsigned>(first));
        StartEditOpts[k]->GetValue() = text;
        // The stop address is inclusive: start 100h with length 200h gives "100h" and "2FFh".
        std::snprintf(text, sizeof text, "%Xh", static_cast<unsigned>(first + buf->GetLength() - 1));
        StopEditOpts[k]->GetValue() = text;
    }
}
