#pragma once

// A list in which every entry carries a check box before its text. A click
// on an entry's box, or Space on the current entry, toggles it and tells
// the owner with Toggled. The entries are clCheckListItem records that the
// owner keeps; the list only points to them and paints what they hold.

#include <vector>

#include <QListWidget>

#include "chkitem.h"

class clCheckList : public QListWidget {
    Q_OBJECT
public:
    // The box's column, in pixels of the viewport.
    static constexpr int kBoxLeft = 2;
    static constexpr int kBoxRight = 13;

    // items: borrowed; they must outlive the list. id names the control.
    clCheckList(QWidget* parent, int id, std::vector<clCheckListItem>* items);

    // One row per entry, in order (after the entries changed in number).
    void SetupWindow();
    // The entry of a row; null outside the entries.
    clCheckListItem* GetItem(int index) const;
    // Paints every row again, keeping the top row and the current one.
    void Redraw();

signals:
    void Toggled(int row);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ToggleRow(int row);

    std::vector<clCheckListItem>* Items;
};
