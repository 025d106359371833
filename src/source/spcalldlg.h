#pragma once

// The "All" page: a check list of the device's other tabs, and every device
// operation over the spaces checked in it at once. It has no buffer of its
// own; it reaches the other pages through the main dialog's page handlers
// and its tabs, which it borrows.

#include <memory>
#include <span>
#include <vector>

#include "chkitem.h"
#include "sbasedlg.h"
#include "spcallrun.h"

class QTabBar;
class clCheckList;
class clSpcHandler;

class clSpcAllDlg : public clSpcBaseDlg {
    Q_OBJECT
public:
    static constexpr int kListId = 1025;

    // handlers: the main dialog's page handlers; tabs: its tabs (the All
    // tab first once it is placed). Both borrowed.
    clSpcAllDlg(std::span<clSpcHandler> handlers, QTabBar* tabs, clService* service, QWidget* parent);
    ~clSpcAllDlg() override;

    // One entry per tab after the All tab, with that tab's text and its
    // page's option block; called once the All tab is in place.
    void SetupWindow();

    void SaveAs() override;
    // One signature check and one erase of the whole device, then every
    // checked space's blank check, then each one's own Program.
    void DoProgram() override;
    void Read() override;
    std::uint32_t ChkSum() override;
    // Every checked space is verified; one failure is raised at the end
    // for all that failed.
    void Verify() override;
    void BlnkChk() override;
    // The erase of the first checked space that offers one.
    void Erase() override;
    bool IsActionAvail(int action) override;
    void TransferOpt(int direction) override;
    int GetSpaceNo() const override { return 0; }
    int GetHelpCtx() const override { return 0x6f; }
    QString GetName(int max) const override;
    bool IsBufAvail() const override { return false; }
    QString GetSizeText(int) const override { return {}; }
    std::uint16_t GetChkSum() const override;
    bool IsSubRange() const override { return false; }
    // Open offers only a project.
    FileDlgData SetupLoadDlg() const override;
    // Open leaves the buffers as they are.
    std::uint8_t GetLastFill() const override { return 1; }
    void SetLastFill(std::uint8_t) override {}

    clCheckList* GetCheckList() const { return CheckList; }
    const std::vector<clCheckListItem>& GetItems() const { return m_Items; }

private:
    class PageSpace;
    // The page of the first handler whose tab is at that index; null for none.
    clSpcBaseDlg* FindPageByTab(int tab) const;
    clAllSpace* SpaceOf(std::size_t entry) const;
    void EvSpacesChanged();

    std::span<clSpcHandler> m_pHandlers;
    QTabBar* m_pTabCtrl;
    std::vector<clCheckListItem> m_Items;
    // The entries' pages as the run sees them, one per entry.
    std::vector<std::unique_ptr<PageSpace>> Spaces;
    mutable clSpcAllRun Run;
    clCheckList* CheckList;
};
