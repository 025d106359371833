#pragma once

// A report list whose cells right of the first column are edited in place:
// a first click on a row selects it, a second click on one of its cells
// opens a small edit box over the cell with the cell's text selected. Enter,
// Tab, a click elsewhere, scrolling or a column resize end the edit and hand
// the text to the model (setData with the edit role); Esc cancels it and the
// model hears nothing. The list keeps no texts: it asks the model for them.

#include <QLineEdit>
#include <QPointer>
#include <QTreeView>

// The edit box over one cell; it lives for one edit.
class clLstWndEdit : public QLineEdit {
    Q_OBJECT
public:
    clLstWndEdit(QWidget* parent, int row, int col, const QString& text);
    int GetRow() const { return Row; }
    int GetCol() const { return Col; }

protected:
    // Enter, Delete, Esc and any key with Ctrl belong to the box: no
    // shortcut of the window sees them while the edit is open.
    bool event(QEvent* e) override;

private:
    int Row;
    int Col;
};

class clLstWndMulEdit : public QTreeView {
    Q_OBJECT
public:
    // The longest text the box takes.
    static constexpr int kMaxText = 254;

    // id: the control id, which names the list.
    clLstWndMulEdit(QWidget* parent, int id);

    // The row under a point of the viewport and its column in col; -1 (col
    // 0) on no cell.
    [[nodiscard]] int HitTestCell(const QPoint& point, int& col) const;
    // Opens the box over a cell; null when the cell cannot be edited.
    clLstWndEdit* EditCell(int row, int col);
    // The box now open; null while none is.
    clLstWndEdit* GetEditor() const { return Editor; }

protected:
    // The click is the list's alone: Qt's own selection and edit triggers
    // never see it.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Ends an open edit with the text typed.
    void EndEdit();
    [[nodiscard]] std::vector<int> Widths() const;

    QPointer<clLstWndEdit> Editor;
    friend class clCellEditDelegate;
};
