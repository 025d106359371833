#pragma once

// The main dialog's operation and result code, what the status line shows
// for it, which sound its end plays, and which buttons an idle dialog
// enables. Plain tables and one small state machine, so that the rules are
// tested without a window.

#include <array>
#include <cstdint>
#include <string>

#include "spcaction.h"

enum OpCode : int {
    opIdle = 0,
    opLoadPrj = 1,
    opOpen = 2,
    opSave = 3,
    opProgram = 4,
    opRead = 5,
    opChkSum = 6,
    opVerify = 7,
    opBlnkChk = 8,
    opErase = 9,
    opAborted = 10,
    opFailed = 11,
    opError = 12,
    opReady = 13,
    opSynchronizing = 17,
};

// Status-line colours as the dialog stores them (0x00BBGGRR).
inline constexpr std::uint32_t clrBusy = 0x000000;
inline constexpr std::uint32_t clrReady = 0x008000;
inline constexpr std::uint32_t clrResult = 0x0000FF;

// The main dialog's button of a device operation code 4 to 9, else 0.
[[nodiscard]] int OpButtonId(int code);
// The sound action that the end of code plays (10, 11, 13, 17), else 0.
[[nodiscard]] int OpSound(int code);
// "Aborted", "Failed" or "Error" for the result codes 10 to 12, else null.
[[nodiscard]] const char* OpResultText(int code);

// What one SetOpState asks of the dialog.
struct OpShow {
    bool clearAbort = false;   // clear the communication object's abort request
    bool hideCancel = false;
    int cancelAt = 0;          // put the Cancel button over this button and focus it
    bool setText = false;      // status line := text
    std::string text;
    std::uint32_t colour = clrBusy;
};

// OpState and its transitions. The result of an operation is stored while it
// ends (Result), heard when the buttons come back and shown by the next
// Set(0).
class clOpState {
public:
    [[nodiscard]] int Get() const { return State; }
    [[nodiscard]] bool IsBusy() const { return State != opIdle; }
    // An operation starts (4 to 9), ends (0), or a result arrives.
    [[nodiscard]] OpShow Set(int code);
    // Stores a code without showing it (13 after a page operation returned,
    // or a failure code from the failure table).
    void Result(int code) { State = code; }

private:
    int State = opIdle;
};

// One row of the button table: the button, the page action asked, and
// whether the connection flag is needed too.
struct OpButtonRule {
    int ctlId;
    SPC_ACTION action;
    bool needsConnection;
};

// The operation buttons in the order the dialog sets them.
inline constexpr std::array<OpButtonRule, 10> kOpButtons{{
    {135, actSettings, false},
    {137, actOpen, true},
    {138, actSave, true},
    {139, actProgram, true},
    {140, actRead, true},
    {141, actChkSum, true},
    {142, actVerify, true},
    {143, actBlnkChk, true},
    {144, actErase, true},
    {136, actMemory, true},
}};

// True unless only the demonstration protocol is connected and the user did
// not ask for it: with "Demo", a programmer, or no connection at all (-2)
// the operations stay available.
[[nodiscard]] constexpr bool ConnectionFlag(int protocol, bool forceDemo) { return protocol != -1 || forceDemo; }

// The state of one button: pageAllows is the current page's answer for the
// rule's action (false when there is no page); eraseAvail whether the
// selected device can be erased.
[[nodiscard]] constexpr bool OpButtonEnabled(const OpButtonRule& rule, bool enable, bool connection,
                                             bool pageAllows, bool eraseAvail)
{
    if (!enable || !pageAllows)
        return false;
    if (rule.needsConnection && !connection)
        return false;
    return rule.action != actErase || eraseAvail;
}

// The picture of the connection indicator: 1152 for the demonstration
// protocol asked for with "Demo", 1153 for the fall-back to it, 1119 for a
// programmer or no connection.
[[nodiscard]] constexpr int IndicatorBitmap(int protocol, bool forceDemo)
{
    if (protocol == -1)
        return forceDemo ? 1152 : 1153;
    return 1119;
}
