/*
 * Maps each page kind to its dialog template and sets up the base that the space pages share,
 * which keeps the pointers it is given without owning them.
 */
#include "sbasedlg.h"

int PageTemplateId(SPC_PAGE page)
{
    switch (page) {
    case SPC_PAGE::None: return 0;
    case SPC_PAGE::Data:
    case SPC_PAGE::DataSpec: return 9;
    case SPC_PAGE::Cnfg:
    case SPC_PAGE::CnfgSpec:
    case SPC_PAGE::CnfgSpec1:
    case SPC_PAGE::CnfgSpec2: return 10;
    case SPC_PAGE::Scrty: return 11;
    case SPC_PAGE::Osd: return 13;
    case SPC_PAGE::Boot: return 14;
    case SPC_PAGE::All: return 12;
    }
    return 0;
}

clSpcBaseDlg::clSpcBaseDlg(clService* service, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent,
                           SPC_PAGE page)
    : QWidget(parent), m_pService(service), m_pBuf(buf), m_pDmpOpt(dmpOpt), Page(page)
{
    // Kinds with the same template share a name: Data and DataSpec are both "dlg9".
    setObjectName(QStringLiteral("dlg%1").arg(PageTemplateId(page)));
}

clSpcBaseDlg::~clSpcBaseDlg() = default;
