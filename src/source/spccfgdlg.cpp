/*
 * Shows the configuration bytes as an editable two-column list and, for CnfgSpec2, the option bit
 * as a check box. The model asks the page's rules for each text, and the rules read the buffer. A
 * typed value goes the other way: from setData to the page, which stores it through the rules,
 * tells the service and marks itself modified. A click on the box takes the same path. Refresh
 * brings list and box in line with the buffer.
 */
#include "spccfgdlg.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>

#include "dbase32.h"
#include "lstedit.h"
#include "spcaction.h"
#include "vexabuff.h"
#include "vxctlname.h"
#include "vxsrvc.h"

// The rows of the list as the page's rules give them; it keeps no values,
// so every repaint shows the buffer's bytes.
class clCfgByteModel : public QAbstractTableModel {
public:
    // Both references must outlive the model. The page declares Rules before Model, so the model
    // is destroyed first.
    explicit clCfgByteModel(clSpcCnfgDlg& page, const clCfgPageRules& rules) : Page(page), Rules(rules) {}

    int rowCount(const QModelIndex& parent) const override
    {
        // A valid parent asks for the children of a cell, and a flat table has none.
        return parent.isValid() ? 0 : static_cast<int>(Rules.RowCount());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Display and edit share one text, so the editor opens with the value as shown, such as
        // "0Ah".
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const auto row = static_cast<std::uint32_t>(index.row());
        return QString::fromStdString(index.column() == 0 ? CfgRowText(row) : Rules.ValueText(row));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("Config Byte") : QStringLiteral("Value");
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() > 0)
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        // The page decides whether the text is stored. True is returned even for a text it drops,
        // and the cell's text still comes from the buffer.
        Page.EvLvnEndLabelEdit(index.row(), value.toString());
        return true;
    }
    void ShowBytes()
    {
        // An empty list has no last row to name. Column 0 is left out because the row labels don't
        // depend on the bytes.
        if (rowCount({}) > 0)
            emit dataChanged(index(0, 1), index(rowCount({}) - 1, 1));
    }

private:
    clSpcCnfgDlg& Page;
    const clCfgPageRules& Rules;
};

namespace {

// Without a service the code is 0, which CfgBitRuleFor answers with its fallback rule.
std::uint16_t ChipCode(const clService* hub) { return hub ? hub->GetChipId() : 0; }

}  // namespace

clSpcCnfgDlg::clSpcCnfgDlg(clService* service, clVXHugeBuffer* buf, TDumpOptSet* dmpOpt, QWidget* parent,
                           SPC_PAGE page)
    : clSpcBaseDlg(service, buf, dmpOpt, parent, page), Rules(page, ChipCode(service), buf),
      List(new clLstWndMulEdit(this, kListId))
{
    Model = std::make_unique<clCfgByteModel>(*this, Rules);
    List->setModel(Model.get());
    List->header()->resizeSection(0, 80);
    List->header()->resizeSection(1, 60);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(List, 0, 0);
    // The other kinds leave CfgBit null, which UpdateCfgBit checks for.
    if (page == SPC_PAGE::CnfgSpec2) {
        CfgBit = new QCheckBox(QString::fromLatin1(Rules.BitRule().text), frame);
        CfgBit->setObjectName(CtlName(kCfgBitId));
        grid->addWidget(CfgBit, 1, 0);
        List->setVisible(Rules.BitRule().listShown);
        CfgBit->setVisible(Rules.HasBit());
        UpdateCfgBit();
        // Qt emits clicked for a user's click but not for setChecked, so UpdateCfgBit can set the
        // box without writing to the buffer.
        connect(CfgBit, &QCheckBox::clicked, this, &clSpcCnfgDlg::EvCfgBitClicked);
    }
    grid->setRowStretch(2, 1);
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame, 0, 0);
}

// Model is a member and would be freed before the base class deletes the child widgets, so the
// list has to be deleted by hand.
clSpcCnfgDlg::~clSpcCnfgDlg()
{
    // The list goes before the model it shows.
    delete List;
}

void clSpcCnfgDlg::UpdateCfgBit()
{
    if (CfgBit)
        CfgBit->setChecked(Rules.BitTicked());
}

void clSpcCnfgDlg::EvLvnEndLabelEdit(int row, const QString& text)
{
    // The sign is tested before the cast, which would turn -1 into a huge row number. When
    // StoreText drops the text, the service is not told and the page stays unmodified.
    if (row < 0 || !Rules.StoreText(static_cast<std::uint32_t>(row), text.toLatin1().constData()))
        return;
    m_pService->EvBufferChanged();
    m_bModified = true;
}

void clSpcCnfgDlg::EvCfgBitClicked(bool ticked)
{
    if (!Rules.HasBit())
        return;
    Rules.StoreBit(ticked);
    m_pService->EvBufferChanged();
    m_bModified = true;
}

void clSpcCnfgDlg::Read()
{
    // The bytes must be in the buffer before the box is set from the last of them.
    clSpcBaseDlg::Read();
    UpdateCfgBit();
}

void clSpcCnfgDlg::Refresh()
{
    Model->ShowBytes();
    UpdateCfgBit();
    clSpcBaseDlg::Refresh();
}

bool clSpcCnfgDlg::IsActionAvail(int action)
{
    // The database is asked for Erase alone; for other actions the && stops before the lookup.
    const bool erasable =
        action == actErase && m_pService->GetDataBase().GetChipInfo(m_pService->GetChipId()).IsEraseAvail() != 0;
    return Rules.IsActionAvail(action, erasable);
}
