#pragma once

// The tip of the day: one of a run of numbered string-table texts, stepped
// through with Next Tip, and whether the dialog opens at every start.

#include <cstdint>

#include <QDialog>

class QCheckBox;
class QLabel;
namespace pl {
class Module;
}

class clTipOfDayDlg : public QDialog {
    Q_OBJECT
public:
    // The tips are count string ids from firstId in the module's table. A
    // start id of 0 picks one at random, and keeps the check box shown;
    // another (the first run) shows that tip and hides the check box.
    clTipOfDayDlg(QWidget* parent, const pl::Module* strings, int firstId, int count, bool showAtStart, int startId);
    ~clTipOfDayDlg() override;

    bool GetShowAtStart() const { return ShowAtStart; }
    int GetCurrentId() const { return Current; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowTip();
    void NextTip();

    int Current;
    int FirstId;
    int Count;
    const pl::Module* Strings;
    bool ShowAtStart;
    QLabel* Text;
    QCheckBox* ShowBox;
};

// The first tip id and how many tips the program's string table holds from it.
inline constexpr int kFirstTipId = 2101;
[[nodiscard]] int CountTips(const pl::Module* strings, int firstId = kFirstTipId);

// The main dialog's tip command. tipMode is 0 (no tip at start), 1 (a tip at
// start) or 2 (first run); the first run shows the first tip and counts as 1,
// and afterwards tipMode follows the dialog's check box.
void ShowTipOfDay(QWidget* parent, std::uint32_t& tipMode);
