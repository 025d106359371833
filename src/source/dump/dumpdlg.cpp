/*
 * Builds the Fill, Goto and search dialogs from the caller's records and reads their fields back
 * on OK. Each constructor keeps a pointer to the record, which must outlive the dialog, and fills
 * in the fields it lays out with the shared helpers. OK runs the class's accept(), which turns the
 * text into numbers or byte patterns; a refused entry is reported and accept() returns early, and
 * only the final QDialog::accept() closes the dialog.
 */
#include "dumpdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dumperr.h"
#include "parsenum.h"
#include "vxctlname.h"
#include "vxfaces.h"

namespace {

constexpr int okGlyph = 20;
constexpr int cancelGlyph = 24;

// Upper case with no leading zeros: 4096 gives 1000h, 255 gives FFh.
QString HexText(std::uint32_t value) { return QString::asprintf("%Xh", static_cast<unsigned>(value)); }

QLineEdit* Edit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(CtlName(id));
    return edit;
}

// The & in the text marks an Alt shortcut, and Qt sends its focus to the buddy, so the field must
// exist before its label.
QLabel* Label(QWidget* parent, const char* text, QWidget* buddy)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setBuddy(buddy);
    return label;
}

// The separator line and OK (the default) and Cancel with their glyphs.
void AddButtons(QDialog* dlg, QVBoxLayout* layout)
{
    auto* line = new QFrame(dlg);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* box = new QDialogButtonBox(dlg);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setObjectName(CtlName(1));
    cancel->setObjectName(CtlName(2));
    ok->setIcon(QIcon(QPixmap::fromImage(LoadBitmapPicture(okGlyph))));
    cancel->setIcon(QIcon(QPixmap::fromImage(LoadBitmapPicture(cancelGlyph))));
    ok->setDefault(true);
    // QDialog::accept is virtual, so this connection ends in the accept() of the dialog at hand,
    // which makes the checks.
    QObject::connect(box, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    layout->addWidget(box);
}

std::int32_t Number(const QLineEdit* edit) { return ParseNumber(edit->text().left(255).toLatin1().constData()); }

// Reports the failure and puts the user back into the field. It does not end accept(), so the
// caller has to return after it.
void Refuse(QDialog* dlg, QLineEdit* edit, int report)
{
    (void)DumpReport(dlg, static_cast<std::uint16_t>(report), errError, optOk);
    edit->setFocus();
}

}  // namespace

