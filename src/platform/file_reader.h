#pragma once

// A data file opened for reading, as OpenRegularFile opens it: only a
// regular file, without waiting. Every failed call leaves errno as the
// failing step set it, so that the caller can say why.

#include <cstddef>
#include <cstdint>

namespace pl {

class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // false when the file cannot be opened, or is no regular file (errno
    // EISDIR for a folder, EINVAL for anything else that is not a file).
    [[nodiscard]] bool Open(const char* name);
    void Close();
    bool IsOpen() const { return File >= 0; }
    // The size of the file when it was opened.
    std::uint64_t Size() const { return Bytes; }

    // Up to n bytes: the count read, 0 at the end of the file, -1 when the
    // read failed (or nothing is open: EBADF).
    [[nodiscard]] std::ptrdiff_t Read(void* into, std::size_t n);
    // The next read starts at pos; false when the file cannot seek there.
    [[nodiscard]] bool Seek(std::uint64_t pos);

private:
    int File = -1;
    std::uint64_t Bytes = 0;
};

}  // namespace pl
