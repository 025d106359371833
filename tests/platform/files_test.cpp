// Reading data files and replacing saved files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file_reader.h"
#include "platform/replace_file.h"
#include "testsupport/scratchdir.h"

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return (Dir / name).string(); }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static mode_t Mode(const std::string& path)
    {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }
    std::ptrdiff_t Entries() const { return std::distance(fs::directory_iterator(Dir), fs::directory_iterator()); }

    // Runs job as an ordinary user when the tests run as root (who may write
    // anywhere); the job's answer, or -1 when no ordinary user can be had.
    template <typename Job>
    int AsOrdinaryUser(uid_t owner, Job job)
    {
        if (::geteuid() != 0)
            return job();
        EXPECT_EQ(::chown(Dir.c_str(), 0, 0), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(owner) != 0 || ::setuid(owner) != 0)
                ::_exit(2);
            ::_exit(job());
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2)
            return -1;
        return WEXITSTATUS(status);
    }

    const ScratchDir Scratch;
    const fs::path Dir = Scratch.Get();
};

TEST_F(Files, ReaderReadsARegularFileToItsEnd)
{
    const std::string path = PathOf("data.bin");
    Write(path, "0123456789");
    pl::FileReader in;
    ASSERT_TRUE(in.Open(path.c_str()));
    EXPECT_EQ(in.Size(), 10u);
    ASSERT_TRUE(in.Seek(6));
    char got[8] = {};
    EXPECT_EQ(in.Read(got, sizeof got), 4);
    EXPECT_EQ(std::string(got, 4), "6789");
    EXPECT_EQ(in.Read(got, sizeof got), 0);
}

TEST_F(Files, ReaderTakesOnlyRegularFilesAndSaysWhy)
{
    // A pipe without a writer: a blocking open would wait here for good.
    const std::string fifo = PathOf("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        int error;
    } cases[] = {{fifo, EINVAL}, {"/dev/zero", EINVAL}, {Dir.string(), EISDIR}, {PathOf("missing"), ENOENT}};
    for (const auto& c : cases) {
        pl::FileReader in;
        errno = 0;
        EXPECT_FALSE(in.Open(c.path.c_str())) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        EXPECT_FALSE(in.IsOpen());
    }
    pl::FileReader closed;
    char b = 0;
    EXPECT_EQ(closed.Read(&b, 1), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST_F(Files, ReaderKeepsTheErrorOfAFailedRead)
{
    // A regular file whose reads fail: the start of the process's memory is
    // never mapped.
    pl::FileReader in;
    ASSERT_TRUE(in.Open("/proc/self/mem"));
    char b = 0;
    errno = 0;
    EXPECT_EQ(in.Read(&b, 1), -1);
    EXPECT_EQ(errno, EIO);
    in.Close();
    EXPECT_EQ(errno, EIO);
}

TEST_F(Files, ReplacedFileKeepsItsPermissionBits)
{
    const std::string path = PathOf("kept.bin");
    Write(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0741), 0);
    pl::ReplaceFile out;
    ASSERT_TRUE(out.Open(path));
    out.Stream() << "new";
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Mode(path), 0741u);
    EXPECT_EQ(Entries(), 1);
}

TEST_F(Files, FolderThatRefusesTheTemporaryFileGetsTheFileWrittenInPlace)
{
    constexpr uid_t nobody = 65534;
    const std::string path = PathOf("in-place.bin");
    Write(path, "old contents");
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), nobody, nobody), 0);
    }
    // The folder lets the user in but takes no new file.
    ASSERT_EQ(::chmod(Dir.c_str(), 0555), 0);
    const int saved = AsOrdinaryUser(nobody, [&] {
        pl::ReplaceFile out;
        if (!out.Open(path))
            return 10;
        out.Stream() << "new";
        return out.Commit() ? 0 : 11;
    });
    ASSERT_EQ(::chmod(Dir.c_str(), 0755), 0);
    if (saved == -1) {
        GTEST_SKIP() << "cannot run as an ordinary user here";
    }
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Mode(path), 0604u);
    EXPECT_EQ(Entries(), 1);
}

TEST_F(Files, FolderThatRefusesTheTemporaryFileMakesNoNewFile)
{
    ASSERT_EQ(::chmod(Dir.c_str(), 0555), 0);
    const int saved = AsOrdinaryUser(65534, [&] {
        pl::ReplaceFile out;
        return out.Open(PathOf("new.bin")) ? 1 : 0;
    });
    ASSERT_EQ(::chmod(Dir.c_str(), 0755), 0);
    if (saved == -1) {
        GTEST_SKIP() << "cannot run as an ordinary user here";
    }
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(Entries(), 0);
}

}  // namespace
