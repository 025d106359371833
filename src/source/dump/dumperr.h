#pragma once

// The dump window's reports: string-table entries 121 to 126, an entry with
// %s filled with an argument.

#include <cstdint>
#include <string>

#include "clbasicerr.h"

class QWidget;

class clDumpErr : public clBasicErr {
public:
    // Without the entry the report has type none and no text.
    clDumpErr(std::uint32_t prcssId, std::uint16_t strId, const char* arg, ERR_TYPE type, std::uint8_t opt);
    ~clDumpErr() override;
};

// Sends the report to the program's error manager with the window as its
// window (none when null); the button pressed.
int DumpReport(QWidget* wnd, std::uint16_t strId, ERR_TYPE type, std::uint8_t opt, const std::string& arg = {});
