#include "clswtch.h"

#include <cctype>
#include <cstdlib>
#include <limits>

#include "platform/ascii.h"

namespace {

// Compares two texts of the same length under a case rule (ASCII letters).
bool SameText(std::string_view a, std::string_view b, bool matchCase)
{
    if (a.size() != b.size())
        return false;
    if (matchCase)
        return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (pl::AsciiUpper(a[i]) != pl::AsciiUpper(b[i]))
            return false;
    return true;
}

// Whether an argument starting with c is a switch; the terminating 0 of an
// empty argument never is.
bool IsPrefixChar(const std::string& prefix, char c) { return c != '\0' && prefix.find(c) != std::string::npos; }

// The first switch argument whose text after the prefix character is the
// switch text (whole) or starts with it; null when there is none.
const char* FirstMatch(const clSwtchStr& text, const clSwtchIterInfo& info, bool whole)
{
    const std::size_t len = text.GetText().size();
    for (int i = 1; i < info.GetArgc(); ++i) {
        const char* arg = info.GetArgv()[i];
        if (!info.Contains(arg[0]))
            continue;
        const std::string_view rest(arg + 1);
        if ((whole ? rest.size() == len : rest.size() >= len) &&
            SameText(rest.substr(0, len), text.GetText(), text.IsCase()))
            return arg;
    }
    return nullptr;
}

}  // namespace

clSwtchId::clSwtchId(const char* name) : Name(name ? name : "") {}
clSwtchId::~clSwtchId() = default;

clSwtchStr::clSwtchStr(const char* text, int idNo, STR_CASE rule) : Text(text ? text : ""), IdNo(idNo), Case(rule) {}
clSwtchStr::~clSwtchStr() = default;

clSwtchIterInfo::clSwtchIterInfo(int argc, char** argv, int idNo, const std::string& prefix)
    : Prefix(prefix), Argc(argc), Argv(argv), IdNo(idNo)
{
}

int clSwtchIterInfo::Contains(char c) const { return IsPrefixChar(Prefix, c) ? 1 : 0; }

clSwtch::clSwtch(int argc, char** argv)
{
    if (argv != nullptr && argc > 0) {
        Args.reserve(static_cast<std::size_t>(argc));
        for (int i = 0; i < argc; ++i)
            Args.emplace_back(argv[i] ? argv[i] : "");
    }
    for (std::string& arg : Args)
        ArgPtrs.push_back(arg.data());
    ArgPtrs.push_back(nullptr);
    Argc = static_cast<int>(Args.size());
}

clSwtch::~clSwtch() = default;

int clSwtch::Add(const clSwtchId& id)
{
    Ids.push_back(id);
    return 1;
}

int clSwtch::Add(const clSwtchStr& text)
{
    // A text under an unknown number would answer for every unknown identifier.
    if (text.GetIdNo() < 0 || static_cast<std::size_t>(text.GetIdNo()) >= Ids.size())
        return 0;
    Texts.push_back(text);
    return 1;
}

int clSwtch::Find(const clSwtchId& id) const
{
    for (std::size_t i = 0; i < Ids.size(); ++i)
        if (Ids[i] == id)
            return static_cast<int>(i);
    return swtchNoId;
}

void clSwtch::SearchFullStr(const clSwtchStr& text, clSwtchIterInfo& info) const
{
    if (info.ArgFound() || text.GetIdNo() != info.GetIdNo())
        return;
    if (const char* arg = FirstMatch(text, info, true))
        info.SetArgFound(arg);
}

void clSwtch::SearchEquStr(const clSwtchStr& text, clSwtchIterInfo& info) const
{
    if (info.ArgFound() || text.GetIdNo() != info.GetIdNo())
        return;
    if (const char* arg = FirstMatch(text, info, false)) {
        info.SetArgFound(arg);
        info.SetArgFoundEqu(arg + 1 + text.GetText().size());
    }
}

clSwtchIterInfo clSwtch::Search(const clSwtchId& id, Step step)
{
    clSwtchIterInfo info(Argc, ArgPtrs.data(), Find(id), Prefix);
    if (info.GetIdNo() == swtchNoId)
        return info;
    for (const clSwtchStr& text : Texts)
        (this->*step)(text, info);
    return info;
}

int clSwtch::IsSwtchExist(const clSwtchId& id) { return Search(id, &clSwtch::SearchFullStr).ArgFound(); }

int clSwtch::SwtchEquStr(const clSwtchId& id, const char*& value)
{
    const clSwtchIterInfo info = Search(id, &clSwtch::SearchEquStr);
    value = info.GetArgEqu();
    return info.ArgFound();
}

int clSwtch::SwtchEquLong(const clSwtchId& id, std::int32_t& value)
{
    const char* text = nullptr;
    if (!SwtchEquStr(id, text))
        return 0;
    // Only 0x, a leading 0 and plain decimal pick the base. Newer C libraries
    // also read 0b as binary; such a text must stay "0 followed by junk".
    const char* digits = text;
    while (std::isspace(static_cast<unsigned char>(*digits)))
        ++digits;
    if (*digits == '+' || *digits == '-')
        ++digits;
    long long number = 0;
    const char* end = digits + 1;
    if (!(digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B'))) {
        char* parsed = nullptr;
        number = std::strtoll(text, &parsed, 0);
        end = parsed;
    }
    // Numbers out of range take the nearest 32-bit value, as a 32-bit long did.
    constexpr long long lowest = std::numeric_limits<std::int32_t>::min();
    constexpr long long highest = std::numeric_limits<std::int32_t>::max();
    value = static_cast<std::int32_t>(number < lowest ? lowest : (number > highest ? highest : number));
    // An empty value text is no number, although nothing in it is left over.
    return *end == '\0' && end != text ? 1 : 0;
}

int clSwtch::SetPrefixStr(const std::string& prefix)
{
    if (prefix.empty())
        return 0;
    Prefix = prefix;
    return 1;
}

int clSwtch::GetParamCount() const
{
    int count = 1;
    for (int i = 1; i < Argc; ++i)
        if (!IsPrefixChar(Prefix, Args[i].c_str()[0]))
            ++count;
    return count;
}

const char* clSwtch::GetParam(int n) const
{
    if (n < 0 || Argc == 0)
        return nullptr;
    if (n == 0)
        return Args[0].c_str();
    for (int i = 1; i < Argc; ++i)
        if (!IsPrefixChar(Prefix, Args[i].c_str()[0]) && --n == 0)
            return Args[i].c_str();
    return nullptr;
}
