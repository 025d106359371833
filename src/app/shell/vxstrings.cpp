/*
 * Serves the program's message texts as named resources of a module. LoadModuleString turns an id
 * into a resource name and asks the module for it; for the program's own module the request ends
 * in FindProgramResource, which turns the name back into an id and searches the table. Because
 * callers go through the module, the same function can read strings from another module that uses
 * the same naming.
 */
#include "vxstrings.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

// The texts are string literals, which live as long as the program, so a resource may point
// straight at them without a copy.
struct StringEntry {
    unsigned Id;
    std::string_view Text;
};

// The message texts, by id.
constexpr StringEntry kStrings[] = {
    // The main dialog's and the pages' messages.
    {1, "Invalid start address.\nPlease re-type the desired address."},
    {2, "Address underflow.\nSet address to default ?"},
    {3, "Address overflow.\nSet address to default ?"},
    {4, "Invalid stop address.\n.Please re-type the desired address."},
    {5, "Do you wish to quit the Vexa Kestrin programmer ?"},
    {6, "Project has been changed. Save before closing ?"},
    {7, "Buffer initialization has failed."},
    {8, "There is not enough memory for the selected device. "},
    {9, "The check-sum value is %04Xh."},
    {10, "Invalid file format, or file corrupted."},
    {11, "This project file is incompatible with the Vexa software version."},
    {12, "File %s could not be read."},
    {13, "File %s could not be written."},
    {14, "File %s ends before the first address of the range. Nothing was loaded."},
    {15, "The project could not be saved in %s."},
    {16, "Project has been changed. Save before selecting another device ?"},
    // The hex file errors.
    {101, "WARNING:  File %s is not in expected HEX format."},
    {102, "WARNING:  Unknown error type incountered in file %s"},
    {103, "WARNING:  Unexpected record type encountered in file %s"},
    {104, "WARNING:  Record with checksum error encountered in file %s"},
    {105, "WARNING:  Invalid record incountered in file %s"},
    {106, "WARNING:  EOF/Terminate record missing in file %s"},
    {107, "ERROR: Disk Input/Output error."},
    {108, "ERROR: Address range too wide for the HEX format of file %s. Nothing was saved."},
    // The buffer editor's errors.
    {121, "Invalid Address."},
    {122, "Invalid Count"},
    {123, "Invalid Value"},
    {124, "Search string '%s' not found"},
    {125, "Can not copy bin image"},
    {126, "Replace this occurence ?"},
    // The tips of the day; each begins with a tab.
    {2101, "\tIn order to select a new device, change the communication port or get information on software and "
           "hardware versions, click the \"Settings\" button."},
    {2102, "\tFree updates of the software and of the programmer's firmware, and news about Kestrin products, are "
           "published on the Kestrin web site at www.example.com."},
    {2103, "\tWhen selecting \"Scan\" as a communication port, the software will try to locate the programmer."},
    {2104, "\tThe device list is extended from time to time. The latest version of the software, with the newest "
           "devices, is on the Kestrin web site at www.example.com."},
    {2105, "\tProgrammer version can be obtained by selecting \"About\" section in the Settings dialog"},
    {2106, "\tVexa Project File (VXF) allows you to save current setting with data contents to a single file.\n"
           "Then, with a single load, you are ready to program your devices."},
    {2107, "\tUsing the \"All\" space, you can program all of the device spaces at one click!!!"},
    {2108, "\tKestrin offers adapters in a variety of packages. Please contact Kestrin for more information"},
    {2109, "\tEEPROM/Flash devices can be erased using the Vexa programmer."},
    {2110, "\tThis program can be invoked with command-line switches. These command-line switches allow you to force "
           "port connection, load an VXF file and use of special programming algorithms. For full detail, please "
           "refer to the ReadMe document."},
    {2111, "\tSoftware and devices DBase versions can be obtained by selecting \"About\" section in the Settings "
           "dialog"},
    {2112, "\tBy typing part of the desired device, you can filter the device list in the device selection box.\n"
           "Ex. typing 51F, will list all 8xx51Fx devices."},
    {2113, "\tAdding /DEMO switch to the software icon will allow you to work with the program in demonstration "
           "mode, with no need of a programmer."},
};

// A string is the resource "STR#<id>": its bytes, without a terminator.
constexpr std::string_view kStringPrefix = "STR#";

// Id 101 gives "STR#101". FindProgramResource undoes this, so the two must change together.
std::string StringResourceName(unsigned id) { return std::string(kStringPrefix) + std::to_string(id); }

// The lookup behind the program's module. A name of another kind, a malformed number and an
// unknown id all answer nothing.
std::optional<pl::Module::Resource> FindProgramResource(std::string_view name)
{
    if (!name.starts_with(kStringPrefix))
        return std::nullopt;
    name.remove_prefix(kStringPrefix.size());
    unsigned id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    // The number must fill the rest of the name. "STR#12a" stops before the end, "STR#" has no
    // digits, and a number too large for unsigned sets an error; all three are refused. Leading
    // zeros pass, so "STR#007" finds id 7.
    if (error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    // A plain scan from the top, so the order of the table does not matter to the search, but ids
    // must be unique: a second entry with the same id would never be reached.
    for (const StringEntry& entry : kStrings) {
        // The resource gets the address and length of the text in the table. Nothing marks the end
        // in the data, so a reader has to use the size.
        if (entry.Id == id)
            return pl::Module::Resource(reinterpret_cast<const std::uint8_t*>(entry.Text.data()), entry.Text.size());
    }
    return std::nullopt;
}

}  // namespace

// The module is built on the first call and lives until the program ends, so callers may keep the
// reference. Later calls return the same object.
const pl::Module& GetProgramModule()
{
    static const pl::Module program("vexawin", &FindProgramResource);
    return program;
}

// Returns the text exactly as stored. Placeholders such as "%s" and "%04Xh" are still in it, and
// filling them is left to the caller, who must pass arguments that match the text of that id.
std::string LoadModuleString(const pl::Module* module, unsigned id)
{
    // No module and no such string both give an empty text, so a caller cannot tell the two apart.
    if (module == nullptr)
        return {};
    const auto text = module->FindResource(StringResourceName(id));
    if (!text)
        return {};
    // Copies by length, since the bytes have no terminator; the result no longer depends on the
    // module.
    return std::string(reinterpret_cast<const char*>(text->data()), text->size());
}
