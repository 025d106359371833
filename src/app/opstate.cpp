#include "opstate.h"

int OpButtonId(int code) { return code >= opProgram && code <= opErase ? 139 + (code - opProgram) : 0; }

int OpSound(int code)
{
    switch (code) {
    case opAborted:
    case opFailed:
    case opReady:
    case opSynchronizing:
        return code;
    default:
        return 0;
    }
}

const char* OpResultText(int code)
{
    switch (code) {
    case opAborted:
        return "Aborted";
    case opFailed:
        return "Failed";
    case opError:
        return "Error";
    default:
        return nullptr;
    }
}

OpShow clOpState::Set(int code)
{
    OpShow show;
    const bool starts = code >= opProgram && code <= opErase;
    // An abort asked for while idle, or left from the last operation, must
    // not stop the operation that starts now.
    show.clearAbort = State != opAborted || starts;
    // A result not shown yet is shown now, unless an operation starts: then
    // it is stale, and the operation gets its Cancel button all the same.
    const char* result = starts ? nullptr : OpResultText(State);
    if (result) {
        show.hideCancel = true;
        show.setText = true;
        show.text = result;
        show.colour = clrResult;
    } else if (code == opIdle) {
        show.hideCancel = true;
        show.setText = true;
        show.text = "Ready";
        show.colour = clrReady;
    } else {
        show.colour = clrBusy;
        show.cancelAt = OpButtonId(code);
    }
    State = code;
    return show;
}
