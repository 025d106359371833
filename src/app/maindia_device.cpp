// The device set-up of the main dialog: the space buffers sized from the
// device's records, one tab per record (with the Security and All tabs where
// the device calls for them), and the page of each tab.

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include "dbase32.h"
#include "maindia.h"
#include "spcadrsdlg.h"
#include "spcalldlg.h"
#include "spcscrtydlg.h"
#include "spcscrtyrule.h"
#include "vexabuff.h"
#include "vexaopts.h"
#include "vxerr.h"
#include "vxerrmngr.h"
#include "vxwait.h"

namespace {

// The security page, space 2, works on the buffer of this space: SetChip hands it over through
// SetScrtyBuf, and InitScrtyBuf writes its starting pattern.
constexpr int kLockBitSpace = 5;
constexpr std::uint16_t kNoMemoryStr = 8;  // "There is not enough memory for the selected device. "

// The new dimensions of one space buffer.
struct SpaceParams {
    // Tells a space the device has a record for from one whose length is only the default; the
    // lock bit space has 3 bytes even without a record.
    bool hasRecord = false;
    std::uint32_t length = 0;
    std::uint32_t first = 0;
    std::uint16_t align = 1;
    std::uint8_t erase = 0xFF;
};

}  // namespace

// Ends in one of three ways: memory is short and the old device stays, the same device is asked
// for with newPrj and its buffers are only refilled, or buffers, tabs and pages are rebuilt. With
// newPrj false the rebuild runs even for the same device, but skips NewProject and the reset of
// the range options.
void MainDia::SetChip(std::uint16_t id, bool newPrj)
{
    if (Closing)
        return;
    const std::uint16_t oldId = ChipId;
    ChipId = id;
    ChipIdOpt->GetValue() = id;
    clDBChip chip;
    try {
        chip = GetDataBase().GetChip(id);
    } catch (const clExcptType<clDbBadId>&) {
        // An id the database does not know falls back to device 1. If that is missing too, chip
        // stays as constructed.
        ChipId = 1;
        try {
            chip = GetDataBase().GetChip(ChipId);
        } catch (const clExcptType<clDbBadId>&) {
        }
    }
    WaitCursor wait;

    // The records of the device by space, and the dimensions they ask for.
    std::array<SpaceParams, kSpaces> params;
    std::vector<clDBBuf> records;
    for (std::uint16_t i = 0; i < chip.GetBufCount(); ++i) {
        try {
            records.push_back(GetDataBase().GetBuf(chip.GetBufNo(i)));
        } catch (const clExcptType<clDbBadId>&) {
        }
    }
    std::int32_t sizeKb = 0;
    const bool sized = GetSwtch().GetSize(sizeKb) == 1;
    // Space 0 has no record of its own; it is the All tab. For the others the first record found
    // for the space decides, as the loop breaks there.
    for (int k = 1; k < kSpaces; ++k) {
        SpaceParams& p = params[k];
        for (const clDBBuf& rec : records) {
            if (rec.GetSpace() != k)
                continue;
            p.hasRecord = true;
            p.first = rec.GetStartAdrs();
            // Both ends are inclusive, hence the + 1: a record from 0 to 0x1FFF gives 8192 bytes.
            // A size of 16 then raises this to 16384, while a size of 4 leaves 8192, so the size
            // can enlarge a space but not shrink it.
            p.length = rec.GetStopAdrs() - rec.GetStartAdrs() + 1;
            if (sized)
                p.length = std::max(p.length, static_cast<std::uint32_t>(sizeKb) * 1024u);
            // A record without an alignment, 0, counts as aligned to 1.
            p.align = static_cast<std::uint16_t>(std::max<std::uint32_t>(rec.GetBlkAlignment(), 1));
            p.erase = rec.GetEraseVal();
            break;
        }
        if (!p.hasRecord)
            p.length = k == kLockBitSpace ? 3 : 0;
    }

    // The memory of every space is tried first: the set-up changes nothing
    // unless all of it can be had.
    try {
        // The trial buffers are held together, so their sum has to fit and not just the largest.
        // They go when this block is left, before the real buffers are resized.
        std::vector<std::unique_ptr<clHugeBuffer<unsigned char>>> trial;
        for (int k = 1; k < kSpaces; ++k) {
            if (params[k].length == 0)
                continue;
            trial.push_back(std::make_unique<clHugeBuffer<unsigned char>>("trial"));
            trial.back()->SetParams(params[k].length, clAdrs(params[k].first));
        }
    } catch (const clExcptType<clXAlloc>&) {
        // Only these two values have changed so far, so putting them back restores the old device.
        // An old id of 0 means there was none, and it is not written to the option.
        ChipId = oldId;
        if (oldId != 0)
            ChipIdOpt->GetValue() = oldId;
        clVexaErr report(GetPrcssId(), kNoMemoryStr, errError, optOk);
        (void)(ErrMngr << report);
        return;
    }

    // ChipId is compared after the fallback, so an unknown id counts as the same device if device
    // 1 was already set.
    if (ChipId == oldId && newPrj) {
        // The same device again: a new project on the pages as they are.
        for (int k = 1; k < kSpaces; ++k) {
            clVXHugeBuffer* buf = GetSpcBuf(k);
            if (!buf || buf->GetLength() == 0)
                continue;
            buf->SetBlkAlignment(params[k].align);
            OpFailHooks hooks = FailHooks();
            hooks.catchAbort = false;
            // The lock bits get their own pattern instead of the erase value. The last address is
            // start + length - 1, which would wrap for an empty buffer; those were passed over
            // above.
            const int r = RunGuardedOp(
                [&] {
                    if (k == kLockBitSpace)
                        InitScrtyBuf();
                    else
                        buf->Fill(buf->GetStartAdrs(), buf->GetStartAdrs() + (buf->GetLength() - 1), params[k].erase);
                },
                hooks);
            // Only a failure is passed on, and the loop still goes on to the remaining spaces.
            if (r != opReady)
                OpState.Result(r);
        }
        ResetRangeOptions();
        UpdateEraseButton();
        NewProject();
        SetStatusColour(kStatusReady);
        Progress(0, "Ready");
        EvBufferChanged();
        return;
    }

    // Rebuild.
    UpdateEraseButton();
    if (newPrj)
        NewProject();
    // A programmer that cannot be set up does not stop the rebuild: the buffers and tabs depend on
    // the database alone.
    try {
        GetComm().SetupDevice(ChipId);
    } catch (const clBscExpt&) {
    }
    for (int k = 1; k < kSpaces; ++k) {
        clVXHugeBuffer* buf = GetSpcBuf(k);
        if (!buf)
            continue;
        const SpaceParams& p = params[k];
        buf->SetBlkAlignment(p.align);
        OpFailHooks hooks = FailHooks();
        hooks.catchAbort = false;
        const int r = RunGuardedOp(
            [&] {
                try {
                    // The fill value has to be in place before SetParams gives the buffer its new
                    // size. Without a new project the fill is switched off for that one call.
                    buf->SetAutoFill(p.erase, 1);
                    if (!newPrj)
                        buf->AutoFillOff();
                    (void)buf->SetParams(p.length, clAdrs(p.first));
                } catch (const clExcptType<clXSize>&) {
                } catch (const clExcptType<clXConstructor>&) {
                }
            },
            hooks);
        // Stands outside the guarded step so that the fill is switched on again even when the
        // resize failed.
        buf->AutoFillOn();
        if (r != opReady)
            OpState.Result(r);
        if (!p.hasRecord && k == kLockBitSpace && newPrj)
            InitScrtyBuf();
    }
    ShowChipName(ChipId);

    // The tabs and pages of the device; the tab change runs once, at the end.
    const QSignalBlocker quiet(TabCtrl);
    // Each removal could emit currentChanged, which ConnectCommands ties to EvTabSelChange. The
    // blocker holds until the function returns, so no handler sees pages that are half taken down.
    while (TabCtrl->count() > 0)
        TabCtrl->removeTab(0);
    // Has to run while the old pages still exist; its counterpart with 1 follows once the new ones
    // are built.
    if (newPrj)
        TransferSpcOpt(0);
    for (int k = kSpaces - 1; k >= 0; --k)
        SpcHandlers[k].DestroyDlg();
    if (newPrj)
        ResetRangeOptions();
    int tabs = 0;
    for (const clDBBuf& rec : records) {
        const int k = rec.GetSpace();
        if (k < 1 || k >= kSpaces)
            continue;
        const QString name = QString::fromLatin1(rec.GetName());
        AddSpcTab(k, k == 2 ? QStringLiteral("Security") : name, name, nullptr);
        ++tabs;
    }
    // The device has security bits but no record of space 2, so the loop above made no page for
    // them.
    if (!SpcHandlers[2].GetDlg() && LockBitCount(true, chip.GetScrtyBits()) != 0) {
        AddSpcTab(2, QStringLiteral("Security"), QString(), nullptr);
        ++tabs;
    }
    if (auto* scrty = dynamic_cast<clSpcScrtyDlg*>(SpcHandlers[2].GetDlg()))
        scrty->SetScrtyBuf(GetSpcBuf(kLockBitSpace), chip.GetScrtyBits());
    // A device with one record and an added Security tab already counts two and gets the All tab.
    // The plain pointer is taken first because AddSpcTab takes over ownership, and SetupWindow
    // waits until the page is in its layout.
    if (tabs >= 2) {
        auto all = std::make_unique<clSpcAllDlg>(SpcHandlers, TabCtrl, this, PageArea);
        clSpcAllDlg* page = all.get();
        AddSpcTab(0, QStringLiteral("All"), QString(), std::move(all));
        page->SetupWindow();
    }
    // Index 0 is the All tab if there is one, otherwise the first record's tab. The signal is
    // blocked, so EvTabSelChange is called by hand below.
    TabCtrl->setCurrentIndex(0);
    TransferSpcOpt(1);
    EvTabSelChange();
    update();
    SetStatusColour(kStatusReady);
    Progress(0, "Ready");
    FocusBttn(SettingsBttn);
    PrjModified = true;
}

