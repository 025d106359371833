#include "chklist.h"

#include <algorithm>

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "vxctlname.h"

namespace {

constexpr int kBoxSize = 11;
constexpr int kMinRowHeight = 15;

// Paints an entry: the box with its tick, then the text, highlighted when
// selected, with a focus frame when current.
class clCheckListDelegate : public QStyledItemDelegate {
public:
    explicit clCheckListDelegate(clCheckList* list) : QStyledItemDelegate(list), List(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int font = List->parentWidget() ? List->parentWidget()->fontMetrics().height()
                                              : List->fontMetrics().height();
        size.setHeight(std::max(kMinRowHeight, font));
        return size;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const clCheckListItem* item = List->GetItem(index.row());
        if (!item)
            return;
        const QRect r = option.rect;
        const QPalette& pal = option.palette;
        p->save();
        p->fillRect(r, pal.color(QPalette::Base));
        const int top = r.top() + std::max(0, (r.height() - kBoxSize) / 2);
        const QRect box(r.left() + clCheckList::kBoxLeft, top, kBoxSize, kBoxSize);
        p->setPen(QPen(Qt::gray, 1));
        p->setBrush(Qt::white);
        p->drawRect(box.adjusted(0, 0, -1, -1));
        if (item->IsChecked() || item->IsIndeterminate()) {
            p->setPen(QPen(Qt::black, 1));
            const int cx = box.left() + kBoxSize / 2;
            const int cy = box.top() + kBoxSize / 2;
            for (int i = 0; i < 3; ++i) {
                p->drawLine(cx - 1, cy + 3 - i, cx - 4, cy - i);
                p->drawLine(cx - 1, cy + 3 - i, cx + 4, cy - 2 - i);
            }
        }
        const QRect text(r.left() + clCheckList::kBoxRight + 2, r.top(), r.width() - clCheckList::kBoxRight - 2,
                         r.height());
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            p->fillRect(text, pal.color(QPalette::Highlight));
        p->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        p->setFont(List->font());
        p->drawText(text.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QString::fromStdString(item->GetText()));
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(text.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }

private:
    clCheckList* List;
};

}  // namespace

clCheckList::clCheckList(QWidget* parent, int id, std::vector<clCheckListItem>* items)
    : QListWidget(parent), Items(items)
{
    setObjectName(CtlName(id));
    setSelectionMode(SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setItemDelegate(new clCheckListDelegate(this));
}

void clCheckList::SetupWindow()
{
    clear();
    if (!Items)
        return;
    for (std::size_t i = 0; i < Items->size(); ++i)
        addItem(QString::fromStdString((*Items)[i].GetText()));
}

clCheckListItem* clCheckList::GetItem(int index) const
{
    if (!Items || index < 0 || index >= static_cast<int>(Items->size()) || index >= count())
        return nullptr;
    return &(*Items)[static_cast<std::size_t>(index)];
}

void clCheckList::Redraw() { viewport()->update(); }

void clCheckList::ToggleRow(int row)
{
    clCheckListItem* item = GetItem(row);
    if (!item)
        return;
    item->Toggle();
    Redraw();
    emit Toggled(row);
}

void clCheckList::mousePressEvent(QMouseEvent* e)
{
    QListWidget::mousePressEvent(e);
    const QPoint at = e->position().toPoint();
    // Only a click on an entry's own box toggles it: one below the last
    // entry leaves every entry as it is.
    const QModelIndex hit = indexAt(at);
    if (hit.isValid() && at.x() >= kBoxLeft && at.x() <= kBoxRight)
        ToggleRow(hit.row());
}

void clCheckList::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier && currentRow() >= 0 && GetItem(currentRow())) {
        ToggleRow(currentRow());
        return;
    }
    QListWidget::keyPressEvent(e);
}
