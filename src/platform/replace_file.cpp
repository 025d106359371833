#include "replace_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <random>
#include <vector>

#include "platform/regular_file.h"

namespace pl {

namespace {

// Links followed before a chain counts as a loop, as the kernel counts.
constexpr int kMaxLinks = 40;
// Names tried for the link of a finished file before giving up.
constexpr int kNameTries = 100;
// Bytes copied at once when a file is written in place.
constexpr std::size_t kCopyBlock = 64 * 1024;

std::string FolderOf(const std::string& path)
{
    const std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

// The file that a save to name writes: the end of its chain of links,
// which need not exist. false (errno set) when the chain cannot be read.
bool FollowLinks(const std::string& name, std::string& path)
{
    path = name;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(st.st_mode))
            return true;
        if (hops == kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        std::vector<char> text(static_cast<std::size_t>(st.st_size) + 256);
        const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
        if (n < 0)
            return false;
        const std::filesystem::path to(std::string(text.data(), static_cast<std::size_t>(n)));
        path = to.is_absolute() ? to.string() : (std::filesystem::path(path).parent_path() / to).string();
    }
}

// A hidden name beside the target, ending in suffix.
std::string HiddenName(const std::string& target, const char* suffix)
{
    const std::filesystem::path p(target);
    return (std::filesystem::path(FolderOf(target)) / ("." + p.filename().string() + "." + suffix)).string();
}

std::string RandomSuffix()
{
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::string suffix(6, 'x');
    for (char& c : suffix)
        c = kChars[random() % (sizeof kChars - 1)];
    return suffix;
}

bool ReadAt(int fd, char* into, std::size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t got = ::pread(fd, into, n, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        into += got;
        at += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAt(int fd, const char* bytes, std::size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t put = ::pwrite(fd, bytes, n, at);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        bytes += put;
        at += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

bool CopyAll(int from, int to, off_t size)
{
    std::vector<char> block(kCopyBlock);
    for (off_t at = 0; at < size;) {
        const auto n = static_cast<std::size_t>(std::min<off_t>(size - at, static_cast<off_t>(block.size())));
        if (!ReadAt(from, block.data(), n, at) || !WriteAt(to, block.data(), n, at))
            return false;
        at += static_cast<off_t>(n);
    }
    return true;
}

}  // namespace

ReplaceFile::~ReplaceFile() { Discard(); }

void ReplaceFile::Reset()
{
    Buf.Drop();
    if (!Temp.empty())
        ::unlink(Temp.c_str());
    Temp.clear();
    if (Place >= 0)
        ::close(Place);
    Place = -1;
    How = Way::None;
    Target.clear();
}

bool ReplaceFile::Refuse(int error)
{
    Reset();
    Fault = error;
    errno = error;
    return false;
}

bool ReplaceFile::Open(const std::string& name)
{
    Discard();
    Fault = 0;
    Out.clear();
    std::string target;
    if (name.empty())
        return Refuse(ENOENT);
    if (!FollowLinks(name, target))
        return Refuse(errno);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return Refuse(errno);
    // Nothing but a regular file is replaced: renaming over a device or a
    // FIFO would put a file in its place, and writing into one may never end.
    if (exists && S_ISDIR(st.st_mode))
        return Refuse(EISDIR);
    if (exists && !S_ISREG(st.st_mode))
        return Refuse(EINVAL);
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return Refuse(errno);
    Target = target;
    return OpenBeside(FolderOf(target), exists ? st.st_mode & 07777 : 0, exists);
}

bool ReplaceFile::OpenBeside(const std::string& dir, unsigned mode, bool exists)
{
    // The mode given here passes the user's file mask, as for any new file.
    int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        if (exists && ::fchmod(fd, mode) != 0) {
            const int error = errno;
            ::close(fd);
            return Refuse(error);
        }
        Buf.Attach(fd, std::ios::out);
        How = Way::Unnamed;
        return true;
    }
    // A folder the user may not write still holds files the user may: such
    // a file is written in place.
    const bool locked = errno == EACCES || errno == EPERM;
    if (locked)
        return exists ? OpenInPlace() : Refuse(errno);
    // EISDIR: a kernel without unnamed files.
    if (errno != EOPNOTSUPP && errno != EISDIR)
        return Refuse(errno);

    std::string pattern = HiddenName(Target, "XXXXXX");
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        if ((errno == EACCES || errno == EPERM) && exists)
            return OpenInPlace();
        return Refuse(errno);
    }
    Temp = pattern;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
        const int error = errno;
        ::close(fd);
        return Refuse(error);
    }
    Buf.Attach(fd, std::ios::out);
    How = Way::Named;
    return true;
}

bool ReplaceFile::OpenInPlace()
{
    Place = OpenRegularFile(Target.c_str(), FileUse::Update);
    if (Place < 0)
        return Refuse(errno);
    // The new bytes wait in memory until they are whole.
    const int fresh = ::memfd_create("vexa-save", MFD_CLOEXEC);
    if (fresh < 0)
        return Refuse(errno);
    Buf.Attach(fresh, std::ios::out);
    How = Way::InPlace;
    return true;
}

bool ReplaceFile::LinkAndRename()
{
    const std::string self = "/proc/self/fd/" + std::to_string(Buf.GetFd());
    for (int i = 0; i < kNameTries; ++i) {
        const std::string name = HiddenName(Target, RandomSuffix().c_str());
        int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        // Without /proc the descriptor itself is linked, where allowed.
        if (linked != 0 && errno == ENOENT)
            linked = ::linkat(Buf.GetFd(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (linked != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (std::rename(name.c_str(), Target.c_str()) == 0)
            return true;
        const int error = errno;
        ::unlink(name.c_str());
        errno = error;
        return false;
    }
    errno = EEXIST;
    return false;
}

bool ReplaceFile::WriteInPlace()
{
    const int fresh = Buf.GetFd();
    struct stat now {};
    struct stat old {};
    if (::fstat(fresh, &now) != 0 || ::fstat(Place, &old) != 0)
        return false;
    std::vector<char> kept;
    try {
        kept.resize(static_cast<std::size_t>(old.st_size));
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
    if (!ReadAt(Place, kept.data(), kept.size(), 0))
        return false;
    // Reserved first, so that a full disk refuses the save before a single
    // old byte is overwritten.
    if (now.st_size > 0) {
        const int refused = ::posix_fallocate(Place, 0, now.st_size);
        if (refused != 0) {
            struct stat after {};
            if (::fstat(Place, &after) == 0 && after.st_size != old.st_size)
                static_cast<void>(::ftruncate(Place, old.st_size));
            errno = refused;
            return false;
        }
    }
    if (CopyAll(fresh, Place, now.st_size) && ::ftruncate(Place, now.st_size) == 0 && ::fsync(Place) == 0)
        return true;
    // The old bytes go back where they were.
    const int error = errno;
    if (WriteAt(Place, kept.data(), kept.size(), 0) && ::ftruncate(Place, old.st_size) == 0)
        static_cast<void>(::fsync(Place));
    errno = error;
    return false;
}

bool ReplaceFile::Commit()
{
    if (!Buf.IsOpen()) {
        Fault = Fault != 0 ? Fault : EBADF;
        errno = Fault;
        return false;
    }
    Out.flush();
    bool ok = Out.good();
    if (!ok)
        errno = Buf.Error() != 0 ? Buf.Error() : EIO;
    switch (How) {
    case Way::Unnamed:
        // On the disk before it takes the target's place, so that a power
        // loss never leaves a file whose contents are still to come.
        ok = ok && ::fsync(Buf.GetFd()) == 0 && LinkAndRename();
        break;
    case Way::Named:
        ok = ok && ::fsync(Buf.GetFd()) == 0 && Buf.Close() && std::rename(Temp.c_str(), Target.c_str()) == 0;
        if (ok)
            Temp.clear();
        break;
    case Way::InPlace:
        ok = ok && WriteInPlace();
        break;
    case Way::None:
        break;
    }
    const int error = errno;
    Reset();
    if (!ok) {
        Fault = error != 0 ? error : EIO;
        errno = Fault;
    }
    return ok;
}

void ReplaceFile::Discard()
{
    const int saved = errno;
    Reset();
    Out.clear();
    errno = saved;
}

}  // namespace pl