// Takes over a page that is handed in, or else has the handler create one for the space.
// GetCurSpcDlg finds pages by the tab index stored here, so that index must match the tab bar.
void MainDia::AddSpcTab(int space, const QString& tabText, const QString& bufName,
                        std::unique_ptr<clSpcBaseDlg> page)
{
    clSpcHandler& handler = SpcHandlers[static_cast<std::size_t>(space)];
    if (page) {
        handler.SetDlg(std::move(page));
    } else {
        // The record of the space, or, for the added Security tab, what the
        // search left: a record of another space, for which the security
        // page is built.
        clDBBuf rec;
        try {
            const clDBChip chip = GetDataBase().GetChip(ChipId);
            for (std::uint16_t i = 0; i < chip.GetBufCount(); ++i) {
                rec = GetDataBase().GetBuf(chip.GetBufNo(i));
                if (rec.GetSpace() == space)
                    break;
            }
        } catch (const clExcptType<clDbBadId>&) {
        }
        handler.Create(PageArea, rec, this, space);
    }
    if (clVXHugeBuffer* buf = GetSpcBuf(space))
        buf->SetName(bufName.toLatin1().constData());
    int idx;
    if (space > 0) {
        idx = TabCtrl->addTab(tabText);
    } else {
        // Inserting in front moves the other tabs up: those at 0 and 1 become 1 and 2, and their
        // stored indexes must follow. The new tab's handler is left out, as it gets its index
        // below.
        idx = TabCtrl->insertTab(0, tabText);
        for (clSpcHandler& h : SpcHandlers)
            if (&h != &handler && h.GetTabIdx() >= idx)
                h.SetTabIdx(h.GetTabIdx() + 1);
    }
    handler.SetTabIdx(idx);
    if (clSpcBaseDlg* dlg = handler.GetDlg()) {
        dlg->setParent(PageArea);
        // All pages share one grid cell, so each starts hidden. The cast needs PageArea to have a
        // QGridLayout.
        static_cast<QGridLayout*>(PageArea->layout())->addWidget(dlg, 0, 0);
        dlg->hide();
    }
}

