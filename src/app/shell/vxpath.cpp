/*
 * Converts file paths by taking them apart and joining the wanted pieces again. ConvertPath first
 * makes the path absolute with FullPath, then cuts it with Split, picks the absolute or relative
 * folder, applies the letter case and joins drive, folder and file; ShortenPath runs last, on the
 * finished text. The helpers take the path syntax as an argument, and the only outside state read
 * is the process's working folder, in the overload without a context.
 */
#include "vxpath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

bool IsWindows(PathSyntax syntax) { return syntax == PathSyntax::Windows; }

bool IsSep(char c, PathSyntax syntax) { return c == '/' || (IsWindows(syntax) && c == '\\'); }

char Sep(PathSyntax syntax) { return IsWindows(syntax) ? '\\' : '/'; }

// Only A to Z change. Bytes outside ASCII pass through, so UTF-8 names stay whole and the length
// of a text never changes.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), AsciiLower);
    return s;
}
std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), AsciiUpper);
    return s;
}

// The length of a leading drive ("C:"), 0 when there is none.
std::size_t DriveLength(std::string_view s, PathSyntax syntax)
{
    if (!IsWindows(syntax) || s.size() < 2 || s[1] != ':')
        return 0;
    const char c = AsciiUpper(s[0]);
    return c >= 'A' && c <= 'Z' ? 2 : 0;
}

// The names between the separators; runs of separators count as one.
std::vector<std::string_view> Names(std::string_view dir, PathSyntax syntax)
{
    std::vector<std::string_view> names;
    std::size_t i = 0;
    while (i < dir.size()) {
        while (i < dir.size() && IsSep(dir[i], syntax))
            ++i;
        const std::size_t start = i;
        while (i < dir.size() && !IsSep(dir[i], syntax))
            ++i;
        // After trailing separators the scan reaches the end with nothing collected; the test
        // keeps an empty name out of the list.
        if (i > start)
            names.push_back(dir.substr(start, i - start));
    }
    return names;
}

struct PathParts {
    std::string Drive;
    std::string Dir;  // with its leading and trailing separator when it has any
    std::string Name;
    std::string Ext;  // with its dot
};

// The four parts joined in order give the input back, and ShortenPath relies on that.
// "C:\a\b.tar.gz" gives "C:", "\a\", "b.tar" and ".gz", since the last dot counts. ".profile" has
// an empty Name and is all Ext, so a test for "no file" must look at both.
PathParts Split(std::string_view s, PathSyntax syntax)
{
    PathParts parts;
    const std::size_t drive = DriveLength(s, syntax);
    parts.Drive = std::string(s.substr(0, drive));
    s.remove_prefix(drive);
    std::size_t last = s.size();
    while (last > 0 && !IsSep(s[last - 1], syntax))
        --last;
    parts.Dir = std::string(s.substr(0, last));
    const std::string_view file = s.substr(last);
    const std::size_t dot = file.rfind('.');
    parts.Name = std::string(file.substr(0, dot));
    if (dot != std::string_view::npos)
        parts.Ext = std::string(file.substr(dot));
    return parts;
}

