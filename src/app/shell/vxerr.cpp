/*
 * Builds reports by filling in the base class's ErrStr, from the module's string table or from a
 * given text. Table texts need ErrMngr to hold the module already when the report is constructed.
 */
#include "vxerr.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "vxerrmngr.h"
#include "vxstrings.h"

namespace {

constexpr std::size_t kMaxText = 255;
constexpr std::uint16_t kChkSumStr = 9;

// The text as the report keeps it: a heap copy, or null for none.
char* TextCopy(std::string text)
{
    if (text.empty())
        return nullptr;
    if (text.size() > kMaxText)
        text.resize(kMaxText);
    // strdup allocates with malloc, so the copy has to be released with free.
    return strdup(text.c_str());
}

}  // namespace

clVexaErr::clVexaErr(std::uint32_t prcssId, std::uint16_t strId, ERR_TYPE type, std::uint8_t opt)
    : clBasicErr(prcssId, strId, type, opt)
{
    ErrStr = TextCopy(LoadModuleString(ErrMngr.GetInstance(), strId));
    if (ErrStr == nullptr)
        ErrType = errNone;
}

clVexaErr::~clVexaErr() = default;

clVxChkSumVal::clVxChkSumVal(std::uint32_t prcssId, std::uint16_t chkSum)
    : clBasicErr(prcssId, kChkSumStr, errNote, optOk)
{
    const std::string format = LoadModuleString(ErrMngr.GetInstance(), kChkSumStr);
    if (!format.empty()) {
        char text[kMaxText + 1];
        // The table string is the format: with %04X a checksum of 0x2F shows as 002F. snprintf
        // cuts longer text to fit the buffer.
        std::snprintf(text, sizeof text, format.c_str(), static_cast<unsigned>(chkSum));
        ErrStr = TextCopy(text);
    }
    if (ErrStr == nullptr)
        ErrType = errNone;
}

clVxChkSumVal::~clVxChkSumVal() = default;

clTextErr::clTextErr(std::uint32_t prcssId, ERR_TYPE type, std::uint8_t opt, const std::string& text)
    : clBasicErr(prcssId, 0, type, opt)
{
    // Here the text keeps its full length, and the type stays as given even without a text.
    ErrStr = text.empty() ? nullptr : strdup(text.c_str());
}

clTextErr::~clTextErr() = default;
