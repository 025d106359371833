/*
 * Loads a string-table entry, puts the argument into it when there is one, and passes the result
 * to the error manager, whose answer goes back to the caller.
 */
#include "dumperr.h"

#include <cstdio>
#include <cstring>

#include "dumpinfo.h"
#include "vxerrmngr.h"
#include "vxstrings.h"
#include "vxwndreg.h"

namespace {
constexpr std::size_t maxText = 255;
}

clDumpErr::clDumpErr(std::uint32_t prcssId, std::uint16_t strId, const char* arg, ERR_TYPE type, std::uint8_t opt)
    : clBasicErr(prcssId, strId, type, opt)
{
    std::string text = LoadModuleString(ErrMngr.GetInstance(), strId);
    if (!text.empty() && arg) {
        // The buffer cuts a filled text to 255 characters, so the length check below matters for
        // an entry taken without an argument.
        char filled[maxText + 1];
        std::snprintf(filled, sizeof filled, text.c_str(), arg);
        text = filled;
    }
    if (text.size() > maxText)
        text.resize(maxText);
    if (text.empty())
        ErrType = errNone;
    else
        ErrStr = strdup(text.c_str());
}

clDumpErr::~clDumpErr() = default;

int DumpReport(QWidget* wnd, std::uint16_t strId, ERR_TYPE type, std::uint8_t opt, const std::string& arg)
{
    // Of the entries only 124 is a format; the others take no argument.
    const clDumpErr err(clWndRegistry::Instance().Register(wnd), strId, strId == rptNotFound ? arg.c_str() : nullptr,
                        type, opt);
    return ErrMngr << err;
}