// The absolute form of path: relative paths taken from the working folder,
// "." and ".." resolved, one separator between names. A path that ends in a
// folder keeps its trailing separator, so that it has no file name.
std::string FullPath(std::string_view path, const PathContext& context)
{
    const PathSyntax syntax = context.Syntax;
    const char sep = Sep(syntax);
    const std::string_view work = context.WorkDir;
    const std::size_t workDrive = DriveLength(work, syntax);

    std::string drive;
    std::string rest;
    const std::size_t pathDrive = DriveLength(path, syntax);
    // A drive without a separator after it means a folder on that drive. With the working folder
    // "D:\w", "d:x" becomes "d:\w\x", while "C:x" becomes "C:\x" because the working folder of
    // another drive is not known here.
    if (pathDrive != 0) {
        drive = std::string(path.substr(0, 2));
        const std::string_view tail = path.substr(2);
        if (!tail.empty() && IsSep(tail.front(), syntax))
            rest = std::string(tail);
        else if (workDrive != 0 && Upper(drive) == Upper(std::string(work.substr(0, 2))))
            rest = std::string(work.substr(2)) + sep + std::string(tail);
        else
            rest = sep + std::string(tail);
    } else if (!path.empty() && IsSep(path.front(), syntax)) {
        // A path from the root without a drive takes the drive of the working folder, if that has
        // one.
        drive = std::string(work.substr(0, workDrive));
        rest = std::string(path);
    } else {
        drive = std::string(work.substr(0, workDrive));
        rest = std::string(work.substr(workDrive)) + sep + std::string(path);
    }

    // The names are views into rest, which must stay unchanged until full is built.
    const std::vector<std::string_view> given = Names(rest, syntax);
    std::vector<std::string_view> names;
    for (const std::string_view name : given) {
        if (name == ".")
            continue;
        if (name == "..") {
            // A ".." at the root has nothing to remove and is dropped: "/../a" gives "/a".
            if (!names.empty())
                names.pop_back();
            continue;
        }
        names.push_back(name);
    }
    // Taken from the names as given, before "." and ".." are resolved. "/a/b/.." must give "/a/";
    // without this test it would give "/a", and Split would take "a" for a file name.
    const std::string_view lastName = given.empty() ? std::string_view() : given.back();
    const bool endsInFolder = rest.empty() || IsSep(rest.back(), syntax) || lastName == "." || lastName == "..";

    std::string full = drive;
    for (const std::string_view name : names)
        full.append(1, sep).append(name);
    if (endsInFolder || names.empty())
        full.push_back(sep);
    return full;
}

// The folder of a path as seen from the base folder: ".." for each name of
// the base below their common part, then the path's names below it.
std::string RelativeDir(std::string_view baseDir, std::string_view dir, PathSyntax syntax)
{
    // The count of leading names in common decides the result. From "/a/b/c/" to "/a/d/" only "a"
    // is shared, so two ".." and then "d" give "../../d/". Equal folders give an empty text.
    const std::vector<std::string_view> base = Names(baseDir, syntax);
    const std::vector<std::string_view> names = Names(dir, syntax);
    std::size_t common = 0;
    while (common < base.size() && common < names.size() && base[common] == names[common])
        ++common;
    const char sep = Sep(syntax);
    std::string relative;
    for (std::size_t i = common; i < base.size(); ++i)
        relative.append("..").push_back(sep);
    for (std::size_t i = common; i < names.size(); ++i)
        relative.append(names[i]).push_back(sep);
    return relative;
}

}  // namespace

