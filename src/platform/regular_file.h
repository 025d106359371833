#pragma once

// Opening a data file, a project or a log: only a regular file is taken, and
// the open never waits. A FIFO without a partner would hold a plain open for
// good, and a device would read or take bytes without end. Every failed call
// leaves errno as the failing step set it, so that the caller can say why.

#include <string>

namespace pl {

enum class FileUse {
    Read,    // an existing file, for reading
    Append,  // created when missing; writes go to its end
    Empty,   // created when missing, else emptied
    Update,  // an existing file, for reading and writing, kept as it is
};

// The descriptor (close-on-exec, never the controlling terminal), or -1:
// errno EISDIR for a folder, EINVAL for anything else that is no regular
// file.
[[nodiscard]] int OpenRegularFile(const char* name, FileUse use);

// Why an operation on path failed with the system error: the system's text
// ("No space left on device"), or our own where the path names something
// that is neither a regular file nor a folder.
std::string FileFaultText(const std::string& path, int error);

}  // namespace pl
