/*
 * Builds the frame of the dump window from the tables of DumpCommands() and DumpToolBar(). Menu
 * items, tool buttons and keys posted by the view all end in Command(), which picks a Cm method;
 * that method calls the view and, for a display choice, also records it in m_State.
 * UpdateActions() then turns m_State into enabled, checked and visible actions, so m_State has to
 * stay in step with the view's editor. Closing the window writes the choices and the place to the
 * options, once.
 */
#include "dumpwnd.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include "dumpopt.h"
#include "dumpview.h"
#include "vxfaces.h"

namespace {

// The window's icon.
constexpr int kDumpIcon = 1050;

// Where a window without a place on any screen opens.
constexpr QPoint defaultPos(90, 40);

// Any overlap with the usable area of one screen is enough, so a window that is mostly off the
// edge still counts as visible.
bool OnSomeScreen(const QRect& rect)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(rect))
            return true;
    return false;
}

}  // namespace

// The order matters: m_State is filled before it is copied to Opened, both bars exist before
// UpdateActions() looks their actions up, and PlaceWindow() comes after them so that sizeHint()
// takes the bars into account.
clDumpWindow::clDumpWindow(TDumpOptSet* opts, bool flyOver, QWidget* parent, clHugeBuffer<unsigned char>* buf,
                           const QString& title)
    : QMainWindow(parent, Qt::Window), m_pDmpOpt(opts), m_pClient(new clDumpClient(opts, buf, this))
{
    setObjectName(QStringLiteral("dumpWindow"));
    setWindowTitle(title);
    setWindowIcon(QIcon(QPixmap::fromImage(LoadBitmapPicture(kDumpIcon))));
    setCentralWidget(m_pClient);
    // LineWidth stands for the whole group: when it is set, ViewMode and EndianType are read
    // without a test of their own.
    if (opts && opts->LineWidth) {
        m_State.lineWidth = SaneLineWidth(opts->LineWidth->GetValue());
        m_State.unit = SaneUnit(opts->ViewMode->GetValue());
        // Any stored value but 0 becomes 1, so a stored 7 opens as little endian.
        m_State.endian = opts->EndianType->GetValue() == 0 ? 0 : 1;
    }
    // The copy is taken after the values were made usable, so StoreOptions() sees a difference
    // only when a command changed something.
    Opened = m_State;
    BuildMenus();
    BuildToolBar(flyOver);
    connect(m_pClient, &clDumpClient::SelectionMade, this, [this] {
        m_State.selected = true;
        UpdateActions();
    });
    connect(m_pClient, &clDumpClient::SelectionCleared, this, [this] {
        m_State.selected = false;
        UpdateActions();
    });
    // Being queued, the label changes once control is back in the event loop, and the address is
    // formatted at that moment.
    connect(m_pClient, &clDumpClient::CaretMoved, this,
            [this](std::uint32_t adrs) { m_pAdrsGdgt->setText("Address: " + m_pClient->GetAdrsFormat(adrs)); },
            Qt::QueuedConnection);
    // The view posts these itself.
    connect(m_pClient, &clDumpClient::CommandPosted, this, &clDumpWindow::Command);
    // Data copied in another program also changes whether Paste is available.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &clDumpWindow::UpdateActions);
    UpdateActions();
    PlaceWindow();
    m_pClient->setFocus();
}

clDumpWindow::~clDumpWindow() = default;

