// The Memory command of the main dialog: the dump window of the current
// space runs with an event loop of its own, and the main dialog waits with
// its buttons off and its gauge detached, so that edits handed on to the
// programmer move no gauge of an operation.

#include "maindia.h"

#include <QPushButton>

#include "sbasedlg.h"

void MainDia::CmMemory()
{
    if (Closing || DumpWnd)
        return;
    EnableButtons(0);
    SetStatusColour(kStatusReady);
    Progress(0, "Ready");
    setEnabled(false);
    SetGauge(nullptr);
    if (clSpcBaseDlg* page = GetCurSpcDlg())
        page->Dump(FlyoverButtons != 0, &DumpWnd);
    SetGauge(Gauge);
    setEnabled(true);
    EnableButtons(1);
    EvBufferChanged();
    UpdateCommIndicator();
    FocusBttn(MemoryBttn);
}