TFillDlg::TFillDlg(QWidget* parent, FILL_INFO* fill, std::uint32_t bufStart, std::uint32_t bufSize)
    : QDialog(parent), m_BufStart(bufStart), m_lBufSize(bufSize), m_pFill(fill)
{
    // The record is brought into line with the buffer before the fields show its start and count;
    // the value field starts out empty.
    NormalizeFill(*m_pFill, bufStart, bufSize);
    setWindowTitle(QStringLiteral("Fill"));
    StartEdit = Edit(this, ctlFillStart);
    CountEdit = Edit(this, ctlFillCount);
    ValueEdit = Edit(this, ctlFillValue);
    auto* fields = new QGridLayout;
    fields->addWidget(Label(this, "&Start Address", StartEdit), 0, 0);
    fields->addWidget(StartEdit, 0, 1);
    fields->addWidget(Label(this, "&Count", CountEdit), 1, 0);
    fields->addWidget(CountEdit, 1, 1);
    fields->addWidget(Label(this, "&Value", ValueEdit), 2, 0);
    fields->addWidget(ValueEdit, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    AddButtons(this, layout);
    StartEdit->setText(HexText(m_pFill->FillStart));
    CountEdit->setText(HexText(m_pFill->FillCount));
    // A fill of a selection comes with its range: only the value is left.
    (m_pFill->FillCount != 0 ? ValueEdit : StartEdit)->setFocus();
}

TFillDlg::~TFillDlg() = default;

// Checks start, count and value in this order and stores each as soon as it passes, so a refused
// count leaves the new start in the record. The Check functions return 0 for a good value and
// otherwise the report to show.
void TFillDlg::accept()
{
    const std::int32_t start = Number(StartEdit);
    if (const int report = CheckFillStart(start, m_BufStart, m_lBufSize)) {
        Refuse(this, StartEdit, report);
        return;
    }
    m_pFill->FillStart = static_cast<std::uint32_t>(start);
    // Writing the value back shows how the text was read: a start of 256 appears as 100h even if a
    // later field is refused.
    StartEdit->setText(HexText(m_pFill->FillStart));
    const std::int32_t count = Number(CountEdit);
    // The count is judged against the start just stored, which is why the start has to pass first.
    if (const int report = CheckFillCount(count, m_pFill->FillStart, m_BufStart, m_lBufSize)) {
        Refuse(this, CountEdit, report);
        return;
    }
    m_pFill->FillCount = static_cast<std::uint32_t>(count);
    CountEdit->setText(HexText(m_pFill->FillCount));
    const std::int32_t value = Number(ValueEdit);
    if (const int report = CheckFillValue(value)) {
        Refuse(this, ValueEdit, report);
        return;
    }
    m_pFill->FillValue = static_cast<std::uint32_t>(value);
    ValueEdit->setText(HexText(m_pFill->FillValue));
    QDialog::accept();
}

TGoToDlg::TGoToDlg(QWidget* parent, std::uint32_t* adrs) : QDialog(parent), m_pAdrs(adrs)
{
    setWindowTitle(QStringLiteral("Goto Address"));
    AdrsEdit = Edit(this, ctlGotoAdrs);
    auto* fields = new QGridLayout;
    fields->addWidget(Label(this, "&Address", AdrsEdit), 0, 0);
    fields->addWidget(AdrsEdit, 0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    AddButtons(this, layout);
    AdrsEdit->setText(HexText(*m_pAdrs));
    AdrsEdit->selectAll();
    AdrsEdit->setFocus();
}

TGoToDlg::~TGoToDlg() = default;

void TGoToDlg::accept()
{
    const std::int32_t adrs = Number(AdrsEdit);
    // Only -1 is refused here. Other negative results are addresses from 80000000h up, and the
    // cast keeps their bits: -16 becomes FFFFFFF0h. The buffer's range is not checked at this
    // point.
    if (adrs == -1) {
        (void)DumpReport(this, rptInvalidValue, errError, optOk);
        return;
    }
    *m_pAdrs = static_cast<std::uint32_t>(adrs);
    QDialog::accept();
}

// One dialog serves both modes: the replace fields are created in Search mode too and only
// disabled, so accept() has to look at SrchMode before it reads them.
clSrchDlg::clSrchDlg(QWidget* parent, SRCH_INFO* srch) : QDialog(parent), m_pSrch(srch)
{
    setWindowTitle(QStringLiteral("Dump Find"));
    FindEdit = Edit(this, ctlFindText);
    // The two radio buttons share a parent, so Qt lets just one be checked and accept() needs to
    // ask only FromStart.
    FromCursor = new QRadioButton(QStringLiteral("From &cursor"), this);
    FromCursor->setObjectName(CtlName(ctlFromCursor));
    FromStart = new QRadioButton(QStringLiteral("From &start"), this);
    FromStart->setObjectName(CtlName(ctlFromStart));
    ReplEdit = Edit(this, ctlReplText);
    ChangeAll = new QCheckBox(QStringLiteral("Change &All"), this);
    ChangeAll->setObjectName(CtlName(ctlChangeAll));
    Prompt = new QCheckBox(QStringLiteral("&Prompt on Replace"), this);
    Prompt->setObjectName(CtlName(ctlPromptOnReplace));
    // The dialog reads this many characters of a pattern.
    FindEdit->setMaxLength(SRCH_INFO::maxText);
    ReplEdit->setMaxLength(SRCH_INFO::maxText);

    auto* find = new QGridLayout;
    find->addWidget(Label(this, "&Find", FindEdit), 0, 0);
    find->addWidget(FindEdit, 0, 1, 1, 2);
    find->addWidget(FromCursor, 1, 1);
    find->addWidget(FromStart, 1, 2);
    find->addWidget(Label(this, "&New", ReplEdit), 2, 0);
    find->addWidget(ReplEdit, 2, 1, 1, 2);
    find->addWidget(ChangeAll, 3, 1);
    find->addWidget(Prompt, 3, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(find);
    layout->addWidget(new QLabel(QStringLiteral("Ex.  0xFF,12h,'B',\"AM\",10"), this));
    AddButtons(this, layout);

    FindEdit->setText(QString::fromLatin1(m_pSrch->FindText.c_str()));
    (m_pSrch->FromStart == 1 ? FromStart : FromCursor)->setChecked(true);
    if (m_pSrch->SrchMode == 1) {
        ReplEdit->setEnabled(false);
        ChangeAll->setEnabled(false);
        Prompt->setEnabled(false);
    } else {
        setWindowTitle(QStringLiteral("Dump Replace"));
        ReplEdit->setText(QString::fromLatin1(m_pSrch->ReplText.c_str()));
        ChangeAll->setChecked(m_pSrch->ChangeAll == 1);
        Prompt->setChecked(m_pSrch->PromptOnReplace == 1);
    }
    FindEdit->selectAll();
    FindEdit->setFocus();
}

clSrchDlg::~clSrchDlg() = default;

void clSrchDlg::accept()
{
    const std::string find = FindEdit->text().left(SRCH_INFO::maxText).toLatin1().toStdString();
    // SetPattern gets the record's bytes and length to fill; the text is stored only once it has
    // passed, so a refused text is not offered next time.
    if (!SetPattern(find, m_pSrch->FindBytes, m_pSrch->FindLen)) {
        Refuse(this, FindEdit, rptInvalidValue);
        return;
    }
    m_pSrch->FindText = find;
    // In Search mode the replacement and its options keep what the record already held.
    if (m_pSrch->SrchMode == 2) {
        const std::string repl = ReplEdit->text().left(SRCH_INFO::maxText).toLatin1().toStdString();
        if (!SetPattern(repl, m_pSrch->ReplBytes, m_pSrch->ReplLen)) {
            Refuse(this, ReplEdit, rptInvalidValue);
            return;
        }
        m_pSrch->ChangeAll = ChangeAll->isChecked() ? 1 : 0;
        m_pSrch->PromptOnReplace = Prompt->isChecked() ? 1 : 0;
        m_pSrch->ReplText = repl;
    }
    m_pSrch->FromStart = FromStart->isChecked() ? 1 : 0;
    QDialog::accept();
}
