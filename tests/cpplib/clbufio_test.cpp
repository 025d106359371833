/*
 * Covers the two ways bytes leave and enter an image: as a value in a C++ stream with Save and
 * Load, and as a plain file with SaveBin and LoadBin. Value builds the stream form by hand, so
 * that Load can be fed short, oversized or refused values, while FillCounter and PipeBuf show its
 * order of steps and its behaviour without stream positions. The BinaryFile tests work in a
 * scratch folder, and several count its entries to catch leftover temporary files. Cases that
 * might hang, or that change limits or the user, run in a child process.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "buftest.h"
#include "clexpt.h"
#include "testsupport/scratchdir.h"
#include "vxbufint.h"

namespace fs = std::filesystem;

namespace {

std::string SavedValue(clByteImage& image)
{
    std::ostringstream out;
    image.Save(out);
    return out.str();
}

// The stored form for a linear address: four bytes of size, six zeros and four bytes of address,
// low byte first, so the header has 14 bytes and size 0x200 begins 00 02 00 00. size is not tied
// to the length of bytes, which lets tests announce more than follows.
std::string Value(std::uint32_t size, std::uint32_t first, const std::string& bytes)
{
    std::string v;
    for (int i = 0; i < 4; ++i)
        v += static_cast<char>(size >> (8 * i));
    v += std::string(6, '\0');
    for (int i = 0; i < 4; ++i)
        v += static_cast<char>(first >> (8 * i));
    return v + bytes;
}

TEST(BufferStream, ValueIsSizeAddressAndBytes)
{
    clByteImage image("value");
    ASSERT_EQ(image.SetParams(3, clAdrs(0x100u)), 1);
    const unsigned char bytes[] = {0x11, 0x22, 0x33};
    image.SetCode(clAdrs(0x100u), clAdrs(0x102u), bytes);
    // The length is given because the literal contains zeros, and the string would otherwise end
    // at the first one: 4 + 10 + 3 = 17.
    EXPECT_EQ(SavedValue(image), std::string("\x03\x00\x00\x00"
                                             "\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00"
                                             "\x11\x22\x33",
                                             17));
    clByteImage empty("empty");
    // An image without memory can be saved: size 0 and the address are a complete value. A page
    // address puts numbers into the bytes that are zero for a linear one.
    empty.SetStartAdrs(clAdrs(adrPage, 1, 2));
    EXPECT_EQ(SavedValue(empty), std::string("\x00\x00\x00\x00\x02\x00\x01\x00\x02\x00\x02\x00\x01\x00", 14));
}

TEST(BufferStream, RoundTripSetsTheDeviceRange)
{
    clVXHugeBufIntr source("source");
    Dimension(source, 0x200, 0);
    std::stringstream s;
    source.Save(s);
    // Load has to stop exactly behind the last stored byte, or the word read from the stream
    // afterwards would not be "next".
    s << "next record";
    clVXHugeBufIntr target("target");
    target.Load(s);
    EXPECT_EQ(Contents(target), Contents(source));
    EXPECT_EQ(target.GetCmdStopAdrs().GetLinear(), 0x1FFu);
    std::string rest;
    s >> rest;
    EXPECT_EQ(rest, "next");

    // target still holds 0x200 bytes. A value of size 0 frees them, takes over the address and
    // counts as a successful load.
    std::istringstream empty(Value(0, 0x1234, ""));
    target.Load(empty);
    EXPECT_EQ(target.GetSize(), 0u);
    EXPECT_EQ(target.GetStartAdrs().GetLinear(), 0x1234u);
    EXPECT_THROW(target.Fill(clAdrs(0x1234u), clAdrs(0x1234u), 0), clExcptType<clXConstructor>);
}

// Counts the fills that reach the buffer.
class FillCounter : public clVXHugeBufIntr {
public:
    using clVXHugeBufIntr::clVXHugeBufIntr;
    void Fill(const clAdrs& start, const clAdrs& stop, const unsigned char& value) override
    {
        // Counts calls, whether or not the base fill then succeeds.
        ++Fills;
        clVXHugeBufIntr::Fill(start, stop, value);
    }
    int Fills = 0;
};

TEST(BufferStream, AutoFillComesBeforeTheStoredBytes)
{
    FillCounter buf("fill");
    buf.SetAutoFill(0xFF, 1);
    std::istringstream in(Value(2, 0x10, "\x01\x02"));
    buf.Load(in);
    // One fill with 0xFF took place, yet the bytes end up as 1 and 2, so the fill came first. In
    // the other order it would wipe out what was loaded.
    EXPECT_EQ(buf.Fills, 1);
    EXPECT_EQ(Contents(buf), (std::vector<unsigned char>{1, 2}));
}

TEST(BufferStream, ValuesTheStreamCannotHoldEmptyTheBuffer)
{
    // The rows fail for different reasons: one byte short, a size far beyond the ten bytes
    // present, a size SetParams answers with 0, and a window from 0xFFFFFFF0 that would pass
    // 0xFFFFFFFF although its 0x20 bytes are all there.
    struct Case {
        const char* what;
        std::string value;
    } cases[] = {
        {"bytes end early", Value(3, 0x10, "\x01\x02")},
        {"size beyond the stream", Value(0x7FFFFFFF, 0x10, std::string(10, 'x'))},
        {"refused size", Value(0xFFFFFFFF, 0x10, std::string(20, 'x'))},
        {"window past the address space", Value(0x20, 0xFFFFFFF0, std::string(0x20, 'x'))},
    };
    for (const Case& c : cases) {
        FillCounter buf("victim");
        Dimension(buf, 4, 0x500);
        // Switched on after Dimension, whose SetParams would otherwise fill the buffer and raise
        // the count.
        buf.SetAutoFill(0xFF, 1);
        std::istringstream in(c.value);
        EXPECT_THROW(buf.Load(in), clExcptType<clXIO>) << c.what;
        // Nothing of the stream is taken for the old bytes, nothing is
        // allocated or filled for a size the stream does not back.
        EXPECT_EQ(buf.GetSize(), 0u) << c.what;
        EXPECT_EQ(buf.Fills, 0) << c.what;
        // The device range falls back to the first address at both ends, so no stop address of the
        // old window is left over.
        EXPECT_EQ(buf.GetCmdStartAdrs(), buf.GetStartAdrs()) << c.what;
        EXPECT_EQ(buf.GetCmdStopAdrs(), buf.GetStartAdrs()) << c.what;
        // Even the range just read back is refused while the buffer has no memory.
        EXPECT_THROW(buf.SetCmdAddresses(buf.GetStartAdrs(), buf.GetStartAdrs()), clExcptType<clXConstructor>);
    }
}

// A stream that cannot tell its position, as a pipe.
class PipeBuf : public std::streambuf {
public:
    // The get area is the whole string, and the base class reports the end once it is used up. Its
    // seek functions, not overridden here, answer with failure, and that makes the position
    // unknown.
    explicit PipeBuf(std::string data) : Data(std::move(data)) { setg(Data.data(), Data.data(), Data.data() + Data.size()); }

private:
    // The get area points into this string, so it must not change while a stream reads from it.
    std::string Data;
};

TEST(BufferStream, ShortValueOnAStreamWithoutPositions)
{
    // Three bytes are announced and two follow. Load cannot measure the rest of this stream
    // beforehand, so the shortage has to be noticed from the read itself.
    PipeBuf pipe(Value(3, 0x10, "\x01\x02"));
    std::istream in(&pipe);
    clVXHugeBufIntr buf("pipe");
    EXPECT_THROW(buf.Load(in), clExcptType<clXIO>);
    EXPECT_EQ(buf.GetSize(), 0u);
    // A size above the largest buffer is refused there too.
    FillCounter big("big");
    Dimension(big, 4, 0x500);
    big.SetAutoFill(0xFF, 1);
    // One byte above the limit. With no position to measure by, the size limit has to stop this
    // value before a fill.
    PipeBuf huge(Value(clByteImage::maxSize + 1, 0x10, std::string(16, 'x')));
    std::istream hugeIn(&huge);
    EXPECT_THROW(big.Load(hugeIn), clExcptType<clXIO>);
    EXPECT_EQ(big.GetSize(), 0u);
    EXPECT_EQ(big.Fills, 0);
    PipeBuf whole(Value(2, 0x10, "\x01\x02"));
    std::istream good(&whole);
    // The same buffer that failed above; a failed load leaves it empty but usable.
    buf.Load(good);
    EXPECT_EQ(Contents(buf), (std::vector<unsigned char>{1, 2}));
}

TEST(BufferStream, BrokenHeaderLeavesTheBufferAlone)
{
    clVXHugeBufIntr buf("header");
    Dimension(buf, 4, 0x500);
    // Nine bytes hold the size and half of the address. Load must have the whole header before it
    // touches the buffer; a failure behind the header empties it instead, as the tests above show.
    std::istringstream in(Value(3, 0x10, "").substr(0, 9));
    EXPECT_THROW(buf.Load(in), clExcptType<clXIO>);
    EXPECT_EQ(Contents(buf), (std::vector<unsigned char>{0, 1, 2, 3}));
    EXPECT_EQ(buf.GetStartAdrs().GetLinear(), 0x500u);
}

TEST(BufferStream, SaveFailures)
{
    clByteImage image("save");
    Dimension(image, 4, 0);
    // The folder does not exist, so opening fails and Save is handed a stream that is already in a
    // failed state.
    std::ofstream closed("/nonexistent-dir/x.vxf", std::ios::binary);
    EXPECT_THROW(image.Save(closed), clExcptType<clXIO>);
    std::ostringstream out;
    // This failure leaves Save as xalloc and not as the clXIO of a bad stream. It carries the
    // number of bytes asked for, here the image's 4.
    clHugeBufferTestAccess::Block(image).FailNextLock();
    try {
        image.Save(out);
        FAIL() << "no allocation failure";
    } catch (const xalloc& e) {
        EXPECT_STREQ(e.what(), "no memory avaliable");
        EXPECT_EQ(e.requested(), 4u);
    }
}

class BinaryFile : public ::testing::Test {
protected:
    std::string File(const char* name) const { return (Dir / name).string(); }
    static void Write(const std::string& path, const std::vector<unsigned char>& bytes)
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test reads it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    static std::vector<unsigned char> Read(const std::string& path)
    {
        // A file that cannot be opened reads as an empty vector.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Values wrap at 256: from base 0x40, index 0xBF holds 0xFF and index 0xC0 holds 0.
    static std::vector<unsigned char> Pattern(std::size_t n, unsigned char base)
    {
        std::vector<unsigned char> v(n);
        for (std::size_t i = 0; i < n; ++i)
            v[i] = static_cast<unsigned char>(base + i);
        return v;
    }

    // Must stay in front of Dir, since members are initialised in order of declaration and Dir is
    // taken from it. The test framework builds a new fixture for each test.
    const ScratchDir Scratch;
    const fs::path Dir = Scratch.Get();
};

TEST_F(BinaryFile, LoadTakesTheFileOffsetOfTheRange)
{
    const std::string path = File("data.bin");
    Write(path, Pattern(0x100, 0x40));
    clByteImage image("bin");
    ASSERT_EQ(image.SetParams(0x200, clAdrs(0u)), 1);
    image.Fill(clAdrs(0u), clAdrs(0x1FFu), 0xEE);
    // The range is twice as long as the file. That is no failure: 0x100 bytes are loaded and the
    // rest keep their 0xEE.
    EXPECT_EQ(image.LoadBin(path.c_str(), clAdrs(0u), clAdrs(0x1FFu)), 1);
    auto bytes = Contents(image);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 0x100), Pattern(0x100, 0x40));
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 0x100, bytes.end()), std::vector<unsigned char>(0x100, 0xEE));

    image.Fill(clAdrs(0u), clAdrs(0x1FFu), 0xEE);
    // The window starts at 0, so address 0x80 takes the byte at file offset 0x80, which is 0x40 +
    // 0x80 = 0xC0. The bytes on both sides of the range must keep 0xEE.
    EXPECT_EQ(image.LoadBin(path.c_str(), clAdrs(0x80u), clAdrs(0xFFu)), 1);
    bytes = Contents(image);
    EXPECT_EQ(bytes[0x7F], 0xEE);
    EXPECT_EQ(bytes[0x80], static_cast<unsigned char>(0x40 + 0x80));
    EXPECT_EQ(bytes[0xFF], static_cast<unsigned char>(0x40 + 0xFF));
    EXPECT_EQ(bytes[0x100], 0xEE);

    // A range that begins at or beyond the file's end loads nothing.
    const auto before = Contents(image);
    EXPECT_EQ(image.LoadBin(path.c_str(), clAdrs(0x100u), clAdrs(0x1FFu)), 1);
    EXPECT_EQ(image.LoadBin(path.c_str(), clAdrs(0x180u), clAdrs(0x1FFu)), 1);
    EXPECT_EQ(Contents(image), before);
}

TEST_F(BinaryFile, SaveWritesTheRangeFromOffsetZero)
{
    const std::string path = File("out.bin");
    clByteImage image("bin");
    Dimension(image, 0x100, 0);
    // The byte from 0x80 becomes the first of the file, which is 0x80 bytes long. Load picks its
    // offset from the range and save does not, so saving and loading one range is no round trip
    // unless it begins at the start.
    EXPECT_EQ(image.SaveBin(path.c_str(), clAdrs(0x80u), clAdrs(0xFFu)), 1);
    EXPECT_EQ(Read(path), Pattern(0x80, 0x80));
    // Loaded back over the same range, the file ends before its offset.
    image.Fill(clAdrs(0u), clAdrs(0xFFu), 0);
    // Offset 0x80 is just the end of the file, so nothing is loaded and the answer is still 1.
    EXPECT_EQ(image.LoadBin(path.c_str(), clAdrs(0x80u), clAdrs(0xFFu)), 1);
    EXPECT_EQ(Contents(image), std::vector<unsigned char>(0x100, 0));
    EXPECT_EQ(image.LoadBin(path.c_str(), clAdrs(0u), clAdrs(0x7Fu)), 1);
    auto bytes = Contents(image);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 0x80), Pattern(0x80, 0x80));
    EXPECT_EQ(fs::directory_iterator(Dir)->path().filename(), "out.bin") << "no temporary file is left";
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(BinaryFile, RangesAreCheckedBeforeTheFileIsTouched)
{
    const std::string path = File("keep.bin");
    Write(path, Pattern(4, 1));
    clByteImage image("bin");
    Dimension(image, 0x100, 0x100);
    // The window is 0x100 to 0x1FF, and its full range is accepted. This overwrites the file, so
    // the four bytes are written again before the refused calls.
    EXPECT_EQ(image.SaveBin(path.c_str(), clAdrs(0x100u), clAdrs(0x1FFu)), 1);
    EXPECT_EQ(image.LoadBin(path.c_str(), clAdrs(0x100u), clAdrs(0x1FFu)), 1);
    Write(path, Pattern(4, 1));
    EXPECT_THROW(static_cast<void>(image.SaveBin(path.c_str(), clAdrs(0x100u), clAdrs(0x200u))), clExcptType<clXRange>);
    EXPECT_THROW(static_cast<void>(image.SaveBin(path.c_str(), clAdrs(0xFFu), clAdrs(0x100u))), clExcptType<clXRange>);
    EXPECT_THROW(static_cast<void>(image.SaveBin(path.c_str(), clAdrs(0x110u), clAdrs(0x10Fu))), clExcptType<clXRange>);
    EXPECT_THROW(static_cast<void>(image.LoadBin(path.c_str(), clAdrs(0x100u), clAdrs(0x200u))), clExcptType<clXRange>);
    EXPECT_EQ(Read(path), Pattern(4, 1));
    // A missing file: the range is checked first, then the answer is 0.
    const std::string missing = File("missing.bin");
    // The file is missing and the range is reversed; the exception shows that the range is looked
    // at first.
    EXPECT_THROW(static_cast<void>(image.LoadBin(missing.c_str(), clAdrs(0x110u), clAdrs(0x10Fu))), clExcptType<clXRange>);
    EXPECT_EQ(image.LoadBin(missing.c_str(), clAdrs(0x100u), clAdrs(0x1FFu)), 0);
    EXPECT_EQ(image.LoadBin(nullptr, clAdrs(0x100u), clAdrs(0x1FFu)), 0);
    // An image without memory has an empty window.
    clByteImage empty("empty");
    // Here an image without memory answers clXRange, unlike the byte operations, which throw
    // clXConstructor. The file stays as it is.
    EXPECT_THROW(static_cast<void>(empty.SaveBin(path.c_str(), clAdrs(0u), clAdrs(0u))), clExcptType<clXRange>);
}

TEST_F(BinaryFile, LoadTakesOnlyRegularFiles)
{
    // A pipe without a writer would hold the open for good, a device would
    // never end: each answers as a file that cannot be read.
    const std::string fifo = File("pipe.bin");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    clByteImage image("bin");
    Dimension(image, 0x10, 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), Dir.string()}) {
        // In a child that the alarm ends should the load wait or never end.
        EXPECT_EXIT(
            {
                ::alarm(5);
                std::exit(image.LoadBin(path.c_str(), clAdrs(0u), clAdrs(0xFu)) == 0 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << path;
    }
}

// Saves 64 KB where no file may grow beyond 1 KB; 0 when the save said so.
int SaveOnFullDisk(clByteImage& image, const std::string& path)
{
    // Without this the signal sent at the size limit would end the process; ignored, it lets the
    // write fail with an error that SaveBin can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    // Lowering the hard limit too cannot be undone by an ordinary process, so this function must
    // run in a child.
    limit.rlim_cur = limit.rlim_max = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    return image.SaveBin(path.c_str(), clAdrs(0u), clAdrs(0xFFFFu)) == 0 ? 0 : 1;
}

TEST_F(BinaryFile, FailedSaveKeepsTheOldFile)
{
    const std::string path = File("old.bin");
    Write(path, Pattern(16, 9));
    clByteImage image("bin");
    Dimension(image, 0x10000, 0);
    EXPECT_EQ(image.SaveBin(File("no-such-dir/x.bin").c_str(), clAdrs(0u), clAdrs(0xFu)), 0);
    EXPECT_EQ(image.SaveBin(Dir.c_str(), clAdrs(0u), clAdrs(0xFu)), 0) << "a folder is no file";
    EXPECT_EQ(image.SaveBin(nullptr, clAdrs(0u), clAdrs(0xFu)), 0);
    // The disk fills up in the middle of the save, in a child process.
    EXPECT_EXIT(std::exit(SaveOnFullDisk(image, path)), ::testing::ExitedWithCode(0), "");
    // The save breaks off after at most 1 KB of 64, yet the old 16 bytes are intact, so the new
    // bytes must not go into the existing file before they are complete.
    EXPECT_EQ(Read(path), Pattern(16, 9));
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(BinaryFile, SaveThroughALinkReplacesTheLinkedFile)
{
    const std::string real = File("real.bin");
    const std::string link = File("link.bin");
    Write(real, Pattern(4, 0));
    fs::create_symlink(real, link);
    clByteImage image("bin");
    Dimension(image, 8, 0);
    // Access for the owner alone. The check at the end wants these same bits, so a save that puts
    // a new file in place has to carry them over.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(image.SaveBin(link.c_str(), clAdrs(0u), clAdrs(7u)), 1);
    // The link has to remain a link; putting the new file in its place would leave real.bin with
    // its old four bytes.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(real), Pattern(8, 0));
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(BinaryFile, SaveLeavesAWriteProtectedFileAlone)
{
    const std::string path = File("protected.bin");
    Write(path, Pattern(16, 9));
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    clByteImage image("bin");
    Dimension(image, 8, 0);
    if (::geteuid() != 0) {
        EXPECT_EQ(image.SaveBin(path.c_str(), clAdrs(0u), clAdrs(7u)), 0);
    } else {
        // Root may write any file: the save runs as an ordinary user, in a
        // folder that user may write.
        fs::permissions(Dir, fs::perms::all);
        // The folder is open to everyone now, so a refusal in the child comes from the mode of the
        // file itself and not from the folder.
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The group goes first, because after giving up root the process may no longer change
            // it. Code 2 cannot be mixed up with SaveBin's 0 or 1, and _exit keeps the child from
            // running the exit handlers it inherited from the test program.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            ::_exit(image.SaveBin(path.c_str(), clAdrs(0u), clAdrs(7u)));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Where the user cannot be changed nothing has been saved, so the test is skipped and not
        // failed.
        if (WEXITSTATUS(status) == 2)
            GTEST_SKIP() << "cannot run as an ordinary user here";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the save's answer";
    }
    // Being allowed to write in the folder would be enough to replace the file by renaming; the
    // old bytes show that its write protection is respected.
    EXPECT_EQ(Read(path), Pattern(16, 9));
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(BinaryFile, SaveRefusesAPipe)
{
    const std::string path = File("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // A reader is there, so anything written would arrive.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the open return at once without a writer. With this reader in place, a
    // writer's open would not wait either, so SaveBin cannot hang here.
    ASSERT_GE(reader, 0);
    clByteImage image("bin");
    Dimension(image, 8, 0);
    // Cleared, so that EINVAL below can come from SaveBin and not from an earlier call.
    errno = 0;
    EXPECT_EQ(image.SaveBin(path.c_str(), clAdrs(2u), clAdrs(5u)), 0);
    EXPECT_EQ(errno, EINVAL) << "no regular file";
    unsigned char got[8] = {};
    // 0 means end of file: no writer is left and no bytes are waiting. Bytes written before a
    // close would still be delivered here.
    EXPECT_EQ(::read(reader, got, sizeof got), 0);
    ::close(reader);
    // The pipe must not have been replaced by a regular file of the same name.
    EXPECT_TRUE(fs::is_fifo(path));
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

}  // namespace
