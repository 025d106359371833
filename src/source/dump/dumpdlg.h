#pragma once

// The dump window's three dialogs: Fill (first address, count, value), Goto
// (an address) and the search dialog of Search and Replace. Each works on the
// caller's record and changes it only when OK passes its checks; a field
// that fails is reported and the dialog stays open.

#include <cstdint>

#include <QDialog>

#include "dumpinfo.h"

class QLineEdit;
class QRadioButton;
class QCheckBox;

// The control ids of the dialogs' fields (each field carries "ctl<id>").
enum DUMP_DLG_CTL : int {
    ctlFillStart = 101,
    ctlFillCount = 102,
    ctlFillValue = 120,
    ctlGotoAdrs = 104,
    ctlReplText = 114,
    ctlFindText = 115,
    ctlFromStart = 116,
    ctlFromCursor = 117,
    ctlChangeAll = 118,
    ctlPromptOnReplace = 119,
};

class TFillDlg : public QDialog {
    Q_OBJECT
public:
    // The record is normalised to the buffer at once.
    TFillDlg(QWidget* parent, FILL_INFO* fill, std::uint32_t bufStart, std::uint32_t bufSize);
    ~TFillDlg() override;
    void accept() override;

private:
    std::uint32_t m_BufStart;
    std::uint32_t m_lBufSize;
    FILL_INFO* m_pFill;
    QLineEdit* StartEdit;
    QLineEdit* CountEdit;
    QLineEdit* ValueEdit;
};

class TGoToDlg : public QDialog {
    Q_OBJECT
public:
    TGoToDlg(QWidget* parent, std::uint32_t* adrs);
    ~TGoToDlg() override;
    void accept() override;

private:
    std::uint32_t* m_pAdrs;
    QLineEdit* AdrsEdit;
};

class clSrchDlg : public QDialog {
    Q_OBJECT
public:
    // SrchMode 1 is Search, 2 Replace.
    clSrchDlg(QWidget* parent, SRCH_INFO* srch);
    ~clSrchDlg() override;
    void accept() override;

private:
    SRCH_INFO* m_pSrch;
    QLineEdit* FindEdit;
    QLineEdit* ReplEdit;
    QRadioButton* FromCursor;
    QRadioButton* FromStart;
    QCheckBox* ChangeAll;
    QCheckBox* Prompt;
};
