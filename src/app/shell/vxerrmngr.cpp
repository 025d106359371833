/*
 * Defines the shared error manager and opens it on the program's module.
 */
#include "vxerrmngr.h"

#include "vxstrings.h"

clErrMngr ErrMngr;

void OpenProgramErrMngr(clBasicErrNtfy* notifier) { ErrMngr.OpenErrMngr(notifier, &GetProgramModule()); }
