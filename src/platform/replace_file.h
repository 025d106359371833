#pragma once

// An output file that replaces its target only once it is whole and on the
// disk. The bytes go to an unnamed file in the target's folder (O_TMPFILE),
// which gets a name only when Commit links it, complete, under a temporary
// name and renames that over the target at once: a save that is killed
// leaves nothing behind. Only where the file system refuses unnamed files is
// a named temporary file written instead.
//
// The target keeps its permission bits. Through a symbolic link the file it
// names is replaced, or created when the link dangles. A target that is no
// regular file (a folder, a FIFO, a device) or that the user may not write
// is refused before anything is written. In a folder that takes no new file
// a writable target is written in place: the new size is reserved first,
// and the old bytes are put back when any step fails.
//
// Every failure leaves errno, and Error(), as the failing step set it.

#include <ostream>
#include <string>

#include "platform/file_stream.h"

namespace pl {

class ReplaceFile {
public:
    ReplaceFile() = default;
    // Drops a file that was not committed.
    ~ReplaceFile();
    ReplaceFile(const ReplaceFile&) = delete;
    ReplaceFile& operator=(const ReplaceFile&) = delete;

    // false when the target is refused or the new file cannot be created;
    // nothing is then left behind.
    [[nodiscard]] bool Open(const std::string& name);
    bool IsOpen() const { return Buf.IsOpen(); }
    std::ostream& Stream() { return Out; }
    // Flushes and closes the file and puts it in place of the target. false
    // when any step failed; the target is then as it was.
    [[nodiscard]] bool Commit();
    // Drops the new file; the target stays as it was.
    void Discard();
    // The system error of the first failed step, a write included; 0 when
    // none failed.
    int Error() const { return Fault != 0 ? Fault : Buf.Error(); }

private:
    enum class Way { None, Unnamed, Named, InPlace };

    bool Refuse(int error);
    bool OpenBeside(const std::string& dir, unsigned mode, bool exists);
    bool OpenInPlace();
    bool LinkAndRename();
    bool WriteInPlace();
    void Reset();

    FileBuf Buf;
    std::ostream Out{&Buf};
    Way How = Way::None;
    std::string Target;  // the file replaced, links followed
    std::string Temp;    // the named temporary file (Way::Named)
    int Place = -1;      // the target itself (Way::InPlace)
    int Fault = 0;
};

}  // namespace pl
