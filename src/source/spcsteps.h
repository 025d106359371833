#pragma once

// Which device sequences the Program and Erase buttons of a page run, and in
// which order. Each step runs only after the one before it returned: the
// first failure (an exception) stops the rest, so a failed blank check
// leaves the device unprogrammed.

#include <vector>

enum class SpcStep { SigChk, Erase, BlnkChk, Program };

// What decides the automatic steps of Program.
struct ProgramSteps {
    bool autoSigChk = false;  // option 0x9E
    bool autoErase = false;   // option 0x100
    bool autoBlkChk = false;  // option 0x9F
    bool sigChkAvail = false; // the device has a signature check
    bool eraseAvail = false;  // the device can be erased
    bool pageErases = false;  // the page answers true for actErase
    bool pageBlnkChks = false;  // the page answers true for actBlnkChk
    int spaceNo = 0;          // the page's option block
};

// Program: signature check, erase (data space only), blank check, program.
[[nodiscard]] std::vector<SpcStep> PlanProgram(const ProgramSteps& in);
// Erase: signature check when the option and the device ask for it, erase.
[[nodiscard]] std::vector<SpcStep> PlanErase(bool autoSigChk, bool sigChkAvail);
