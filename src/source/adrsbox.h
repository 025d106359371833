#pragma once

// The controls of an address-range page: the start and stop edits with their
// Lowest and Highest buttons. Leaving an edit checks its address at once and
// sets the buffer's command range (adrsrange.h does the arithmetic); there is
// no Apply step.

#include <QWidget>

#include "adrsrange.h"

class QLineEdit;
class QPushButton;
class clVXHugeBufIntr;

class clAdrsRangeBox : public QWidget {
    Q_OBJECT
public:
    // The edits carry the ids of the options they are bound to.
    clAdrsRangeBox(QWidget* parent, int startId, int stopId);

    // The buffer whose command range the edits set (borrowed); null for none.
    void SetBuf(clVXHugeBufIntr* buf) { Buf = buf; }
    // Asks the user a report of the checks; without it the checks correct
    // silently.
    void SetAsk(AdrsAsk ask) { Ask = std::move(ask); }

    QLineEdit* StartEdit() const { return Start; }
    QLineEdit* StopEdit() const { return Stop; }

    // Checks one edit and applies it; report off corrects silently.
    void CheckStartAdrs(bool report);
    void CheckStopAdrs(bool report);
    void CmLowest();
    void CmHighest();

signals:
    // An address was written into an edit; changed when the buffer's command
    // range is another one now (leaving an edit without changing the range
    // does not change the project).
    void AdrsShown(bool changed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AdrsSpan Span() const;
    void Show(QLineEdit* edit, std::uint32_t address, bool changed);
    // Sets the command range; true when it differs from the one before.
    bool SetRange(std::uint32_t start, std::uint32_t stop);
    void Apply(const AdrsCheck& check, QLineEdit* checked);

    QLineEdit* Start;
    QLineEdit* Stop;
    QPushButton* Lowest;
    QPushButton* Highest;
    clVXHugeBufIntr* Buf = nullptr;
    AdrsAsk Ask;
    // Set while a check runs: the focus changes that its report and its
    // refocus cause are not checks of their own.
    bool InCheck = false;
};
