#include "platform/file_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pl {

namespace {

// Bytes moved between the buffer and the file at once.
constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

FileBuf::~FileBuf() { Drop(); }

void FileBuf::Attach(int fd, std::ios::openmode mode)
{
    Drop();
    Fd = fd;
    Fault = 0;
    Writing = (mode & std::ios::out) != 0;
    Buf.resize(kBufferSize);
    if (Writing)
        setp(Buf.data(), Buf.data() + Buf.size());
    else
        setg(Buf.data(), Buf.data(), Buf.data());
}

bool FileBuf::Close()
{
    if (Fd < 0)
        return Fault == 0;
    bool ok = !Writing || FlushPut();
    if (::close(Fd) != 0 && ok) {
        Fail();
        ok = false;
    }
    Fd = -1;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    if (!ok)
        errno = Fault;
    return ok;
}

void FileBuf::Drop()
{
    if (Fd < 0)
        return;
    const int saved = errno;
    ::close(Fd);
    errno = saved;
    Fd = -1;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
}

bool FileBuf::WriteAll(const char* bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t put = ::write(Fd, bytes, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            Fail();
            return false;
        }
        bytes += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

std::ptrdiff_t FileBuf::ReadSome(char* into, std::size_t n)
{
    ssize_t got;
    do {
        got = ::read(Fd, into, n);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        Fail();
    return got;
}

bool FileBuf::FlushPut()
{
    const auto n = static_cast<std::size_t>(pptr() - pbase());
    // What could not be written is dropped: the file has failed already.
    const bool ok = n == 0 || WriteAll(pbase(), n);
    setp(Buf.data(), Buf.data() + Buf.size());
    return ok;
}

FileBuf::int_type FileBuf::underflow()
{
    if (Fd < 0 || Writing)
        return traits_type::eof();
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const std::ptrdiff_t got = ReadSome(Buf.data(), Buf.size());
    if (got <= 0) {
        setg(Buf.data(), Buf.data(), Buf.data());
        return traits_type::eof();
    }
    setg(Buf.data(), Buf.data(), Buf.data() + got);
    return traits_type::to_int_type(*gptr());
}

FileBuf::int_type FileBuf::overflow(int_type c)
{
    if (Fd < 0 || !Writing || !FlushPut())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int FileBuf::sync()
{
    if (Fd < 0 || !Writing)
        return 0;
    return FlushPut() ? 0 : -1;
}

std::streamsize FileBuf::xsgetn(char* s, std::streamsize n)
{
    std::streamsize done = 0;
    while (done < n) {
        const std::streamsize held = egptr() - gptr();
        if (held > 0) {
            const std::streamsize k = std::min(held, n - done);
            std::memcpy(s + done, gptr(), static_cast<std::size_t>(k));
            gbump(static_cast<int>(k));
            done += k;
            continue;
        }
        // Large reads go straight into the caller's memory.
        if (static_cast<std::size_t>(n - done) >= Buf.size()) {
            const std::ptrdiff_t got = Fd < 0 || Writing ? -1 : ReadSome(s + done, static_cast<std::size_t>(n - done));
            if (got <= 0)
                break;
            done += got;
            continue;
        }
        if (traits_type::eq_int_type(underflow(), traits_type::eof()))
            break;
    }
    return done;
}

std::streamsize FileBuf::xsputn(const char* s, std::streamsize n)
{
    if (Fd < 0 || !Writing || n <= 0)
        return 0;
    const auto count = static_cast<std::size_t>(n);
    if (count <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), s, count);
        pbump(static_cast<int>(n));
        return n;
    }
    if (!FlushPut())
        return 0;
    if (count >= Buf.size())
        return WriteAll(s, count) ? n : 0;
    std::memcpy(pptr(), s, count);
    pbump(static_cast<int>(n));
    return n;
}

FileBuf::pos_type FileBuf::seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode)
{
    const pos_type failed(off_type(-1));
    if (Fd < 0)
        return failed;
    const int whence = dir == std::ios::beg ? SEEK_SET : dir == std::ios::cur ? SEEK_CUR : SEEK_END;
    if (Writing) {
        if (!FlushPut())
            return failed;
    } else {
        const off_type held = egptr() - gptr();
        // Telling the position keeps what is read already.
        if (dir == std::ios::cur && off == 0) {
            const off_t at = ::lseek(Fd, 0, SEEK_CUR);
            return at < 0 ? failed : pos_type(at - held);
        }
        if (dir == std::ios::cur)
            off -= held;
        setg(Buf.data(), Buf.data(), Buf.data());
    }
    const off_t at = ::lseek(Fd, off, whence);
    if (at < 0) {
        Fail();
        return failed;
    }
    return pos_type(at);
}

FileBuf::pos_type FileBuf::seekpos(pos_type pos, std::ios::openmode which)
{
    return seekoff(off_type(pos), std::ios::beg, which);
}

bool InFile::Open(const char* name)
{
    const int fd = OpenRegularFile(name, FileUse::Read);
    if (fd < 0) {
        setstate(std::ios::failbit);
        return false;
    }
    Buf.Attach(fd, std::ios::in);
    clear();
    return true;
}

bool OutFile::Open(const char* name, FileUse use)
{
    const int fd = OpenRegularFile(name, use);
    if (fd < 0) {
        setstate(std::ios::failbit);
        return false;
    }
    Buf.Attach(fd, std::ios::out);
    clear();
    return true;
}

bool OutFile::Close()
{
    const bool ok = Buf.Close();
    if (!ok)
        setstate(std::ios::badbit);
    return ok;
}

}  // namespace pl