// popup in a command's row is the index into popups: 0 is Edit, 1 is View.
void clDumpWindow::BuildMenus()
{
    QMenu* popups[2] = {menuBar()->addMenu(QStringLiteral("&Edit")), menuBar()->addMenu(QStringLiteral("&View"))};
    for (QMenu* popup : popups)
        connect(popup, &QMenu::aboutToShow, this, &clDumpWindow::UpdateActions);
    auto* units = new QActionGroup(this);
    for (const DumpCommand& command : DumpCommands()) {
        const int id = command.id;
        if (!command.menu) {
            // A command of the tool bar only: its action lives in the frame.
            auto* action = new QAction(this);
            connect(action, &QAction::triggered, this, [this, id] { Command(id); });
            // It goes into the map like a menu item because UpdateActions() looks every id up in
            // MenuActions with at().
            MenuActions[id] = action;
            continue;
        }
        if (command.separatorBefore)
            popups[command.popup]->addSeparator();
        QAction* action = popups[command.popup]->addAction(QString::fromLatin1(command.menu));
        action->setObjectName(QStringLiteral("menu%1").arg(id));
        action->setShortcuts(command.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // Items of the View menu show a state and get a check mark, except Goto, which is a plain
        // action.
        action->setCheckable(command.popup == 1 && id != cmGoto);
        if (id == cm8Bit || id == cm16Bit || id == cm32Bit)
            units->addAction(action);
        // triggered comes from the user and not from setChecked(), so UpdateActions() can set
        // check marks without running the command again.
        connect(action, &QAction::triggered, this, [this, id] { Command(id); });
        MenuActions[id] = action;
    }
}

void clDumpWindow::BuildToolBar(bool flyOver)
{
    m_pCtrlBar = addToolBar(QStringLiteral("Dump"));
    m_pCtrlBar->setObjectName(QStringLiteral("dumpToolBar"));
    m_pCtrlBar->setMovable(false);
    // Each button shows its command's glyph; its name is the tool tip.
    m_pCtrlBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QFont font = m_pCtrlBar->font();
    font.setPointSize(10);
    font.setBold(false);
    font.setItalic(false);
    m_pCtrlBar->setFont(font);
    // A group of its own: the groups are exclusive, so sharing the menu's would not let a menu
    // item and its button be checked together.
    auto* units = new QActionGroup(this);
    for (const int id : DumpToolBar()) {
        // An id of 0 in the table marks a separator.
        if (id == 0) {
            m_pCtrlBar->addSeparator();
            continue;
        }
        const auto& commands = DumpCommands();
        // Every other id of DumpToolBar() needs a row in DumpCommands(), since the iterator is
        // dereferenced right after the search.
        const auto command = std::find_if(commands.begin(), commands.end(), [id](const DumpCommand& c) { return c.id == id; });
        QAction* action = m_pCtrlBar->addAction(QString::fromLatin1(command->tip));
        action->setObjectName(QStringLiteral("tool%1").arg(id));
        // The button's glyph is the picture of its command's id.
        action->setIcon(QIcon(QPixmap::fromImage(LoadBitmapPicture(id))));
        if (command->menu)
            action->setToolTip(QString::fromLatin1(command->menu).remove('&'));
        if (id == cm8Bit || id == cm16Bit || id == cm32Bit) {
            action->setCheckable(true);
            units->addAction(action);
        }
        connect(action, &QAction::triggered, this, [this, id] { Command(id); });
        ToolActions[id] = action;
        if (auto* button = qobject_cast<QToolButton*>(m_pCtrlBar->widgetForAction(action))) {
            // The unit group keeps its raised look; the others fly over.
            button->setAutoRaise(flyOver && !action->isCheckable());
            button->setObjectName(QStringLiteral("button%1").arg(id));
        }
    }
    m_pAdrsGdgt = new QLabel(QStringLiteral("Address:      "), m_pCtrlBar);
    m_pAdrsGdgt->setObjectName(QStringLiteral("ctl127"));
    m_pAdrsGdgt->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Room for the longest address this buffer shows.
    m_pAdrsGdgt->setMinimumWidth(
        m_pAdrsGdgt->fontMetrics().horizontalAdvance("Address: " + m_pClient->GetAdrsFormat(0) + "  "));
    m_pCtrlBar->addWidget(m_pAdrsGdgt);
}

// Starts from the size hint and the default position and lets the saved values replace them.
void clDumpWindow::PlaceWindow()
{
    QSize size = sizeHint();
    QPoint pos = defaultPos;
    if (m_pDmpOpt && m_pDmpOpt->DumpX) {
        // Stored as 16 bits: a place left of or above the first screen is negative.
        pos = QPoint(static_cast<std::int16_t>(m_pDmpOpt->DumpX->GetValue()),
                     static_cast<std::int16_t>(m_pDmpOpt->DumpY->GetValue()));
        // A saved 0 means no width was stored; the size hint then stays for this side alone, and
        // likewise for the height.
        if (m_pDmpOpt->DumpW->GetValue() != 0)
            size.setWidth(m_pDmpOpt->DumpW->GetValue());
        if (m_pDmpOpt->DumpH->GetValue() != 0)
            size.setHeight(m_pDmpOpt->DumpH->GetValue());
    }
    // Only the position falls back; a saved size is kept.
    if (!OnSomeScreen(QRect(pos, size)))
        pos = defaultPos;
    resize(size);
    move(pos);
    Placed = QRect(pos, size);
}

QString clDumpWindow::AddressText() const { return m_pAdrsGdgt->text(); }

// Selection and clipboard are read afresh on each call, so callers need not set them first. Each
// id that DumpActionStates() returns must be in both maps, as at() throws for a missing one.
void clDumpWindow::UpdateActions()
{
    // mimeData() can be null, which counts as nothing to paste.
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    m_State.selected = m_pClient->IsSelected();
    m_State.clipHasData = clip && (clip->hasText() || clip->hasFormat(QString::fromLatin1(dumpImageMime)));
    for (const auto& [id, state] : DumpActionStates(m_State)) {
        QAction* menu = MenuActions.at(id);
        menu->setEnabled(state.enabled);
        if (menu->isCheckable())
            menu->setChecked(state.checked);
        QAction* tool = ToolActions.at(id);
        tool->setEnabled(state.enabled);
        tool->setVisible(state.shown);
        if (tool->isCheckable())
            tool->setChecked(state.checked);
    }
}

// The test for an empty buffer guards this route only; a direct call of a Cm method passes it by.
// Unknown ids are ignored.
void clDumpWindow::Command(int id)
{
    // An empty buffer has nothing to show or edit.
    if (m_pClient->Editor().IsEmpty())
        return;
    switch (id) {
    case cmNarrow: CmNarrow(); break;
    case cmWide: CmWide(); break;
    case cmFill: CmFill(); break;
    case cmGoto: CmGoto(); break;
    case cmSearch: CmSearch(); break;
    case cmSearchAgain: CmSearchAgain(); break;
    case cmReplace: CmReplace(); break;
    case cmSwitchPane: CmSwitchPane(); break;
    case cm8Bit: Cm8Bit(); break;
    case cm16Bit: Cm16Bit(); break;
    case cm32Bit: Cm32Bit(); break;
    case cmBigEndian: CmBigEndian(); break;
    case cmLittleEndian: CmLittleEndian(); break;
    case cmCopy: CmCopy(); break;
    case cmPaste: CmPaste(); break;
    default: break;
    }
}

// The view and m_State each hold the line width, so both are set here, to the same 8 bytes; the
// other display commands follow the same pattern.
void clDumpWindow::CmNarrow()
{
    m_pClient->CmNarrow();
    m_State.lineWidth = 8;
    UpdateActions();
}

void clDumpWindow::CmWide()
{
    m_pClient->CmWide();
    m_State.lineWidth = 16;
    UpdateActions();
}

// m_State.unit counts bytes, not bits: 8, 16 and 32 bit are 1, 2 and 4.
void clDumpWindow::Cm8Bit()
{
    m_pClient->Cm8Bit();
    m_State.unit = 1;
    UpdateActions();
}

void clDumpWindow::Cm16Bit()
{
    m_pClient->Cm16Bit();
    m_State.unit = 2;
    UpdateActions();
}

void clDumpWindow::Cm32Bit()
{
    m_pClient->Cm32Bit();
    m_State.unit = 4;
    UpdateActions();
}

void clDumpWindow::CmBigEndian()
{
    // Available while the unit is more than a byte (the keys as well).
    if (m_State.unit == 1)
        return;
    m_pClient->CmBigEndian();
    m_State.endian = 0;
    UpdateActions();
}

// For single bytes this returns before the view or m_State changes, as in CmBigEndian(). Little
// endian is 1, big endian 0.
void clDumpWindow::CmLittleEndian()
{
    if (m_State.unit == 1)
        return;
    m_pClient->CmLittleEndian();
    m_State.endian = 1;
    UpdateActions();
}

// These commands leave line width, unit and byte order in m_State alone, so they only forward to
// the view.
void clDumpWindow::CmFill() { m_pClient->CmFill(); }
void clDumpWindow::CmGoto() { m_pClient->CmGoto(); }
void clDumpWindow::CmSearch() { m_pClient->CmSearch(); }
void clDumpWindow::CmSearchAgain() { (void)m_pClient->CmSearchAgain(); }
void clDumpWindow::CmReplace() { m_pClient->CmReplace(); }
void clDumpWindow::CmSwitchPane() { m_pClient->CmSwitchPane(); }

// A successful copy arms Paste for as long as the window lives: a later copy that fails does not
// disarm it.
void clDumpWindow::CmCopy()
{
    if (!m_pClient->IsSelected())
        return;
    if (m_pClient->CmCopy())
        m_State.pasteArmed = true;
    UpdateActions();
}

// The first UpdateActions() makes the enabled state match the clipboard as it is now, since the
// test below relies on it. Without an earlier copy from this window nothing is pasted, whatever
// the clipboard holds.
void clDumpWindow::CmPaste()
{
    UpdateActions();
    if (!m_State.pasteArmed || !MenuActions.at(cmPaste)->isEnabled())
        return;
    m_pClient->CmPaste();
    UpdateActions();
}

// Stored lets only the first close write, so a further close event leaves the options alone.
void clDumpWindow::StoreOptions()
{
    if (Stored)
        return;
    Stored = true;
    m_pClient->StoreOptions();
    if (!m_pDmpOpt || !m_pDmpOpt->LineWidth)
        return;
    // A choice the user did not change keeps its stored value, also one the
    // window could not use, so that the project file reads back the same.
    if (m_State.lineWidth != Opened.lineWidth)
        m_pDmpOpt->LineWidth->GetValue() = static_cast<std::uint8_t>(m_State.lineWidth);
    // Only the final value counts: a unit opened as 1, set to 4 and back to 1, is not written.
    if (m_State.unit != Opened.unit)
        m_pDmpOpt->ViewMode->GetValue() = static_cast<std::uint8_t>(m_State.unit);
    if (m_State.endian != Opened.endian)
        m_pDmpOpt->EndianType->GetValue() = static_cast<std::uint8_t>(m_State.endian);
    // pos() and size() match the move() and resize() of PlaceWindow(); geometry() would leave out
    // the window frame from the position and could differ without any move.
    const QRect place(pos(), size());
    // A negative place wraps into 16 bits: -20 is stored as 65516, and the signed cast in
    // PlaceWindow() turns it back into -20.
    const auto x = static_cast<std::uint16_t>(place.x());
    const auto y = static_cast<std::uint16_t>(place.y());
    const auto w = static_cast<std::uint16_t>(place.width());
    const auto h = static_cast<std::uint16_t>(place.height());
    // Moved or resized since it opened (a size computed at the opening
    // is saved, but it is no change of the user's).
    if (place != Placed)
        m_pDmpOpt->ViewChanged = true;
    m_pDmpOpt->DumpX->GetValue() = x;
    m_pDmpOpt->DumpY->GetValue() = y;
    m_pDmpOpt->DumpW->GetValue() = w;
    m_pDmpOpt->DumpH->GetValue() = h;
}

// The options are written before Closed is emitted, so whoever receives it finds them up to date.
void clDumpWindow::closeEvent(QCloseEvent* e)
{
    StoreOptions();
    QMainWindow::closeEvent(e);
    emit Closed();
}
