#pragma once

// The owner of one memory space's page: it keeps the space's buffer (borrowed
// from the space's buffer option) and the space's dump-option record (owned),
// builds the page class that the device record asks for, and destroys the
// page when the device changes. The main dialog keeps seven, one per space
// number 0 (the All page) to 6.

#include <cstdint>
#include <memory>

#include "sbasedlg.h"

class QWidget;
class clDBBuf;
class clService;
class clVXHugeBuffer;
struct TDumpOptSet;

// The page class for a tab of space number spaceNo built from a record of
// space recSpace and page kind pageKind: a space's own record, or, for the
// Security tab (space 2) that the main dialog adds itself, a record of
// another space. None where no page exists.
[[nodiscard]] SPC_PAGE ChoosePage(int spaceNo, std::uint16_t recSpace, std::uint16_t pageKind);

class clSpcHandler {
public:
    clSpcHandler();
    // Handlers own their page and record: they move, never copy.
    clSpcHandler(const clSpcHandler&) = delete;
    clSpcHandler& operator=(const clSpcHandler&) = delete;
    clSpcHandler(clSpcHandler&&) noexcept;
    clSpcHandler& operator=(clSpcHandler&&) noexcept;
    // Deletes the page and the dump-option record, never the buffer.
    virtual ~clSpcHandler();

    void SetBuf(clVXHugeBuffer* buf) { Buf = buf; }
    clVXHugeBuffer* GetBuf() const { return Buf; }
    // Takes the record; one held before is freed.
    void SetDmpOpt(std::unique_ptr<TDumpOptSet> dmpOpt);
    TDumpOptSet* GetDmpOpt() const { return DmpOpt.get(); }

    // Destroys the page held, then builds the one that ChoosePage names for
    // the record (none is possible) as a child of parent. The page's window
    // stays hidden until the main dialog places it in a tab.
    void Create(QWidget* parent, const clDBBuf& rec, clService* service, int spaceNo);
    // Deletes the page; TabIdx -1.
    void DestroyDlg();
    // Replaces the page with dlg (the All page); TabIdx -1.
    void SetDlg(std::unique_ptr<clSpcBaseDlg> dlg);
    clSpcBaseDlg* GetDlg() const { return Dlg.get(); }
    // Ignored while there is no page.
    void SetTabIdx(int idx);
    int GetTabIdx() const { return TabIdx; }

    // Identity: the same handler, not equal contents.
    bool operator==(const clSpcHandler& other) const { return this == &other; }

private:
    clVXHugeBuffer* Buf = nullptr;
    std::unique_ptr<clSpcBaseDlg> Dlg;
    std::unique_ptr<TDumpOptSet> DmpOpt;
    int TabIdx = -1;
};
