#pragma once

#include "clerrmngr.h"

// The program's error manager. It is closed, answering resOk to every report
// without showing it, until the main dialog opens it with the error dialog's
// notifier and the program's module (whose string table holds the texts).
extern clErrMngr ErrMngr;

// Opens ErrMngr with the notifier (owned by the manager from then on) and
// the program's module, whose string table holds the reports' texts.
void OpenProgramErrMngr(clBasicErrNtfy* notifier);
