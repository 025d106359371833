#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../cpplib/buftest.h"
#include "clexpt.h"
#include "opttest.h"
#include "srvvexa.h"
#include "testsupport/faultsim.h"
#include "testsupport/scratchdir.h"
#include "vexaopts.h"

namespace fs = std::filesystem;

namespace {

// The worked example: a text 0x81 of priority 65535 = "abc" and an unsigned
// short 0x82 of priority 0 = 1. Written out byte by byte, so that it does not
// share the record helper's mistakes.
const std::string kExample("\x0C" "KTR-Vexa.W32"
                           "\x81\x00" "\x04\x00\x00\x00" "abc\x00" "\x00\x00"
                           "\x82\x00" "\x02\x00\x00\x00" "\x01\x00" "\x00\x00",
                           35);

// A server that records its progress.
class TestServer : public TBscOptServer {
public:
    explicit TestServer(const char* name = "Vexa.W32") : TBscOptServer(name) {}
    void Progress(int percent, const char* text) override
    {
        Steps.push_back(percent);
        EXPECT_EQ(text, nullptr);
    }
    std::vector<int> Steps;
};

class ProjectFile : public ::testing::Test {
protected:
    // A server with one group holding the example's options (or some of them).
    void Build(TestServer& server, bool text = true, bool number = true)
    {
        auto* group = server.Add(std::make_unique<TBscOptGrp>(TResId{2u}));
        if (text)
            desc = group->Add(std::make_unique<TestOpt<std::string>>(0x81, 65535, "default"));
        if (number)
            chip = group->Add(std::make_unique<TestOpt<std::uint16_t>>(0x82, 0, 7));
    }

    std::string Path(const char* name) const { return (Scratch.Get() / name).string(); }
    std::string Put(const char* name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t FilesInScratch() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(Scratch.Get()), fs::directory_iterator()));
    }
    void ExpectDefaults() const
    {
        if (desc) {
            EXPECT_EQ(desc->GetValue(), "default");
        }
        if (chip) {
            EXPECT_EQ(chip->GetValue(), 7);
        }
    }

    const ScratchDir Scratch;
    TestOpt<std::string>* desc = nullptr;
    TestOpt<std::uint16_t>* chip = nullptr;
};

TEST_F(ProjectFile, WorkedExampleByteForByte)
{
    TestServer server;
    Build(server);
    desc->GetValue() = "abc";
    chip->GetValue() = 1;
    const std::string path = Path("example.vxf");
    ASSERT_EQ(server.Save(path.c_str()), 1);
    EXPECT_EQ(Get(path), kExample);
    EXPECT_EQ(Get(path).size(), 35u);

    TestServer fresh;
    Build(fresh);
    ASSERT_EQ(fresh.Load(path.c_str()), 1);
    EXPECT_EQ(desc->GetValue(), "abc");
    EXPECT_EQ(chip->GetValue(), 1);
    // Once before each record and once more at the end.
    EXPECT_EQ(fresh.Steps, (std::vector<int>{37, 71, 100}));
}

// Every prefix of the example, into a server that holds both ids and into
// one that holds neither (and so skips every record by its size).
TEST_F(ProjectFile, TruncationSweep)
{
    const std::size_t recordEnds[] = {13, 25, 35};
    for (bool holds : {true, false}) {
        for (std::size_t len = 0; len <= kExample.size(); ++len) {
            TestServer server;
            Build(server, holds, holds);
            const std::string path = Put("cut.vxf", kExample.substr(0, len));
            bool complete = false;
            for (std::size_t end : recordEnds)
                complete = complete || len == end || len == end + 1;  // one stray byte is no record
            const SCOPED_TRACE(::testing::Message() << "length " << len << (holds ? " held" : " skipped"));
            EXPECT_EQ(server.Load(path.c_str()), complete ? 1 : 0);
            if (!holds)
                continue;
            if (complete) {
                EXPECT_EQ(desc->GetValue(), len >= 25 ? "abc" : "default");
                EXPECT_EQ(chip->GetValue(), len >= 35 ? 1 : 7);
            } else {
                ExpectDefaults();
            }
            if (len == 13) {
                EXPECT_EQ(server.Steps, std::vector<int>{100});
            }
        }
    }
}

