#pragma once

// The dump window: a frame with the Edit and View menus, their keys and a
// tool bar around the dump view. It keeps the display choices (bytes a line,
// unit, byte order) while it is open, keeps the menus and the tool bar in
// step with them, forwards every command to the view and shows the caret's
// address; when it closes, the view's state and its own go back into the
// space's dump options.

#include <cstdint>
#include <map>

#include <QMainWindow>

#include "clbuffer.h"
#include "dumpcmds.h"

class QAction;
class QLabel;
class QToolBar;
class clDumpClient;
struct TDumpOptSet;

class clDumpWindow : public QMainWindow {
    Q_OBJECT
public:
    // opts may be null (a window without a project).
    clDumpWindow(TDumpOptSet* opts, bool flyOver, QWidget* parent, clHugeBuffer<unsigned char>* buf,
                 const QString& title);
    ~clDumpWindow() override;

    clDumpClient* GetClient() const { return m_pClient; }
    // The menu item and the tool bar button of a command.
    QAction* MenuAction(int id) const { return MenuActions.at(id); }
    QAction* ToolAction(int id) const { return ToolActions.at(id); }
    QToolBar* ToolBar() const { return m_pCtrlBar; }
    QString AddressText() const;
    const DumpFrameState& State() const { return m_State; }

    void CmNarrow();
    void CmWide();
    void CmFill();
    void CmGoto();
    void CmSearch();
    void CmSearchAgain();
    void CmReplace();
    void CmSwitchPane();
    void Cm8Bit();
    void Cm16Bit();
    void Cm32Bit();
    void CmBigEndian();
    void CmLittleEndian();
    void CmCopy();
    void CmPaste();
    // Runs the command of an id.
    void Command(int id);

signals:
    // The window closed; its state is in the options.
    void Closed();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildMenus();
    void BuildToolBar(bool flyOver);
    void PlaceWindow();
    void StoreOptions();
    // The enable rules, the check marks and the tool bar's swapped buttons.
    void UpdateActions();

    TDumpOptSet* m_pDmpOpt;
    clDumpClient* m_pClient;
    QToolBar* m_pCtrlBar = nullptr;
    QLabel* m_pAdrsGdgt = nullptr;
    DumpFrameState m_State;
    // The display choices as the window opened with them.
    DumpFrameState Opened;
    std::map<int, QAction*> MenuActions;
    std::map<int, QAction*> ToolActions;
    // Where the window opened.
    QRect Placed;
    bool Stored = false;
};
