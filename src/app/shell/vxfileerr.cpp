/*
 * Composes a file report from a table string, the path and an optional reason; a missing string
 * leaves no text and type none.
 */
#include "vxfileerr.h"

#include <cstring>

#include "vxerrmngr.h"
#include "vxstrings.h"

clVexaFileErr::clVexaFileErr(std::uint32_t prcssId, std::uint16_t strId, const std::string& file,
                             const std::string& reason)
    : clBasicErr(prcssId, strId, errError, optOk)
{
    std::string text = LoadModuleString(ErrMngr.GetInstance(), strId);
    // Plain replacement instead of printf, so percent signs in the path stay as they are; only the
    // first "%s" is filled.
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, file);
    if (!text.empty() && !reason.empty()) {
        if (text.back() == '.')
            text.pop_back();
        text += ": " + reason + ".";
    }
    ErrStr = text.empty() ? nullptr : strdup(text.c_str());
    if (ErrStr == nullptr)
        ErrType = errNone;
}

clVexaFileErr::~clVexaFileErr() = default;

