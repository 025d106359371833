#pragma once

// The command-line switch parser. A switch table derives from clSwtch,
// registers its identifiers (clSwtchId) and, for each, the accepted texts
// (clSwtchStr); callers then ask by identifier. A switch is one argument
// after the program name whose first character is a prefix character ("/-"
// unless changed) followed by a registered text; texts that take a value end
// in ':' and the value is the rest of the same argument.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vxexport.h"

// The case rule of a switch text: 0 ignores letter case, non-zero is exact.
enum STR_CASE : int {
    strIgnoreCase = 0,
    strMatchCase = 1,
};

// The number that stands for "no identifier".
inline constexpr int swtchNoId = 0x7FFFFFFF;

// A switch identifier: its name.
class VX_EXPORT clSwtchId {
public:
    clSwtchId() = default;
    // A null name counts as the empty name.
    clSwtchId(const char* name);
    virtual ~clSwtchId();

    const std::string& GetName() const { return Name; }
    bool operator==(const clSwtchId& other) const { return Name == other.Name; }

private:
    std::string Name;
};

// One accepted text of an identifier, without the prefix character.
class VX_EXPORT clSwtchStr {
public:
    clSwtchStr() = default;
    // A null text counts as the empty text.
    clSwtchStr(const char* text, int idNo, STR_CASE rule);
    virtual ~clSwtchStr();

    const std::string& GetText() const { return Text; }
    int GetIdNo() const { return IdNo; }
    // 1 for the exact-case rule, else 0.
    int IsCase() const { return Case != strIgnoreCase ? 1 : 0; }

private:
    std::string Text;
    int IdNo = swtchNoId;
    STR_CASE Case = strIgnoreCase;
};

// The state of one search over the arguments.
class VX_EXPORT clSwtchIterInfo {
public:
    clSwtchIterInfo(int argc, char** argv, int idNo, const std::string& prefix);

    int GetArgc() const { return Argc; }
    char** GetArgv() const { return Argv; }
    int GetIdNo() const { return IdNo; }
    // The matching argument, whole with its prefix character; null until found.
    const char* GetArg() const { return Arg; }
    // What follows the text inside the matching argument; null until found.
    const char* GetArgEqu() const { return ArgEqu; }
    int ArgFound() const { return Arg != nullptr ? 1 : 0; }
    void SetArgFound(const char* arg) { Arg = arg; }
    void SetArgFoundEqu(const char* value) { ArgEqu = value; }
    // 1 when c is one of the prefix characters; never for the terminating 0.
    int Contains(char c) const;

private:
    std::string Prefix;
    int Argc;
    char** Argv;
    int IdNo;
    const char* Arg = nullptr;
    const char* ArgEqu = nullptr;
};

class VX_EXPORT clSwtch {
public:
    // Takes a private copy of the argument list, so the table stays valid
    // whatever the caller later does to its vector (Qt removes the arguments
    // it knows). A null vector or entry counts as no argument or an empty one.
    clSwtch(int argc, char** argv);
    clSwtch(const clSwtch&) = delete;
    clSwtch& operator=(const clSwtch&) = delete;
    virtual ~clSwtch();

    // Registers an identifier; its number is its index in registration order.
    int Add(const clSwtchId& id);
    // Registers a text; 0 and nothing stored when its id number is not that of
    // a registered identifier.
    int Add(const clSwtchStr& text);
    // The number of the identifier, swtchNoId when it is not registered.
    int Find(const clSwtchId& id) const;

    // 1 when an argument is a prefix character followed by exactly one of the
    // identifier's texts.
    int IsSwtchExist(const clSwtchId& id);
    // 1 when an argument is a prefix character followed by a text of the
    // identifier and possibly more; value then points to what follows the text
    // (inside the table's copy of the arguments), else it is null.
    int SwtchEquStr(const clSwtchId& id, const char*& value);
    // As SwtchEquStr, then the value text read as a number in automatic base
    // (0x hexadecimal, leading 0 octal, else decimal), held to 32 bits. 1 only
    // when the whole value text was read and it was not empty (an empty one
    // gives 0 and the value 0); absent: 0 and value unchanged.
    int SwtchEquLong(const clSwtchId& id, std::int32_t& value);

    // 0 and no change for the empty text; else replaces the prefix characters.
    int SetPrefixStr(const std::string& prefix);
    // 1 + the number of arguments after the program name that are no switches.
    int GetParamCount() const;
    // n = 0: the program name; else the n-th argument that is no switch, or
    // null when there are fewer.
    const char* GetParam(int n) const;

    // The per-text steps of the queries: exact match and match of the text's
    // beginning. They do nothing once an argument was found or when the text
    // belongs to another identifier.
    void SearchFullStr(const clSwtchStr& text, clSwtchIterInfo& info) const;
    void SearchEquStr(const clSwtchStr& text, clSwtchIterInfo& info) const;

private:
    using Step = void (clSwtch::*)(const clSwtchStr&, clSwtchIterInfo&) const;
    // Runs step over the texts in registration order, so the first text that
    // matches any argument decides; an unregistered identifier finds nothing.
    clSwtchIterInfo Search(const clSwtchId& id, Step step);

    std::vector<clSwtchId> Ids;
    std::vector<clSwtchStr> Texts;
    std::vector<std::string> Args;
    std::vector<char*> ArgPtrs;
    int Argc = 0;
    std::string Prefix = "/-";
};
