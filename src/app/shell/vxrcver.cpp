/*
 * Keeps the version block as a compile-time constant and copies a field out only when it has text.
 */
#include "vxrcver.h"

#include "vxversion.h"

const VersionBlock& GetProgramVersionBlock()
{
    static constexpr VersionBlock block{VX_PRODUCT_NAME, VX_PRODUCT_VERSION};
    return block;
}

bool ProjectRCVersion::Get(std::string_view text, std::string& value)
{
    if (text.empty())
        return false;
    value = text;
    return true;
}
