/*
 * Lets the user edit the cells of a tree view in place, one box at a time. A mouse press ends an
 * open edit, finds the cell and either selects its row or calls EditCell, which scrolls the cell
 * into view and has Qt ask the delegate for a box. The delegate fills, places and grows the box
 * and writes its text to the model. List and delegate share the Editor pointer: createEditor sets
 * it, closeEditor clears it, and EndEdit relies on it.
 */
#include "lstedit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "lstgeom.h"
#include "vxctlname.h"

clLstWndEdit::clLstWndEdit(QWidget* parent, int row, int col, const QString& text)
    : QLineEdit(text.left(clLstWndMulEdit::kMaxText), parent), Row(row), Col(col)
{
    setObjectName(CtlName(col));
    setMaxLength(clLstWndMulEdit::kMaxText);
}

bool clLstWndEdit::event(QEvent* e)
{
    // Qt asks with ShortcutOverride before it runs a shortcut; accepting makes the key arrive here
    // as an ordinary key press instead.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
        case Qt::Key_Escape: e->accept(); return true;
        default:
            if (key->modifiers() & Qt::ControlModifier) {
                e->accept();
                return true;
            }
            break;
        }
    }
    return QLineEdit::event(e);
}

// The box of a cell, placed and grown by the list's rules; Tab ends the edit
// and moves on to the next control, not to the next cell.
class clCellEditDelegate : public QStyledItemDelegate {
public:
    explicit clCellEditDelegate(clLstWndMulEdit* list) : QStyledItemDelegate(list), List(list) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* edit = new clLstWndEdit(parent, index.row(), index.column(), index.data(Qt::EditRole).toString());
        edit->setFont(List->font());
        edit->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) | Qt::AlignVCenter);
        // textEdited comes only from the user's changes, not from setText; with the box as context
        // the connection ends with it.
        connect(edit, &QLineEdit::textEdited, edit, [this, edit] { Grow(edit); });
        // EditCell learns through this pointer that a box was really made.
        List->Editor = edit;
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex&) const override
    {
        // The constructor already put the cell's text into the box, so only the selection is left
        // to do.
        static_cast<QLineEdit*>(editor)->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QLineEdit*>(editor)->text().left(clLstWndMulEdit::kMaxText), Qt::EditRole);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        auto* edit = static_cast<QLineEdit*>(editor);
        // The extra letter leaves room for the next character, so the text does not scroll inside
        // the box as soon as typing starts.
        const int textWidth = List->fontMetrics().horizontalAdvance(edit->text() + QLatin1Char('L'));
        const EditBox box = CellEditBox(option.rect.left(), option.rect.top(), option.rect.height(), textWidth,
                                        List->viewport()->width());
        // Once open the box only grows.
        const int width = edit->isVisible() ? std::max(box.width, edit->width()) : box.width;
        edit->setGeometry(box.x, box.y, width, box.height);
    }

protected:
    bool eventFilter(QObject* object, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // The base class would answer Tab by opening the neighbouring cell, so the key is
            // taken here. The text is committed before the close, which gives up the box.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                auto* editor = static_cast<QWidget*>(object);
                emit commitData(editor);
                emit closeEditor(editor, NoHint);
                MoveFocus(key == Qt::Key_Tab);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, e);
    }

private:
    // To the next (or previous) control that takes the focus by Tab.
    void MoveFocus(bool next) const
    {
        QWidget* w = List;
        // The search ends at the list itself when no other control qualifies, so it cannot run
        // forever; the focus then returns to the list.
        do {
            w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        } while (w != List && !(w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)));
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    void Grow(QLineEdit* edit) const
    {
        const int need = List->fontMetrics().horizontalAdvance(edit->text() + QLatin1Char('L')) + 6;
        const QRect r = edit->geometry();
        // The right edge is left plus width, one more than QRect::right() gives, to match the
        // arithmetic of GrownRight.
        const int right = GrownRight(r.left(), r.left() + r.width(), need, List->viewport()->width());
        if (right != r.left() + r.width())
            edit->resize(right - r.left(), r.height());
    }

    clLstWndMulEdit* List;
};

