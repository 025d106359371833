// The main dialog follows its pages: the tab change, the size, checksum and
// file fields, and the project-changed flags.

#include <QLabel>
#include <QMetaObject>
#include <QTabBar>

#include "maindia.h"
#include "sbasedlg.h"
#include "spcaction.h"
#include "spctext.h"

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
    auto* field = findChild<QLabel*>(CtlName(ctlHexBinFile));
    const clSpcBaseDlg* page = GetCurSpcDlg();
    field->setText(page ? page->GetRefFile() : QString());
}

void MainDia::PostRefFileChanged()
{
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

void MainDia::SetRefFile(int space, const QString& name, std::uint8_t type)
{
    RefFile& ref = RefFiles.at(static_cast<std::size_t>(space));
    ref.name = name;
    ref.type = type;
}

QString MainDia::GetRefName(int space) const { return RefFiles.at(static_cast<std::size_t>(space)).name; }
