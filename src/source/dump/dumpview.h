#pragma once

// The dump view: the client of the dump window. It paints the address, hex
// and text columns of the lines on screen straight from the buffer, and
// turns keys, clicks and drags into the editor's calls (DumpEditor holds the
// caret, the selection and every command). Commands reach it from the frame.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

#include <QAbstractScrollArea>
#include <QTimer>

#include "dumpedit.h"

struct TDumpOptSet;

// The clipboard format of the binary image.
inline constexpr char dumpImageMime[] = "application/x-qt-windows-mime;value=\"CF_BINIMAGE\"";

// The command ids of the dump window.
enum DUMP_CMD : int {
    cmFill = 103,
    cmNarrow = 104,
    cmWide = 105,
    cmGoto = 106,
    cmSwitchPane = 107,
    cm8Bit = 109,
    cm16Bit = 110,
    cm32Bit = 111,
    cmBigEndian = 112,
    cmLittleEndian = 113,
    cmPaste = 24321,
    cmCopy = 24322,
    cmSearch = 24326,
    cmReplace = 24327,
    cmSearchAgain = 24328,
};

class clDumpClient : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The view takes its start state from the options, which may be null.
    clDumpClient(TDumpOptSet* opts, clHugeBuffer<unsigned char>* buf, QWidget* parent = nullptr);
    ~clDumpClient() override;

    DumpEditor& Editor() { return Ed; }
    const DumpEditor& Editor() const { return Ed; }
    // The address format of the tool bar's address text ("%04Xh" and the like).
    QString GetAdrsFormat(std::uint32_t adrs) const;
    bool IsSelected() const { return Ed.Selection().shown; }
    // Whether the clipboard takes the binary image (a test can refuse it).
    bool GetBinFormat() const { return BinFormat; }
    void SetBinFormat(bool on) { BinFormat = on; }
    bool IsCaretShown() const;
    // The size asked for when none was saved: every column, ten lines.
    QSize sizeHint() const override;
    // Stores what the view keeps in the options: patterns, caret, top, pane.
    void StoreOptions();

    // The view's commands (the frame calls them).
    void CmNarrow() { Run([&] { Ed.SetLineWidth(8); }); }
    void CmWide() { Run([&] { Ed.SetLineWidth(16); }); }
    void Cm8Bit() { Run([&] { Ed.SetUnit(1); }); }
    void Cm16Bit() { Run([&] { Ed.SetUnit(2); }); }
    void Cm32Bit() { Run([&] { Ed.SetUnit(4); }); }
    void CmBigEndian() { Run([&] { Ed.SetEndian(0); }); }
    void CmLittleEndian() { Run([&] { Ed.SetEndian(1); }); }
    void CmSwitchPane() { Run([&] { Ed.SwitchPane(); }); }
    void CmFill() { Run([&] { Ed.Fill(); }); }
    void CmGoto();
    void CmSearch() { Run([&] { Ed.Search(); }); }
    int CmSearchAgain();
    void CmReplace() { Run([&] { Ed.Replace(); }); }
    // The selection to the clipboard; false when nothing was copied.
    bool CmCopy();
    void CmPaste();

signals:
    void SelectionMade();
    void SelectionCleared();
    // Posted: connect it queued.
    void CaretMoved(std::uint32_t adrs);
    // A command asked for by a key (Ctrl and a letter, Insert, F3): posted.
    void CommandPosted(int id);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Runs an editor call: a failure of the buffer closes the window and is
    // handed to the program's guard after the event; then the scroll bars,
    // the screen and the frame follow the editor's state.
    void Run(const std::function<void()>& f);
    void Failed(const std::exception_ptr& error);
    void Sync(bool wasSelected);
    void SyncScrollBars();
    void RestoreFromOptions();
    void DragTick();
    int DocX(int x) const;

    TDumpOptSet* Opts;
    clHugeBuffer<unsigned char>* Buf;
    DumpEditor Ed;
    int Digits = 4;
    bool BinFormat = true;
    bool Restored = false;
    bool Syncing = false;
    bool Dragging = false;
    std::optional<std::uint32_t> ReportedAdrs;
    QTimer DragTimer;
};
