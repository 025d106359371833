/*
 * Answers for pages that offer Settings alone. The page class given at construction selects the
 * space number and help topic; classes other than Scrty and All share the defaults, 3 and 0x6d.
 */
#include "spcplaindlg.h"

#include "spcaction.h"

clSpcPlainDlg::clSpcPlainDlg(clService* service, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent,
                             SPC_PAGE page)
    : clSpcBaseDlg(service, buf, dmpOpt, parent, page)
{
}

clSpcPlainDlg::~clSpcPlainDlg() = default;

bool clSpcPlainDlg::IsActionAvail(int action) { return action == actSettings; }

int clSpcPlainDlg::GetSpaceNo() const
{
    switch (GetPageClass()) {
    case SPC_PAGE::Scrty: return 5;
    case SPC_PAGE::All: return 0;
    default: return 3;
    }
}

int clSpcPlainDlg::GetHelpCtx() const
{
    switch (GetPageClass()) {
    case SPC_PAGE::Scrty: return 0x6e;
    case SPC_PAGE::All: return 0x6f;
    default: return 0x6d;
    }
}
