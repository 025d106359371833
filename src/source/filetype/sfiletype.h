#pragma once

// The data-file and project types that the file dialogs offer, with the
// file-type code that the pages, the reference type option and the loaders
// share; which formats can hold a range; and the name under which a
// reference file is stored in a project.

#include <cstdint>
#include <vector>

#include <QString>

// One entry of a file dialog's type list.
struct FileTypeEntry {
    QString label;    // "Binary (*.bin)"
    QString pattern;  // "*.bin"
    int code = 0;     // the file-type code (VX_FILE_TYPE)
};

// What a file dialog starts with and answers: the entries, the 1-based
// entry chosen and the file name (the start name in, the chosen absolute
// path out).
struct FileDlgData {
    std::vector<FileTypeEntry> types;
    int filterIdx = 1;
    QString fileName;
};

// The open dialog's entries: project, binary, Intel and Motorola of any kind.
[[nodiscard]] std::vector<FileTypeEntry> OpenFileTypes();
// The project file alone.
[[nodiscard]] std::vector<FileTypeEntry> ProjectFileTypes();
// The save dialog's entries for the range [first, last] (linear addresses):
// project and binary always; each hex format only when its address window
// holds the whole range (16 bits for Intel Hex and S1, 20 for Intel
// Extended, 24 for S2, 32 for Intel 386 and S3).
[[nodiscard]] std::vector<FileTypeEntry> SaveFileTypes(std::uint32_t first, std::uint32_t last);

// The entry as a Qt name filter, "label (pattern)": Qt filters by the last
// parenthesised group, so the label's own pattern gives way to the real one.
[[nodiscard]] QString QtNameFilter(const FileTypeEntry& entry);
// The extension a file of the entry gets when none is typed: "bin" for
// "*.bin"; empty for a pattern with wildcards after the dot.
[[nodiscard]] QString DefaultSuffix(const FileTypeEntry& entry);

// The name under which a reference file goes into a project file at
// projectPath: relative to the project's folder when the file lies under it,
// else the absolute path; letters keep their case. Empty stays empty.
[[nodiscard]] QString StoredRefName(const QString& file, const QString& projectPath);
// A reference name as a project holds it, made a path of this system: both
// "/" and "\" separate folders, and a relative name lies under baseDir.
[[nodiscard]] QString ResolveRefName(const QString& name, const QString& baseDir);
