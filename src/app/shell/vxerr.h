#pragma once

// The program's reports: a string-table message by its number, and the
// checksum note.

#include <cstdint>
#include <string>

#include "clbasicerr.h"

// The text is string id of the module that ErrMngr holds (at most 255
// characters); without it the report has type none and no text.
class clVexaErr : public clBasicErr {
public:
    clVexaErr(std::uint32_t prcssId, std::uint16_t strId, ERR_TYPE type, std::uint8_t opt);
    ~clVexaErr() override;
};

// A report whose text is given rather than taken from the string table.
class clTextErr : public clBasicErr {
public:
    clTextErr(std::uint32_t prcssId, ERR_TYPE type, std::uint8_t opt, const std::string& text);
    ~clTextErr() override;
};

// Report 9, a note with Ok: "The check-sum value is %04Xh." with the checksum.
class clVxChkSumVal : public clBasicErr {
public:
    clVxChkSumVal(std::uint32_t prcssId, std::uint16_t chkSum);
    ~clVxChkSumVal() override;
};