TEST_F(ProjectFile, HeaderChecks)
{
    struct Case {
        const char* what;
        std::string bytes;
        int kind;  // 0 answer 0, 1 clXDataFormat, 2 clXUnSuppFormat
    } cases[] = {
        {"empty file", "", 0},
        {"another server", "\x0C" "KTR-Vexa.W33" + Record(0x82, LE(1, 2)), 2},
        {"a longer name", "\x0D" "KTR-Vexa.W32x" + Record(0x82, LE(1, 2)), 2},
        {"other magic", "\x0C" "KTX-Vexa.W32" + Record(0x82, LE(1, 2)), 1},
        {"lower-case magic", "\x0C" "ktr-Vexa.W32", 1},
        {"short text", "\x02" "KT", 1},
        {"file ends in the header", "\x0C" "KTR-Vexa.W3", 0},
    };
    for (const Case& c : cases) {
        TestServer server;
        Build(server);
        const std::string path = Put("header.vxf", c.bytes);
        desc->GetValue() = "changed";
        if (c.kind == 0) {
            EXPECT_EQ(server.Load(path.c_str()), 0) << c.what;
        } else if (c.kind == 1) {
            EXPECT_THROW((void)server.Load(path.c_str()), clExcptType<clXDataFormat>) << c.what;
        } else {
            EXPECT_THROW((void)server.Load(path.c_str()), clExcptType<clXUnSuppFormat>) << c.what;
        }
        ExpectDefaults();
    }
    // Nothing but a regular file opens, and the open never waits: a FIFO
    // without a writer would hold a plain open for good.
    const std::string fifo = Path("pipe.vxf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {Path("missing.vxf"), fifo, std::string("/dev/zero"), Path("")}) {
        TestServer server;
        Build(server);
        desc->GetValue() = "changed";
        EXPECT_EQ(server.Load(path.c_str()), 0) << path;
        ExpectDefaults();
    }
}

TEST_F(ProjectFile, ServerNames)
{
    const std::string longest(clID<clVXSrvIDType>::maxName, 'n');
    TBscOptServer server(longest.c_str());
    const std::string path = Path("long.vxf");
    ASSERT_EQ(server.Save(path.c_str()), 1);
    EXPECT_EQ(Get(path), "\xFF" "KTR-" + longest);
    EXPECT_EQ(server.Load(path.c_str()), 1);
    EXPECT_THROW(TBscOptServer((longest + "n").c_str()), std::length_error);
    TBscOptServer unnamed(nullptr);
    ASSERT_EQ(unnamed.Save(path.c_str()), 1);
    EXPECT_EQ(Get(path), "\x04KTR-");
}

// Records stand in falling priority and, within one, in the order added.
TEST_F(ProjectFile, RecordOrder)
{
    TestServer server;
    auto* first = server.Add(std::make_unique<TBscOptGrp>(TResId{1u}));
    first->Add(std::make_unique<TestOpt<std::uint8_t>>(0x10, 0, 0xA0));
    first->Add(std::make_unique<TestOpt<std::uint8_t>>(0x11, 30, 0xA1));
    auto* second = server.Add(std::make_unique<TBscOptGrp>(TResId{"second"}));
    second->Add(std::make_unique<TestOpt<std::uint8_t>>(0x12, 65535, 0xA2));
    second->Add(std::make_unique<TestOpt<std::uint8_t>>(0x13, 30, 0xA3));
    second->Add(std::make_unique<TestOpt<std::uint8_t>>(0x14, 0, 0xA4));
    const std::string path = Path("order.vxf");
    ASSERT_EQ(server.Save(path.c_str()), 1);
    EXPECT_EQ(Get(path), kHeader + Record(0x12, "\xA2") + Record(0x11, "\xA1") + Record(0x13, "\xA3") +
                             Record(0x10, "\xA0") + Record(0x14, "\xA4"));

    // A switched-off group leaves its records out, and loading leaves its
    // options at their defaults.
    server.SwitchOff(clID<clVXGrpIDType>(TResId{"second"}));
    ASSERT_EQ(server.Save(path.c_str()), 1);
    EXPECT_EQ(Get(path), kHeader + Record(0x11, "\xA1") + Record(0x10, "\xA0"));
}

// Save runs its passes through the virtual SavePass, one for 65535 and one
// for each lower priority in use, from the highest down.
TEST_F(ProjectFile, SavePasses)
{
    class PassServer : public TestServer {
    public:
        void SavePass(std::ostream& stream, const clPriority& current, clPriority& next) override
        {
            Passes.push_back(current.Get());
            TestServer::SavePass(stream, current, next);
        }
        std::vector<std::uint16_t> Passes;
    };
    const struct {
        std::vector<std::uint16_t> priorities;
        std::vector<std::uint16_t> passes;
    } cases[] = {
        {{}, {65535}},
        {{0, 0}, {65535, 0}},
        {{0, 65535, 30}, {65535, 30, 0}},
        {{7, 65535}, {65535, 7}},
    };
    for (const auto& c : cases) {
        PassServer server;
        auto* group = server.Add(std::make_unique<TBscOptGrp>(TResId{1u}));
        for (std::uint16_t p : c.priorities)
            group->Add(std::make_unique<TestOpt<std::uint8_t>>(p + 1u, p));
        ASSERT_EQ(server.Save(Path("passes.vxf").c_str()), 1);
        EXPECT_EQ(server.Passes, c.passes) << c.priorities.size() << " options";
    }
}

