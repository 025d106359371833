#include "platform/file_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/regular_file.h"

namespace pl {

FileReader::~FileReader() { Close(); }

bool FileReader::Open(const char* name)
{
    Close();
    const int fd = OpenRegularFile(name, FileUse::Read);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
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
