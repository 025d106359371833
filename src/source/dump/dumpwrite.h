#pragma once

// Every edit of the dump window goes to the buffer at once, and the buffer
// hands it on to the programmer while one is connected. When that hand-on
// fails the bytes stay changed in the buffer and the failure is dropped:
// the window goes on, and a paste with its next chunk.

#include "clexpt.h"
#include "vxcommex.h"

template <class Write>
void WriteThrough(Write&& write)
{
    try {
        write();
    } catch (const clExcptType<clVXCommExpt>&) {
    } catch (const clExcptType<clVXTargetErr>&) {
    } catch (const clExcptType<clVXTargetFail>&) {
    }
}
