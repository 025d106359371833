#include "adrsbox.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "parsenum.h"
#include "vxbufint.h"
#include "vxctlname.h"

namespace {

// Text limit of the edits (a 20-character buffer with its terminator).
constexpr int kMaxAdrsText = 19;

QLineEdit* MakeEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(CtlName(id));
    edit->setMaxLength(kMaxAdrsText);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, int id, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(CtlName(id));
    // The press takes the focus, so an edit's check runs before the click.
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

clAdrsRangeBox::clAdrsRangeBox(QWidget* parent, int startId, int stopId)
    : QWidget(parent), Start(MakeEdit(this, startId)), Stop(MakeEdit(this, stopId)),
      Lowest(MakeButton(this, 155, tr("&Lowest address"))), Highest(MakeButton(this, 154, tr("&Highest address")))
{
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(frame);
    auto* startLabel = new QLabel(tr("Star&t address:"), frame);
    auto* stopLabel = new QLabel(tr("Stop a&ddress:"), frame);
    startLabel->setBuddy(Start);
    stopLabel->setBuddy(Stop);
    grid->addWidget(startLabel, 0, 0);
    grid->addWidget(Start, 0, 1);
    grid->addWidget(Lowest, 0, 2);
    grid->addWidget(stopLabel, 1, 0);
    grid->addWidget(Stop, 1, 1);
    grid->addWidget(Highest, 1, 2);
    grid->setRowStretch(2, 1);
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame, 0, 0);
    setTabOrder(Start, Lowest);
    setTabOrder(Lowest, Stop);
    setTabOrder(Stop, Highest);

    Start->installEventFilter(this);
    Stop->installEventFilter(this);
    connect(Lowest, &QPushButton::clicked, this, &clAdrsRangeBox::CmLowest);
    connect(Highest, &QPushButton::clicked, this, &clAdrsRangeBox::CmHighest);
}

bool clAdrsRangeBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !InCheck) {
        // A context menu of the edit is no loss of focus.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            if (watched == Start)
                CheckStartAdrs(true);
            else if (watched == Stop)
                CheckStopAdrs(true);
        }
    }
    return QWidget::eventFilter(watched, event);
}

AdrsSpan clAdrsRangeBox::Span() const
{
    return {Buf->GetStartAdrs().GetLinear(), Buf->GetLength(), Buf->GetBlkAlignment()};
}

void clAdrsRangeBox::CheckStartAdrs(bool report)
{
    if (!Buf)
        return;
    const std::int32_t s = ParseNumber(Start->text().toLatin1().constData());
    const AdrsAsk* ask = report && Ask ? &Ask : nullptr;
    InCheck = true;
    const AdrsCheck check = ::CheckStartAdrs(s, Span(), Buf->GetCmdStartAdrs().GetLinear(),
                                             Buf->GetCmdStopAdrs().GetLinear(), ask);
    InCheck = false;
    Apply(check, Start);
}

void clAdrsRangeBox::CheckStopAdrs(bool report)
{
    if (!Buf)
        return;
    const std::int32_t e = ParseNumber(Stop->text().toLatin1().constData());
    const AdrsAsk* ask = report && Ask ? &Ask : nullptr;
    InCheck = true;
    const AdrsCheck check = ::CheckStopAdrs(e, Span(), Buf->GetCmdStartAdrs().GetLinear(),
                                            Buf->GetCmdStopAdrs().GetLinear(), ask);
    InCheck = false;
    Apply(check, Stop);
}

void clAdrsRangeBox::Apply(const AdrsCheck& check, QLineEdit* checked)
{
    if (check.refocus) {
        InCheck = true;
        checked->setFocus(Qt::OtherFocusReason);
        InCheck = false;
        return;
    }
    if (!check.apply)
        return;
    const bool changed = SetRange(check.start, check.stop);
    // The other end first, as the checks move it.
    if (checked == Start) {
        if (check.showStop)
            Show(Stop, check.stop, changed);
        Show(Start, check.start, changed);
    } else {
        if (check.showStart)
            Show(Start, check.start, changed);
        Show(Stop, check.stop, changed);
    }
}

bool clAdrsRangeBox::SetRange(std::uint32_t start, std::uint32_t stop)
{
    const bool changed =
        Buf->GetCmdStartAdrs().GetLinear() != start || Buf->GetCmdStopAdrs().GetLinear() != stop;
    Buf->SetCmdAddresses(clAdrs(start), clAdrs(stop));
    return changed;
}

void clAdrsRangeBox::Show(QLineEdit* edit, std::uint32_t address, bool changed)
{
    edit->setText(QString::fromStdString(FormatPageAdrs(address)));
    emit AdrsShown(changed);
}

void clAdrsRangeBox::CmLowest()
{
    if (!Buf || Buf->GetLength() == 0)
        return;
    const std::uint32_t s = LowestAdrs(Span());
    Show(Start, s, SetRange(s, Buf->GetCmdStopAdrs().GetLinear()));
}

void clAdrsRangeBox::CmHighest()
{
    if (!Buf || Buf->GetLength() == 0)
        return;
    const std::uint32_t e = HighestAdrs(Span());
    Show(Stop, e, SetRange(Buf->GetCmdStartAdrs().GetLinear(), e));
}
