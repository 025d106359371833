#pragma once

// The operation failure table: a page operation (or a set-up step) runs
// inside it, and the failures that the programmer and the user cause become
// result codes instead of reaching the event loop. Anything else passes on
// to the program's guard.

#include <functional>

#include "clexpt.h"
#include "opstate.h"
#include "vxcommex.h"

// What the table does on the way, besides answering the code.
struct OpFailHooks {
    // Connect the demonstration protocol (its own failures swallowed).
    std::function<void()> demoFallback;
    // Show the connection state again.
    std::function<void()> updateIndicator;
    // A device refusal (clVXTargetErr) falls back to the demonstration
    // protocol too (the Synchronize steps).
    bool fallbackOnTargetErr = false;
    // clXAbort is one of the failures (not while the buttons come back).
    bool catchAbort = true;
};

// Runs op; answers opReady when it returned, else the failure's code:
// clXAbort 10; clVXCommExpt 12 with the fall-back; clVXTargetErr 12;
// clVXTargetFail 11.
template <class F>
[[nodiscard]] int RunGuardedOp(F&& op, const OpFailHooks& hooks)
{
    const auto fallback = [&hooks] {
        if (hooks.demoFallback)
            hooks.demoFallback();
    };
    const auto indicator = [&hooks] {
        if (hooks.updateIndicator)
            hooks.updateIndicator();
    };
    try {
        try {
            op();
            return opReady;
        } catch (const clExcptType<clXAbort>&) {
            if (!hooks.catchAbort)
                throw;
            return opAborted;
        }
    } catch (const clExcptType<clVXCommExpt>&) {
        fallback();
        indicator();
        return opError;
    } catch (const clExcptType<clVXTargetErr>&) {
        if (hooks.fallbackOnTargetErr)
            fallback();
        indicator();
        return opError;
    } catch (const clExcptType<clVXTargetFail>&) {
        return opFailed;
    }
}
