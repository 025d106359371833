#include "platform/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pl {

FileReader::~FileReader() { Close(); }

bool FileReader::Open(const char* name)
{
    Close();
    if (name == nullptr) {
        errno = ENOENT;
        return false;
    }
    // Without O_NONBLOCK a FIFO would wait here for a writer; a terminal
    // must not become the program's controlling one.
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return false;
    }
    File = fd;
    Bytes = static_cast<std::uint64_t>(st.st_size);
    return true;
}

void FileReader::Close()
{
    if (File < 0)
        return;
    const int saved = errno;
    ::close(File);
    errno = saved;
    File = -1;
    Bytes = 0;
}

std::ptrdiff_t FileReader::Read(void* into, std::size_t n)
{
    if (File < 0) {
        errno = EBADF;
        return -1;
    }
    ssize_t got;
    do {
        got = ::read(File, into, n);
    } while (got < 0 && errno == EINTR);
    return got;
}

bool FileReader::Seek(std::uint64_t pos)
{
    if (File < 0) {
        errno = EBADF;
        return false;
    }
    return ::lseek(File, static_cast<off_t>(pos), SEEK_SET) == static_cast<off_t>(pos);
}

}  // namespace pl
