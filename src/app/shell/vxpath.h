#pragma once

// Path conversion: a file path turned into the form a caller shows or stores,
// absolute or relative to a base folder, with chosen parts and letter case,
// and (for display only) shortened by replacing leading folders with "\...\".
//
// The conversion is a pure function of its inputs: the working folder and the
// path syntax are arguments, so that paths of either syntax convert the same
// on any host. Under the POSIX syntax there is no drive and the case flags do
// nothing, because names that differ in case are different files there.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class PathSyntax {
    Windows,  // drive letters, "\" (and "/") separators, drives compared without case
    Posix,    // no drive, "/" separators
};

// What the result holds. Of each pair of case bits the first wins.
namespace cvp {
inline constexpr unsigned driveLower = 0x001;
inline constexpr unsigned driveUpper = 0x002;
inline constexpr unsigned dirLower = 0x004;
inline constexpr unsigned dirUpper = 0x008;
inline constexpr unsigned dirAbsolute = 0x010;
inline constexpr unsigned dirRelative = 0x020;
inline constexpr unsigned nameLower = 0x040;
inline constexpr unsigned nameUpper = 0x080;
// The shorter of the relative and the absolute folder.
inline constexpr unsigned dirShorter = 0x100;
// Leaves the extension out (with nameLower or nameUpper).
inline constexpr unsigned noExtension = 0x200;
}  // namespace cvp

struct PathContext {
    PathSyntax Syntax = PathSyntax::Posix;
    // The folder against which relative paths are made absolute, and the base
    // when the caller names none.
    std::string WorkDir;
};

// The path converted by flags against baseDir (empty: the working folder);
// with maxChars not 0 the result is shortened to at most that many characters.
// Nothing when flags is 0 or the absolute path has no file name (or, in the
// Windows syntax, no drive).
[[nodiscard]] std::optional<std::string> ConvertPath(std::string_view path, std::string_view baseDir, unsigned flags,
                                                     const PathContext& context, std::size_t maxChars = 0);

// The same against the process's working folder in the host's own syntax.
[[nodiscard]] std::optional<std::string> ConvertPath(std::string_view path, std::string_view baseDir, unsigned flags,
                                                     std::size_t maxChars = 0);

// A path text shortened to at most n characters: leading folders are replaced
// by "\...\" ("/.../"), cut at a folder boundary; when even that is too long,
// the folder becomes "\" and the text is cut after n characters. For display.
[[nodiscard]] std::string ShortenPath(std::string_view text, std::size_t n, PathSyntax syntax);
