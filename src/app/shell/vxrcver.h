#pragma once

// The program's version block: its product name and version, as the build
// wrote them. The splash and the About page show them; a value the block does
// not hold leaves the caller's own text in place.

#include <string>
#include <string_view>

struct VersionBlock {
    std::string_view ProductName;
    std::string_view ProductVersion;
};

// The block the build made for this program.
const VersionBlock& GetProgramVersionBlock();

class ProjectRCVersion {
public:
    explicit ProjectRCVersion(const VersionBlock& block = GetProgramVersionBlock()) : Block(block) {}
    virtual ~ProjectRCVersion() = default;

    // False, with value untouched, when the block has no such value.
    [[nodiscard]] bool GetProductName(std::string& value) const { return Get(Block.ProductName, value); }
    [[nodiscard]] bool GetProductVersion(std::string& value) const { return Get(Block.ProductVersion, value); }

private:
    static bool Get(std::string_view text, std::string& value);

    VersionBlock Block;
};
