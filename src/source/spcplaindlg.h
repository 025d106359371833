#pragma once

// The pages of the configuration bytes, the security bits and all spaces at
// once, in their plain form: they name their option block and help topic
// and offer only Settings.

#include "sbasedlg.h"

class clSpcPlainDlg : public clSpcBaseDlg {
    Q_OBJECT
public:
    // page is one of the configuration kinds, Scrty or All.
    clSpcPlainDlg(clService* service, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent, SPC_PAGE page);
    ~clSpcPlainDlg() override;

    bool IsActionAvail(int action) override;
    int GetSpaceNo() const override;
    int GetHelpCtx() const override;
};
