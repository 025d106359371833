#pragma once

// An output file that replaces its target only once it is complete: the bytes
// go to a temporary file beside the target, and Commit renames it over the
// target, which keeps its permission bits. A target that exists but is no
// regular file (a device, a pipe) is written in place, since renaming over it
// would replace the device itself; so is a file in a folder that refuses the
// temporary file, when the user may write the file itself (a failure then
// leaves it cut short). Through a symbolic link the file it names is
// replaced; a file the user may not write is not replaced either.

#include <fstream>
#include <string>

namespace pl {

class ReplaceFile {
public:
    ReplaceFile() = default;
    // Drops a file that was not committed.
    ~ReplaceFile();
    ReplaceFile(const ReplaceFile&) = delete;
    ReplaceFile& operator=(const ReplaceFile&) = delete;

    // false when the file cannot be created; nothing is then left behind.
    [[nodiscard]] bool Open(const std::string& name);
    bool IsOpen() const { return File.is_open(); }
    std::ofstream& Stream() { return File; }
    // Flushes and closes the file and puts it in place of the target. false
    // when any step failed; the target is then as it was.
    [[nodiscard]] bool Commit();
    // Closes and removes the temporary file; the target stays as it was.
    void Discard();

private:
    void OpenStream(const std::string& path);
    bool OpenInPlace(const std::string& target);

    std::ofstream File;
    std::string Target;
    std::string Temp;  // empty when writing in place
};

}  // namespace pl
