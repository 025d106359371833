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
#include "testsupport/faultsim.h"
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

    // Runs job in a child process, as an ordinary user when the tests run as
    // root (who may write anywhere); the job's answer, or -1 when no
    // ordinary user can be had.
    template <typename Job>
    int AsOrdinaryUser(uid_t owner, Job job)
    {
        const bool root = ::geteuid() == 0;
        if (root) {
            EXPECT_EQ(::chown(Dir.c_str(), 0, 0), 0);
        }
        const int answer = InChild([&] {
            if (root && (::setgid(owner) != 0 || ::setuid(owner) != 0))
                return 2;
            return job();
        });
        return answer == 2 ? -1 : answer;
    }
    // A file of n bytes that differ from their neighbours.
    static std::string Pattern(std::size_t n, char seed)
    {
        std::string text(n, '\0');
        for (std::size_t i = 0; i < n; ++i)
            text[i] = static_cast<char>(seed + i * 7);
        return text;
    }
    // A save of text to path: 0 when it was committed, else the system
    // error of the failure.
    static int Save(const std::string& path, const std::string& text)
    {
        pl::ReplaceFile out;
        if (!out.Open(path))
            return out.Error();
        out.Stream() << text;
        return out.Commit() ? 0 : out.Error();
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

// Logs and projects open as data files do: only regular files, at once.
TEST_F(Files, StreamsOpenOnlyRegularFilesWithoutWaiting)
{
    const std::string fifo = PathOf("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        int error;
    } cases[] = {{fifo, ENXIO}, {"/dev/null", EINVAL}, {Dir.string(), EISDIR}, {PathOf("no/such"), ENOENT}};
    for (const auto& c : cases) {
        pl::OutFile log;
        errno = 0;
        EXPECT_FALSE(log.Open(c.path.c_str(), pl::FileUse::Append)) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        EXPECT_FALSE(log) << c.path;
    }
    // With a reader at the other end the FIFO opens, and is refused as no file.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (pl::FileUse use : {pl::FileUse::Append, pl::FileUse::Empty}) {
        pl::OutFile log;
        EXPECT_FALSE(log.Open(fifo.c_str(), use));
        EXPECT_EQ(errno, EINVAL);
    }
    ::close(reader);
    // No writer: a blocking open for reading would wait here for good.
    pl::InFile in;
    EXPECT_FALSE(in.Open(fifo.c_str()));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(pl::FileFaultText(fifo, EINVAL), "not a regular file");
    EXPECT_EQ(pl::FileFaultText(Dir.string(), EISDIR), "Is a directory");
}

TEST_F(Files, StreamsAppendEmptyAndReadRegularFiles)
{
    const std::string path = PathOf("run.log");
    Write(path, "old");
    {
        pl::OutFile log;
        ASSERT_TRUE(log.Open(path.c_str(), pl::FileUse::Append));
        log << "+more";
        EXPECT_TRUE(log.Close());
    }
    EXPECT_EQ(Read(path), "old+more");
    {
        pl::OutFile log;
        ASSERT_TRUE(log.Open(path.c_str(), pl::FileUse::Empty));
        EXPECT_EQ(Read(path), "");
        log << Pattern(200000, 1);
        EXPECT_TRUE(log.Close());
    }
    pl::InFile in;
    ASSERT_TRUE(in.Open(path.c_str()));
    in.seekg(0, std::ios::end);
    EXPECT_EQ(in.tellg(), 200000);
    in.seekg(100000);
    std::string got(100000, '\0');
    in.read(got.data(), 100000);
    EXPECT_EQ(got, Pattern(200000, 1).substr(100000));
    EXPECT_EQ(in.get(), EOF);
}

// A save never writes into what is not a regular file: it is refused before
// a byte is written, and says why.
TEST_F(Files, SaveOntoAFolderAFifoOrADeviceIsRefused)
{
    const std::string fifo = PathOf("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader holds the pipe, so that anything written would arrive.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::filesystem::create_symlink("/dev/null", PathOf("null-link"));
    ASSERT_EQ(::mkdir(PathOf("folder").c_str(), 0755), 0);
    const struct {
        std::string path;
        int error;
    } cases[] = {{fifo, EINVAL}, {"/dev/null", EINVAL}, {PathOf("null-link"), EINVAL}, {PathOf("folder"), EISDIR}};
    for (const auto& c : cases) {
        pl::ReplaceFile out;
        errno = 0;
        EXPECT_FALSE(out.Open(c.path)) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        EXPECT_EQ(out.Error(), c.error) << c.path;
        EXPECT_FALSE(out.Commit());
    }
    char got = 0;
    EXPECT_EQ(::read(reader, &got, 1), 0) << "nothing reached the pipe";
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink(PathOf("null-link")));
    EXPECT_EQ(Entries(), 3);
}

