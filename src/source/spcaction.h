#pragma once

// The actions a page is asked about before the main dialog enables the
// button that runs it. The value 5 is not used.
enum SPC_ACTION : int {
    actSettings = 0,
    actMemory = 1,
    actOpen = 2,
    actSave = 3,
    actProgram = 4,
    actRead = 6,
    actChkSum = 7,
    actVerify = 8,
    actBlnkChk = 9,
    actErase = 10,
};
