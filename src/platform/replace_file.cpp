#include "replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace pl {

namespace {

// Waits until the file's bytes are on the disk, so that a rename after it
// never puts a file in place whose contents a power loss could still take.
bool SyncToDisk(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;  // EINVAL: a device or pipe that cannot sync
    ::close(fd);
    return synced;
}

}  // namespace

ReplaceFile::~ReplaceFile() { Discard(); }

void ReplaceFile::OpenStream(const std::string& path) { File.open(path, std::ios::binary | std::ios::trunc); }

bool ReplaceFile::OpenInPlace(const std::string& target)
{
    OpenStream(target);
    if (!File.is_open())
        return false;
    Target = target;
    return true;
}

bool ReplaceFile::Open(const std::string& name)
{
    Discard();
    // Through a link, the file it names is replaced, as writing to it would.
    std::string target = name;
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(name, error))) {
        target = std::filesystem::weakly_canonical(name, error).string();
        if (error)
            return false;
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return false;
    if (exists && !S_ISREG(st.st_mode))
        return OpenInPlace(target);

    std::filesystem::path dir = std::filesystem::path(target).parent_path();
    if (dir.empty())
        dir = ".";
    std::string pattern = (dir / ("." + std::filesystem::path(target).filename().string() + ".XXXXXX")).string();
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0) {
        // A folder the user may not write still holds files the user may:
        // such a file is written in place.
        if (!exists || (errno != EACCES && errno != EPERM))
            return false;
        return OpenInPlace(target);
    }
    // The replacement keeps the target's permissions; a new file gets the
    // usual ones for the user's file mask.
    mode_t mode = st.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const bool modeSet = ::fchmod(fd, mode) == 0;
    ::close(fd);
    Temp.assign(tempName.data());
    if (modeSet)
        OpenStream(Temp);
    if (!File.is_open()) {
        std::remove(Temp.c_str());
        Temp.clear();
        return false;
    }
    Target = target;
    return true;
}

bool ReplaceFile::Commit()
{
    if (!File.is_open())
        return false;
    File.flush();
    bool ok = File.good();
    File.close();
    ok = ok && !File.fail();
    ok = ok && SyncToDisk(Temp.empty() ? Target : Temp);
    if (ok && !Temp.empty())
        ok = std::rename(Temp.c_str(), Target.c_str()) == 0;
    if (!ok && !Temp.empty())
        std::remove(Temp.c_str());
    Temp.clear();
    Target.clear();
    File.clear();
    return ok;
}

void ReplaceFile::Discard()
{
    if (File.is_open())
        File.close();
    File.clear();
    if (!Temp.empty())
        std::remove(Temp.c_str());
    Temp.clear();
    Target.clear();
}

}  // namespace pl