// Through a link the file it names is written: replaced when it is there,
// created when the link dangles; the link stays a link.
TEST_F(Files, SaveThroughALinkWritesTheFileItNames)
{
    ASSERT_EQ(::mkdir(PathOf("sub").c_str(), 0755), 0);
    Write(PathOf("sub/live.bin"), "old");
    const struct {
        const char* link;
        const char* to;
        const char* file;
    } cases[] = {
        {"live", "sub/live.bin", "sub/live.bin"},
        {"dangling", "sub/new.bin", "sub/new.bin"},
        {"chain", "dangling", "sub/new.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_symlink(c.to, PathOf(c.link));
        EXPECT_EQ(Save(PathOf(c.link), std::string("via ") + c.link), 0);
        EXPECT_TRUE(fs::is_symlink(PathOf(c.link)));
        EXPECT_EQ(Read(PathOf(c.file)), std::string("via ") + c.link);
    }
    EXPECT_EQ(Entries(), 4);
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "sub"), fs::directory_iterator()), 2);
    fs::create_symlink("loop-b", PathOf("loop-a"));
    fs::create_symlink("loop-a", PathOf("loop-b"));
    EXPECT_EQ(Save(PathOf("loop-a"), "x"), ELOOP);
    EXPECT_EQ(pl::FileFaultText(PathOf("loop-a"), ELOOP), "Too many levels of symbolic links");
}

// A save killed while it writes leaves the old file and nothing else.
TEST_F(Files, AKilledSaveLeavesNothingBehind)
{
    const std::string path = PathOf("project.vxf");
    Write(path, "old");
    for (int round = 0; round < 3; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            pl::ReplaceFile out;
            if (!out.Open(path))
                ::_exit(1);
            out.Stream() << Pattern(1 << 20, 3);
            out.Stream().flush();
            const char done = 'w';
            static_cast<void>(::write(ready[1], &done, 1));
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char got = 0;
        ASSERT_EQ(::read(ready[0], &got, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
    }
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Entries(), 1);
}

// Where the file system refuses unnamed files, a named one beside the
// target takes its place; a failure removes it.
TEST_F(Files, WithoutUnnamedFilesANamedTemporaryFileIsUsed)
{
    const std::string path = PathOf("kept.bin");
    Write(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const int saved = InChild([&] {
        if (!RefuseUnnamedFiles(EOPNOTSUPP))
            return 100;
        if (Save(path, "new") != 0)
            return 101;
        const FileSizeLimit full(100);
        return Save(path, Pattern(4096, 5));
    });
    if (saved == 100) {
        GTEST_SKIP() << "system calls cannot be refused here";
    }
    EXPECT_EQ(saved, EFBIG);
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(Entries(), 1);
}

// A full disk: the save fails and says why; the old file is as it was,
// byte for byte, and nothing else is left.
TEST_F(Files, SaveOntoAFullDiskKeepsTheOldFile)
{
    const std::string path = PathOf("full.bin");
    const std::string old = Pattern(3000, 9);
    Write(path, old);
    const int saved = InChild([&] {
        const FileSizeLimit full(8192);
        return Save(path, Pattern(100000, 1));
    });
    EXPECT_EQ(saved, EFBIG);
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(Entries(), 1);
    const int created = InChild([&] {
        const FileSizeLimit full(8192);
        return Save(PathOf("new.bin"), Pattern(100000, 1));
    });
    EXPECT_EQ(created, EFBIG);
    EXPECT_EQ(Entries(), 1);
    EXPECT_EQ(pl::FileFaultText(path, EFBIG), "File too large");
}

// In a folder that takes no new file the file is written in place: a full
// disk refuses the new size before an old byte is touched, and a failure
// after that puts every old byte back.
TEST_F(Files, InPlaceSaveKeepsTheOldBytesOnEveryFailure)
{
    constexpr uid_t nobody = 65534;
    const std::string path = PathOf("in-place.bin");
    const std::string old = Pattern(20000, 4);
    const struct {
        const char* name;
        long call;  // a system call refused with error; 0: a file size limit
        std::size_t size;
        int error;
    } cases[] = {
        {"no room for the new bytes", 0, 100000, EFBIG},
        {"no room to reserve", SYS_fallocate, 100000, ENOSPC},
        {"sync fails, longer", SYS_fsync, 50000, EIO},
        {"sync fails, shorter", SYS_fsync, 30, EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(path, old);
        ASSERT_EQ(::chmod(path.c_str(), 0606), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path.c_str(), nobody, nobody), 0);
        }
        ASSERT_EQ(::chmod(Dir.c_str(), 0555), 0);
        const int saved = AsOrdinaryUser(nobody, [&] {
            if (c.call != 0 && !RefuseSyscall(c.call, c.error))
                return 100;
            const FileSizeLimit full(c.call == 0 ? 50000 : RLIM_INFINITY);
            return Save(path, Pattern(c.size, 2));
        });
        ASSERT_EQ(::chmod(Dir.c_str(), 0755), 0);
        if (saved == -1 || saved == 100) {
            GTEST_SKIP() << "cannot run as an ordinary user with refused calls here";
        }
        EXPECT_EQ(saved, c.error);
        EXPECT_EQ(Read(path), old);
        EXPECT_EQ(Entries(), 1);
    }
}

}  // namespace
