/*
 * Builds the type lists of the file dialogs, turns an entry into a Qt filter or a default
 * extension, and converts reference file names for storage in a project and back. The functions
 * share no changing state. A name from StoredRefName leads back to its file through ResolveRefName
 * when baseDir is the project's folder.
 */
#include "sfiletype.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "vexaopts.h"

namespace {

const FileTypeEntry kProject{"Vexa Project (*.vxf)", "*.vxf", ftProject};
const FileTypeEntry kBinary{"Binary (*.bin)", "*.bin", ftBinary};

// Whether every address of [first, last] fits in the given number of bits.
bool Holds(std::uint32_t last, int bits) { return bits >= 32 || last < (std::uint32_t{1} << bits); }

}  // namespace

std::vector<FileTypeEntry> OpenFileTypes()
{
    // The escaped question mark keeps the label from holding a trigraph, which C++ before C++17
    // would turn into a bracket.
    return {kProject, kBinary, {"Intel Hex (*.hex)", "*.hex", ftIntelAny},
            {"Motorola Hex (*.s?\?)", "*.s*", ftMotorolaAny}};
}

std::vector<FileTypeEntry> ProjectFileTypes() { return {kProject}; }

std::vector<FileTypeEntry> SaveFileTypes(std::uint32_t first, std::uint32_t last)
{
    struct Format {
        FileTypeEntry entry;
        int bits;
    };
    const Format formats[] = {
        {kProject, 32},
        {kBinary, 32},
        {{"Intel Hex (*.hex)", "*.hex", ftIntelHex}, 16},
        {{"Intel Extended Hex (*.hex)", "*.hex", ftIntelExt}, 20},
        {{"Intel Hex 386(*.hex)", "*.hex", ftIntel386}, 32},
        {{"Motorola Hex S1 (*.s1)", "*.s1", ftMotorolaS1}, 16},
        {{"Motorola Hex S2 (*.s2)", "*.s2", ftMotorolaS2}, 24},
        {{"Motorola Hex S3(*.s3)", "*.s3", ftMotorolaS3}, 32},
    };
    std::vector<FileTypeEntry> offered;
    // The higher end decides, so a swapped range is judged alike: up to FFFFh every format is
    // offered, while 12345h drops Intel Hex and S1.
    for (const Format& f : formats)
        if (Holds(std::max(first, last), f.bits))
            offered.push_back(f.entry);
    return offered;
}

QString QtNameFilter(const FileTypeEntry& entry)
{
    QString label = entry.label;
    if (label.endsWith(')')) {
        const qsizetype open = label.lastIndexOf('(');
        if (open >= 0)
            label.truncate(open);
    } else {
        label += ' ';
    }
    return label + '(' + entry.pattern + ')';
}

QString DefaultSuffix(const FileTypeEntry& entry)
{
    if (!entry.pattern.startsWith("*."))
        return QString();
    const QString suffix = entry.pattern.mid(2);
    return suffix.contains('*') || suffix.contains('?') ? QString() : suffix;
}

QString StoredRefName(const QString& file, const QString& projectPath)
{
    if (file.isEmpty())
        return file;
    const QString absolute = QFileInfo(file).absoluteFilePath();
    const QDir folder = QFileInfo(projectPath).absoluteDir();
    const QString relative = folder.relativeFilePath(absolute);
    // A file on another Windows drive has no relative path: Qt then returns an absolute one, which
    // the last test catches.
    if (relative.startsWith("../") || relative == ".." || QDir::isAbsolutePath(relative))
        return absolute;
    return relative;
}

QString ResolveRefName(const QString& name, const QString& baseDir)
{
    if (name.isEmpty())
        return name;
    QString path = name;
    path.replace('\\', '/');
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    return QDir::cleanPath(QDir(baseDir).absoluteFilePath(path));
}