std::optional<std::string> ConvertPath(std::string_view path, std::string_view baseDir, unsigned flags,
                                       const PathContext& context, std::size_t maxChars)
{
    if (flags == 0)
        return std::nullopt;
    const PathSyntax syntax = context.Syntax;
    const bool windows = IsWindows(syntax);

    // The closing separator makes Split count the last name of the base as a folder and not as a
    // file.
    std::string base(baseDir.empty() ? std::string_view(context.WorkDir) : baseDir);
    if (!base.empty() && !IsSep(base.back(), syntax))
        base.push_back(Sep(syntax));

    const PathParts parts = Split(FullPath(path, context), syntax);
    if ((windows && parts.Drive.empty()) || (parts.Name.empty() && parts.Ext.empty()))
        return std::nullopt;

    std::string relativeDir;
    bool drivesDiffer = false;
    if (flags & (cvp::dirRelative | cvp::dirShorter)) {
        const PathParts baseParts = Split(base, syntax);
        // No relative path leads from one drive to another, so the whole folder stands in for the
        // relative one.
        drivesDiffer = windows && Upper(baseParts.Drive) != Upper(parts.Drive);
        relativeDir = drivesDiffer ? parts.Dir : RelativeDir(baseParts.Dir, parts.Dir, syntax);
    }
    std::string dir;
    if (flags & cvp::dirShorter) {
        // Only a strictly shorter relative folder wins; a tie goes to the absolute one. From
        // "/a/b/c/d/" to "/x/" the relative form "../../../../x/" has 14 characters against 3, so
        // "/x/" is taken. The flags are rewritten to the form chosen because the drive step below
        // tests them.
        if (relativeDir.size() < parts.Dir.size()) {
            dir = relativeDir;
            flags = (flags & ~cvp::dirAbsolute) | cvp::dirRelative;
        } else {
            dir = parts.Dir;
            flags = (flags & ~cvp::dirRelative) | cvp::dirAbsolute;
        }
    } else if (flags & cvp::dirAbsolute) {
        // When both folder bits are set, absolute wins. With no folder bit at all, dir stays
        // empty.
        dir = parts.Dir;
    } else if (flags & cvp::dirRelative) {
        dir = relativeDir;
    }

    std::string drive;
    if (windows) {
        if (flags & cvp::dirLower)
            dir = Lower(dir);
        else if (flags & cvp::dirUpper)
            dir = Upper(dir);

        // The drive appears only when a drive bit asks for it or when a relative folder lies on
        // another drive.
        if (flags & cvp::driveLower)
            drive = Lower(parts.Drive);
        else if (flags & cvp::driveUpper)
            drive = Upper(parts.Drive);
        else if ((flags & cvp::dirRelative) && drivesDiffer) {
            // The drive that a relative folder cannot leave out takes the
            // case of the other parts.
            const bool upper = (flags & cvp::dirUpper) || (!(flags & cvp::dirLower) && (flags & cvp::nameUpper));
            drive = upper ? Upper(parts.Drive) : Lower(parts.Drive);
        }
    }

    std::string file;
    if (flags & (cvp::nameLower | cvp::nameUpper)) {
        // The file name is part of the result only when one of the name bits is set. The Posix
        // syntax needs a bit as well, though the case is then left alone.
        file = parts.Name + (flags & cvp::noExtension ? std::string() : parts.Ext);
        if (windows)
            file = (flags & cvp::nameLower) ? Lower(file) : Upper(file);
    }

    std::string result = drive + dir + file;
    if (maxChars != 0)
        result = ShortenPath(result, maxChars, syntax);
    return result;
}

std::optional<std::string> ConvertPath(std::string_view path, std::string_view baseDir, unsigned flags,
                                       std::size_t maxChars)
{
    std::error_code error;
    // With an error code current_path does not throw; on failure the working folder is empty, and
    // a relative path is then resolved from the root.
    PathContext context{PathSyntax::Posix, std::filesystem::current_path(error).string()};
    return ConvertPath(path, baseDir, flags, context, maxChars);
}

std::string ShortenPath(std::string_view text, std::size_t n, PathSyntax syntax)
{
    if (text.size() <= n)
        return std::string(text);
    const std::size_t excess = text.size() - n;
    PathParts parts = Split(text, syntax);
    const std::string dir = parts.Dir;
    if (!dir.empty()) {
        const char sep = Sep(syntax);
        const std::string replacement = std::string(1, sep) + "..." + sep;
        // Even without any folder the text would be too long, so one separator is kept and the cut
        // at the end does the rest.
        if (excess > dir.size()) {
            parts.Dir = std::string(1, sep);
        } else {
            // Dropping this many characters makes up for the excess and for the replacement put in
            // their place. Moving on to the next name only shortens the text further.
            // "/home/user/docs/a.txt" has 21 characters; for n = 18 the excess is 3, pos starts at
            // 8 inside "user" and moves to 11, and the result is "/.../docs/a.txt" with 15.
            std::size_t pos = excess + replacement.size();
            if (pos <= dir.size()) {
                while (pos < dir.size() && !IsSep(dir[pos], syntax))
                    ++pos;
                while (pos < dir.size() && IsSep(dir[pos], syntax))
                    ++pos;
                parts.Dir = replacement + std::string(dir.substr(pos));
            } else {
                parts.Dir = replacement;
            }
        }
    }
    std::string result = parts.Drive + parts.Dir + parts.Name + parts.Ext;
    // Still too long when the file name alone takes up the room, or when the replacement is longer
    // than the folder it replaced.
    if (result.size() > n)
        result.resize(n);
    return result;
}
