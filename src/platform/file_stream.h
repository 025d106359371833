#pragma once

// Streams over a file descriptor: the project reader, the communication logs
// and the saves write and read through these, so that every file is opened
// the one way (regular files only, never waiting) and a failure keeps the
// system's reason.

#include <cstddef>
#include <ios>
#include <istream>
#include <ostream>
#include <streambuf>
#include <vector>

#include "platform/regular_file.h"

namespace pl {

// A buffered stream buffer over a descriptor it owns, either for reading or
// for writing.
class FileBuf : public std::streambuf {
public:
    FileBuf() = default;
    // Closes the descriptor; what was not yet written is dropped.
    ~FileBuf() override;
    FileBuf(const FileBuf&) = delete;
    FileBuf& operator=(const FileBuf&) = delete;

    // Takes fd (closing any other first) for std::ios::in or std::ios::out.
    void Attach(int fd, std::ios::openmode mode);
    // Writes what is buffered and closes: false when a write or the close
    // failed (errno and Error() then say why).
    [[nodiscard]] bool Close();
    // Closes without writing what is buffered; errno is kept.
    void Drop();
    bool IsOpen() const { return Fd >= 0; }
    int GetFd() const { return Fd; }
    // The system error of the first failed step since Attach; 0 when none.
    int Error() const { return Fault; }

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    int sync() override;
    std::streamsize xsgetn(char* s, std::streamsize n) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios::openmode which) override;

private:
    bool WriteAll(const char* bytes, std::size_t n);
    std::ptrdiff_t ReadSome(char* into, std::size_t n);
    bool FlushPut();
    void Fail() { Fault = Fault != 0 ? Fault : errno; }

    int Fd = -1;
    bool Writing = false;
    int Fault = 0;
    std::vector<char> Buf;
};

// A regular file opened for reading.
class InFile : public std::istream {
public:
    InFile() : std::istream(&Buf) {}
    // false (the stream failed, errno set) when the file does not open.
    [[nodiscard]] bool Open(const char* name);
    bool IsOpen() const { return Buf.IsOpen(); }

private:
    FileBuf Buf;
};

// A regular file opened for writing (FileUse::Append or FileUse::Empty).
class OutFile : public std::ostream {
public:
    OutFile() : std::ostream(&Buf) {}
    // false (the stream failed, errno set) when the file does not open.
    [[nodiscard]] bool Open(const char* name, FileUse use);
    // Writes what is buffered and closes; false when that failed.
    [[nodiscard]] bool Close();
    bool IsOpen() const { return Buf.IsOpen(); }

private:
    FileBuf Buf;
};

}  // namespace pl