TEST_F(ProjectFile, UnknownAndMalformedRecords)
{
    struct Case {
        const char* what;
        std::string body;
        int answer;
        const char* text;
        std::uint16_t number;
    } cases[] = {
        {"unknown id skipped by its size", Record(0x99, "12345") + Record(0x82, LE(3, 2)), 1, "default", 3},
        {"unknown id with an empty value", Record(0x99, "") + Record(0x81, std::string("x\0", 2)), 1, "x", 7},
        {"number with a wrong size keeps its default", Record(0x82, LE(5, 4)) + Record(0x81, std::string("y\0", 2)), 1,
         "y", 7},
        {"a second record of a wrong size leaves the default", Record(0x82, LE(5, 2)) + Record(0x82, LE(6, 4)), 1,
         "default", 7},
        {"a second text without its 0 byte leaves the default",
         Record(0x81, std::string("v\0", 2)) + Record(0x81, "w") + Record(0x82, LE(4, 2)), 1, "default", 4},
        {"text longer than its size", LE(0x81, 2) + LE(2, 4) + std::string("abc\0", 4) + LE(0, 2), 0, "default", 7},
        {"text shorter than its size", Record(0x81, std::string("ab\0c", 4)) + Record(0x82, LE(4, 2)), 1, "default", 4},
        {"text without its 0 byte", Record(0x81, "abc") + Record(0x82, LE(4, 2)), 1, "default", 4},
        {"size past the end of the file", LE(0x81, 2) + LE(0xFFFFFFF0, 4) + "abc", 0, "default", 7},
        {"unknown id past the end", Record(0x82, LE(2, 2)) + LE(0x99, 2) + LE(0xFFFFFFFF, 4) + "ab", 0, "default", 7},
        {"unknown id without its trailer", Record(0x82, LE(2, 2)) + LE(0x99, 2) + LE(1, 4) + "a", 0, "default", 7},
        {"record without its trailer", LE(0x82, 2) + LE(2, 4) + LE(9, 2) + "\0", 0, "default", 7},
    };
    for (const Case& c : cases) {
        TestServer server;
        Build(server);
        const std::string path = Put("records.vxf", kHeader + c.body);
        EXPECT_EQ(server.Load(path.c_str()), c.answer) << c.what;
        EXPECT_EQ(desc->GetValue(), c.text) << c.what;
        EXPECT_EQ(chip->GetValue(), c.number) << c.what;
    }
}

TEST_F(ProjectFile, OnlyTheFirstGroupHoldingAnIdReadsIt)
{
    TestServer server;
    Build(server);
    auto* twin = server.Add(std::make_unique<TBscOptGrp>(TResId{3u}))
                     ->Add(std::make_unique<TestOpt<std::uint16_t>>(0x82, 0, 8));
    const std::string path = Put("twins.vxf", kHeader + Record(0x82, LE(5, 2)) + Record(0x81, std::string("z\0", 2)));
    EXPECT_EQ(server.Load(path.c_str()), 1);
    EXPECT_EQ(chip->GetValue(), 5);
    EXPECT_EQ(twin->GetValue(), 8);
    EXPECT_EQ(desc->GetValue(), "z");

    // With the first group off, the next one that holds the id reads it.
    server.SwitchOff(clID<clVXGrpIDType>(TResId{2u}));
    EXPECT_EQ(server.Load(path.c_str()), 1);
    EXPECT_EQ(twin->GetValue(), 5);
}

// An option whose record fails to read with a given exception.
template <class X>
class FailingOpt : public TestOpt<std::uint16_t> {
public:
    using TestOpt::TestOpt;
    void ReadBody(std::istream&) override { vxThrow(X(), this, __FILE__, __LINE__); }
};

TEST_F(ProjectFile, OtherFailuresRestoreTheDefaultsAndPassOn)
{
    TestServer server;
    Build(server, true, false);
    server.Add(std::make_unique<TBscOptGrp>(TResId{3u}))
        ->Add(std::make_unique<FailingOpt<clXAbort>>(0x82, 0, 7));
    const std::string path = Put("fails.vxf", kExample);
    EXPECT_THROW((void)server.Load(path.c_str()), clExcptType<clXAbort>);
    EXPECT_EQ(desc->GetValue(), "default") << "the description read before the failure is undone";
}