clLstWndMulEdit::clLstWndMulEdit(QWidget* parent, int id) : QTreeView(parent)
{
    setObjectName(CtlName(id));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    // Qt starts no edit by itself; EditCell is the way in and forces the edit with
    // AllEditTriggers.
    setEditTriggers(NoEditTriggers);
    setAllColumnsShowFocus(true);
    // The header carries the id its notifications were known by.
    header()->setObjectName(CtlName(101));
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    setItemDelegate(new clCellEditDelegate(this));
    // Scrolling and a column resize end the edit with what was typed.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &clLstWndMulEdit::EndEdit);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &clLstWndMulEdit::EndEdit);
    connect(header(), &QHeaderView::sectionResized, this, &clLstWndMulEdit::EndEdit);
}

std::vector<int> clLstWndMulEdit::Widths() const
{
    // The widths are in logical order, which is also the order on screen because the sections
    // cannot be moved.
    std::vector<int> widths;
    for (int c = 0; c < header()->count(); ++c)
        widths.push_back(header()->sectionSize(c));
    return widths;
}

int clLstWndMulEdit::HitTestCell(const QPoint& point, int& col) const
{
    col = 0;
    if (!model())
        return -1;
    const std::vector<int> widths = Widths();
    // Negative once the list is scrolled sideways: scrolled by 30 pixels, the first column starts
    // at -30, and the hit test still matches what is seen.
    const int rowLeft = header()->sectionViewportPosition(0);
    for (int r = 0; r < model()->rowCount(rootIndex()); ++r) {
        const QRect rect = visualRect(model()->index(r, 0, rootIndex()));
        if (rect.isEmpty() || point.y() < rect.top() || point.y() > rect.bottom())
            continue;
        const int c = CellColumnAt(widths, rowLeft, point.x());
        if (c < 0)
            continue;
        col = c;
        return r;
    }
    return -1;
}

clLstWndEdit* clLstWndMulEdit::EditCell(int row, int col)
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()))
        return nullptr;
    const std::vector<int> widths = Widths();
    if (col < 0 || col >= static_cast<int>(widths.size()) || !CanEditColumn(widths[static_cast<std::size_t>(col)]))
        return nullptr;
    const QModelIndex index = model()->index(row, col, rootIndex());
    // All scrolling must come before the box opens, since a change of either scroll bar calls
    // EndEdit and would close it at once.
    scrollTo(index);
    // A cell partly out of view comes to the left edge first.
    const int left = header()->sectionViewportPosition(col);
    // With a viewport of 300, a cell at 250 that is 100 wide ends at 350, so the list scrolls on
    // by 250; a cell at -20 scrolls back by 20. The bar limits the value to its own range.
    if (left < 0 || left + widths[static_cast<std::size_t>(col)] > viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left);
    // Cleared first, so that a null pointer after edit() means no box was made, for instance
    // because the model does not let the cell be edited.
    Editor = nullptr;
    edit(index, AllEditTriggers, nullptr);
    if (Editor) {
        Editor->setFocus(Qt::MouseFocusReason);
        Editor->selectAll();
    }
    return Editor;
}

void clLstWndMulEdit::EndEdit()
{
    // Without an open box this does nothing, so the scroll, resize and mouse handlers can call it
    // freely. The commit must come first, while the box still holds the text.
    if (Editor) {
        commitData(Editor);
        closeEditor(Editor, QAbstractItemDelegate::NoHint);
    }
}

void clLstWndMulEdit::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter and Esc also arrive here, through the delegate's signal. Qt deletes the box later, so
    // the QPointer alone would go on naming a closed box for a while.
    if (editor == Editor)
        Editor = nullptr;
    QTreeView::closeEditor(editor, hint);
}

void clLstWndMulEdit::mousePressEvent(QMouseEvent* e)
{
    // Taking the focus ends an open edit first.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    EndEdit();
    int col = 0;
    const int row = HitTestCell(e->position().toPoint(), col);
    if (row < 0)
        return;
    const QModelIndex current = currentIndex();
    // The first column never opens a box: a click there selects the row again.
    if (current.isValid() && current.row() == row && col > 0) {
        (void)EditCell(row, col);
        return;
    }
    setCurrentIndex(model()->index(row, 0, rootIndex()));
    selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Qt sends the second press of a double click as this event, so a quick double click on a new row
// selects it but opens no box.
void clLstWndMulEdit::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }
