#pragma once

// An edit that a page makes in its buffer while the programmer is connected
// is handed on to the programmer at once. When that hand-on fails the byte
// stays changed in the buffer (the next Program or the reconnect's
// synchronisation brings it over) and the failure goes no further: it must
// not leave the control's event handler.

#include "clexpt.h"
#include "vxcommex.h"

// Runs the store; a failed hand-on to the programmer ends here.
template <class Store>
void StoreThrough(Store&& store)
{
    try {
        store();
    } catch (const clExcptType<clVXCommExpt>&) {
    } catch (const clExcptType<clVXConnectExpt>&) {
    } catch (const clExcptType<clVXTargetErr>&) {
    } catch (const clExcptType<clVXTargetFail>&) {
    } catch (const clExcptType<clVXTargetPwrUp>&) {
    } catch (const clExcptType<clXAbort>&) {
    }
}