// Sets one byte to 1 for each lock bit and the rest to 0. With 2 bits in 3 bytes the result is 1,
// 1, 0.
void MainDia::InitScrtyBuf()
{
    clVXHugeBuffer* buf = GetSpcBuf(kLockBitSpace);
    if (!buf)
        return;
    // Stays 0 for an unknown device, and the whole buffer is then cleared.
    int n = 0;
    try {
        n = LockBitCount(true, GetDataBase().GetChipInfo(ChipId).GetScrtyBits());
    } catch (const clExcptType<clDbBadId>&) {
    }
    const clAdrs first = buf->GetStartAdrs();
    const std::uint32_t len = buf->GetLength();
    const OpFailHooks hooks = FailHooks();
    // Each fill is guarded by itself, so the second still runs if the first fails.
    const auto guarded = [&](auto&& fill) {
        OpFailHooks h = hooks;
        h.catchAbort = false;
        const int r = RunGuardedOp(fill, h);
        if (r != opReady)
            OpState.Result(r);
    };
    const auto n32 = static_cast<std::uint32_t>(n);
    // The test for n > 0 also keeps n32 - 1 from wrapping. With more bits than bytes neither fill
    // runs and the buffer stays as it is.
    if (n > 0 && len >= n32)
        guarded([&] { buf->Fill(first, first + (n32 - 1), 1); });
    if (len > n32)
        guarded([&] { buf->Fill(first + n32, first + (len - 1), 0); });
}