TEST_F(ProjectFile, ABufferWithoutMemoryRaisesAllocationFailure)
{
    TestServer server;
    Build(server, true, false);
    auto* buffer = server.Add(std::make_unique<TBscOptGrp>(TResId{3u}))->Add(std::make_unique<THBuffOpt>(nullptr, 1));
    // Four bytes at linear 0x100: new memory for the buffer.
    const std::string value = LE(4, 4) + std::string(6, '\0') + LE(0x100, 4) + "\x01\x02\x03\x04";
    const std::string path = Put("buffer.vxf", kHeader + Record(0x81, std::string("d\0", 2)) + Record(0x801, value));

    clHugeBufferTestAccess::Block(buffer->GetValue()).FailNextAllocation();
    EXPECT_THROW((void)server.Load(path.c_str()), clExcptType<clXAlloc>);
    EXPECT_EQ(desc->GetValue(), "default");
    // With memory the same file loads.
    ASSERT_EQ(server.Load(path.c_str()), 1);
    EXPECT_EQ(buffer->GetValue().GetSize(), 4u);
    EXPECT_EQ(desc->GetValue(), "d");
}

TEST_F(ProjectFile, BufferRecordsTheFileCannotHold)
{
    struct Case {
        const char* what;
        std::string record;
        int answer;
    } cases[] = {
        {"size past the end", LE(0x801, 2) + LE(0xFFFFFFF0, 4) + LE(0xFFFFFFE2, 4) + std::string(10, '\0'), 0},
        {"value larger than its record",
         Record(0x801, LE(0x100000, 4) + std::string(10, '\0') + "\x01\x02") + Record(0x81, std::string("r\0", 2)), 1},
        {"record shorter than a buffer value", Record(0x801, "abc") + Record(0x81, std::string("r\0", 2)), 1},
    };
    for (const Case& c : cases) {
        TestServer server;
        Build(server, true, false);
        auto* buffer =
            server.Add(std::make_unique<TBscOptGrp>(TResId{3u}))->Add(std::make_unique<THBuffOpt>(nullptr, 1));
        const std::string path = Put("buffer.vxf", kHeader + c.record);
        EXPECT_EQ(server.Load(path.c_str()), c.answer) << c.what;
        EXPECT_EQ(buffer->GetValue().GetSize(), 1u) << c.what << ": the buffer is left alone";
        EXPECT_EQ(desc->GetValue(), c.answer ? "r" : "default") << c.what;
    }
}

// An option whose record write fails half-way, as on a full disk.
class BrokenWriter : public TestOpt<std::uint16_t> {
public:
    using TestOpt::TestOpt;
    void WriteRecord(std::ostream& stream) override
    {
        stream.write("\x82", 1);
        stream.setstate(std::ios::badbit);
        TestOpt::WriteRecord(stream);
    }
};

TEST_F(ProjectFile, AFailedSaveLeavesTheOldFile)
{
    const std::string path = Put("keep.vxf", kExample);
    TestServer server;
    Build(server, true, false);
    server.Add(std::make_unique<TBscOptGrp>(TResId{3u}))->Add(std::make_unique<BrokenWriter>(0x82, 0));
    EXPECT_EQ(server.Save(path.c_str()), 0);
    EXPECT_EQ(Get(path), kExample);
    EXPECT_EQ(FilesInScratch(), 1u) << "no temporary file is left";
    // A full disk: the save says why, the old file stays.
    {
        TestServer whole;
        Build(whole);
        const FileSizeLimit full(20);
        EXPECT_EQ(whole.Save(path.c_str()), 0);
        EXPECT_EQ(errno, EFBIG);
    }
    EXPECT_EQ(Get(path), kExample);
    // A FIFO is refused before anything is written.
    const std::string fifo = Path("pipe.vxf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(server.Save(fifo.c_str()), 0);
    EXPECT_EQ(errno, EINVAL);
    char got = 0;
    EXPECT_EQ(::read(reader, &got, 1), 0);
    ::close(reader);
    std::filesystem::remove(fifo);

    // A save that opens no file answers 0, even with nothing to write.
    TBscOptServer empty("Vexa.W32");
    EXPECT_EQ(empty.Save(Path("no-such-dir/x.vxf").c_str()), 0);
    EXPECT_EQ(empty.Save(nullptr), 0);
    EXPECT_EQ(empty.Save(""), 0);
    // A good save replaces the old file.
    ASSERT_EQ(empty.Save(path.c_str()), 1);
    EXPECT_EQ(Get(path), kHeader);
    EXPECT_EQ(FilesInScratch(), 1u);
}

}  // namespace
