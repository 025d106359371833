/*
 * Draws push buttons from pictures instead of the style's own look. At each paint the button's
 * state picks a face id, StateFace builds and recolours the image, and PaintFace puts it inside a
 * one-pixel border. The fly-over button adds a flat flag, which mouse events change through
 * SetFlat and which paintEvent reads together with the pressed state. The group button changes
 * only key handling and finds its neighbours by object name.
 */
#include "vxbuttons.h"

#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "vxfaces.h"
#include "vxctlname.h"

namespace {

constexpr int kNormalFace = 1000;
constexpr int kPressedFace = 3000;
constexpr int kMinHeight = 24;


// The face of a button in its state, recoloured for the style.
QImage StateFace(const QAbstractButton& button, int id, bool pressedOrFocused)
{
    // Two pixels less each way, because PaintFace keeps one pixel on each side for the border.
    QImage face = BuildButtonFace(id + (pressedOrFocused ? kPressedFace : kNormalFace), button.text(),
                                  button.font(), button.size() - QSize(2, 2));
    ApplyFaceColor(face, button.palette());
    if (!button.isEnabled())
        EmbossFace(face, button.palette());
    return face;
}

// The normal face is measured even for a focused button, so the hint does not change with the
// state; the two pixels taken off in StateFace are added back here.
QSize FaceHint(int id, const QString& text, const QFont& font)
{
    const QSize face = ButtonFaceSize(id + kNormalFace, text, font) + QSize(2, 2);
    return QSize(face.width(), std::max(face.height(), kMinHeight));
}

}  // namespace

clODFaceBttn::clODFaceBttn(QWidget* parent, int id, const QString& text) : QPushButton(parent), Id(id)
{
    setObjectName(CtlName(id));
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the button itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

clODFaceBttn::~clODFaceBttn() = default;

QSize clODFaceBttn::sizeHint() const { return FaceHint(Id, text(), font()); }

void clODFaceBttn::paintEvent(QPaintEvent*)
{
    const bool selected = isDown();
    const QImage face = StateFace(*this, Id, selected || hasFocus());
    QPainter painter(this);
    // Origin (-1, -1) draws the face one pixel further right and down, so the button seems to
    // sink.
    PaintFace(painter, rect(), face, selected ? QPoint(-1, -1) : QPoint(0, 0),
              selected ? FaceBorder::Sunken : FaceBorder::Raised, palette());
}

clQZExplBttn::clQZExplBttn(QWidget* parent, int id, const QString& text) : QPushButton(parent), Id(id)
{
    setObjectName(CtlName(id));
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover);
}

clQZExplBttn::~clQZExplBttn() = default;

QSize clQZExplBttn::sizeHint() const { return FaceHint(Id, text(), font()); }

void clQZExplBttn::RefreshHover() { SetFlat(!(isVisible() && rect().contains(mapFromGlobal(QCursor::pos())))); }

void clQZExplBttn::SetFlat(bool flat)
{
    // Mouse moves arrive in quick succession; only a real change costs a repaint.
    if (m_bFlat == flat)
        return;
    m_bFlat = flat;
    update();
}

void clQZExplBttn::enterEvent(QEnterEvent* event)
{
    SetFlat(false);
    QPushButton::enterEvent(event);
}

void clQZExplBttn::leaveEvent(QEvent* event)
{
    // Also when another window or a popup takes the mouse.
    SetFlat(true);
    QPushButton::leaveEvent(event);
}

void clQZExplBttn::mouseMoveEvent(QMouseEvent* event)
{
    // Dragged out with the button held, the button turns flat although it
    // keeps the mouse until the release.
    SetFlat(!rect().contains(event->position().toPoint()));
    QPushButton::mouseMoveEvent(event);
}

void clQZExplBttn::paintEvent(QPaintEvent*)
{
    // With fly-over off the flag is still kept up to date, but it no longer mutes the face or
    // hides the border.
    const bool idle = m_bFlat && m_bFlyover;
    // A flat button never looks pressed.
    const bool selected = isDown() && !m_bFlat;
    QImage face = StateFace(*this, Id, selected || hasFocus());
    // A disabled face is already reduced to two tones by EmbossFace, so it is not muted as well.
    if (idle && isEnabled())
        MuteFace(face);
    // The raised face sits one pixel up and left of the flat one, and a press moves it two pixels
    // down and right from there.
    QPoint origin(1, 1);
    FaceBorder border = FaceBorder::Raised;
    if (selected) {
        origin = QPoint(-1, -1);
        border = FaceBorder::Sunken;
    } else if (idle) {
        origin = QPoint(0, 0);
        border = FaceBorder::None;
    }
    QPainter painter(this);
    PaintFace(painter, rect(), face, origin, border, palette());
}

clGroupButton::clGroupButton(int up, int down, int left, int right, QWidget* parent, int id, const QString& text)
    : clQZExplBttn(parent, id, text), m_iUp(up), m_iDown(down), m_iLeft(left), m_iRight(right)
{
}

clGroupButton::~clGroupButton() = default;

void clGroupButton::keyPressEvent(QKeyEvent* event)
{
    // Control id 0 stands for no neighbour; keys other than the arrows go to the base class.
    int target = 0;
    switch (event->key()) {
    case Qt::Key_Left: target = m_iLeft; break;
    case Qt::Key_Up: target = m_iUp; break;
    case Qt::Key_Right: target = m_iRight; break;
    case Qt::Key_Down: target = m_iDown; break;
    default: clQZExplBttn::keyPressEvent(event); return;
    }
    // The arrows are the group's own: without a neighbour the focus stays.
    event->accept();
    if (target == 0 || parentWidget() == nullptr)
        return;
    // The neighbour must be below the same parent and carry its CtlName; a missing or disabled one
    // leaves the focus here.
    if (auto* next = parentWidget()->findChild<QWidget*>(CtlName(target)); next != nullptr && next->isEnabled())
        next->setFocus(Qt::OtherFocusReason);
}
