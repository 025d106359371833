#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pl {

int OpenRegularFile(const char* name, FileUse use)
{
    if (name == nullptr || *name == '\0') {
        errno = ENOENT;
        return -1;
    }
    // O_NONBLOCK: a FIFO answers at once (a writer without a reader with
    // ENXIO) instead of waiting for its partner. Emptying waits for the
    // check below, so that nothing but a regular file is ever cut.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (use) {
    case FileUse::Read:
        flags |= O_RDONLY;
        break;
    case FileUse::Append:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        break;
    case FileUse::Empty:
        flags |= O_WRONLY | O_CREAT;
        break;
    case FileUse::Update:
        flags |= O_RDWR;
        break;
    }
    const int fd = ::open(name, flags, 0666);
    if (fd < 0)
        return -1;
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (use == FileUse::Empty && ::ftruncate(fd, 0) != 0)
        error = errno;
    // A regular file never blocks; reads and writes wait for the disk as
    // usual.
    else if (::fcntl(fd, F_SETFL, flags & O_APPEND) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::string FileFaultText(const std::string& path, int error)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return "not a regular file";
    return std::strerror(error != 0 ? error : EIO);
}

}  // namespace pl
