#pragma once

// A report about a file: a string-table message whose "%s" is the file's
// path, followed by the reason when one is known; an error with the Ok
// button.

#include <cstdint>
#include <string>

#include "clbasicerr.h"

// The messages about files.
enum VX_FILE_STR : std::uint16_t {
    strFileNotRead = 12,      // "File %s could not be read."
    strFileNotWritten = 13,   // "File %s could not be written."
    strFileTooShort = 14,     // "File %s ends before the first address ..."
    strPrjNotSaved = 15,      // "The project could not be saved in %s."
};

class clVexaFileErr : public clBasicErr {
public:
    // reason: why, in a few words ("No space left on device"); it takes the
    // place of the message's closing full stop, after a colon.
    clVexaFileErr(std::uint32_t prcssId, std::uint16_t strId, const std::string& file, const std::string& reason = {});
    ~clVexaFileErr() override;
};

