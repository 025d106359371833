#pragma once

// A report about a file: a string-table message whose "%s" is the file's
// path, an error with the Ok button.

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
    clVexaFileErr(std::uint32_t prcssId, std::uint16_t strId, const std::string& file);
    ~clVexaFileErr() override;
};
