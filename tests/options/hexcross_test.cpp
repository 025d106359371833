// Cross-checks with independent tools: files we write are read by srec_cat to
// the same bytes at the same addresses; files srec_cat and objcopy write are
// loaded by us to the same bytes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>
#include <sstream>

#include "hextransfer.h"

namespace {

using ByteVector = std::vector<std::uint8_t>;

bool HaveTool(const char* name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string Hex(std::uint32_t value)
{
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

ByteVector Random(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    ByteVector bytes(n);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

class HexCrossTest : public HexTransferTest {
protected:
    // Why a test cannot run without the tool; the skip itself must stand in
    // the test's body, since it ends only the function it is written in.
    static std::string Missing(const char* name)
    {
        return std::string(name) + " is not installed (scripts/install-deps installs it)";
    }

    // Runs the command; its messages go to a file shown on failure.
    void Run(const std::string& command)
    {
        const std::string log = PathOf("tool.log");
        const int status = std::system((command + " >" + Quoted(log) + " 2>&1").c_str());
        ASSERT_EQ(status, 0) << command << "\n" << Read(log);
    }

    std::string WriteBytes(const std::string& name, const ByteVector& bytes)
    {
        return Write(name, std::string(bytes.begin(), bytes.end()));
    }

    // Loads the file into a buffer at first, in the format the pages choose
    // for the file type, and answers the bytes of [first, first + size - 1].
    ByteVector LoadOurs(const std::string& path, int fileType, std::uint32_t first, std::uint32_t size)
    {
        clHugeBuffer<unsigned char> buffer("buffer");
        EXPECT_EQ(buffer.SetParams(size, clAdrs(first)), 1);
        buffer.Fill(clAdrs(first), clAdrs(first + size - 1), 0xCC);
        clHexLoader loader(nullptr, kOwner);
        EXPECT_EQ(loader.Open(path.c_str(), HexFormatFor(fileType, hexRead, clAdrs(first)), hexRead), 1);
        EXPECT_EQ(loader.Load(buffer, clAdrs(first), clAdrs(first + size - 1)), 1);
        EXPECT_EQ(loader.Close(), 1);
        ByteVector bytes(size);
        buffer.GetCode(clAdrs(first), clAdrs(first + size - 1), bytes.data());
        return bytes;
    }
};

struct WrittenCase {
    const char* Name;
    int SaveType;
    std::uint32_t First;
    std::uint32_t Size;
    const char* ToolFormat;
};

class OursReadByToolTest : public HexCrossTest, public ::testing::WithParamInterface<WrittenCase> {};

TEST_P(OursReadByToolTest, SrecCatReadsTheSameBytesAtTheSameAddresses)
{
    if (!HaveTool("srec_cat"))
        GTEST_SKIP() << Missing("srec_cat");
    const WrittenCase& c = GetParam();
    const ByteVector bytes = Random(c.Size, c.First);
    clHugeBuffer<unsigned char> buffer("buffer");
    ASSERT_EQ(buffer.SetParams(c.Size, clAdrs(c.First)), 1);
    buffer.SetCode(clAdrs(c.First), clAdrs(c.First + c.Size - 1), bytes.data());
    const std::string ours = PathOf("ours.hex");
    {
        clHexLoader loader(nullptr, kOwner);
        ASSERT_EQ(loader.Open(ours.c_str(), HexFormatFor(c.SaveType, hexWrite, clAdrs(c.First)), hexWrite), 1);
        ASSERT_EQ(loader.Save(buffer, clAdrs(c.First), clAdrs(c.First + c.Size - 1)), 1);
        ASSERT_EQ(loader.Close(), 1);
    }
    // Moved down by the first address: any byte placed elsewhere changes the
    // binary's length or content.
    const std::string out = PathOf("out.bin");
    Run("srec_cat " + Quoted(ours) + " " + c.ToolFormat + " -offset -" + Hex(c.First) + " -o " + Quoted(out) +
        " -binary");
    EXPECT_EQ(Read(out), std::string(bytes.begin(), bytes.end()));
}

INSTANTIATE_TEST_SUITE_P(Formats, OursReadByToolTest,
                         ::testing::Values(WrittenCase{"IntelPlain", 3, 0x0010, 0xFFF0, "-intel"},
                                           WrittenCase{"IntelExtended", 4, 0x1FFF8, 0x20410, "-intel"},
                                           WrittenCase{"Intel386", 5, 0x12FFF8, 0x20410, "-intel"},
                                           WrittenCase{"S1", 7, 0x0100, 0xFF00, "-motorola"},
                                           WrittenCase{"S2", 8, 0x12FFF8, 0x10410, "-motorola"},
                                           WrittenCase{"S3", 9, 0x12FFFFF8, 0x10410, "-motorola"}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct ToolCase {
    const char* Name;
    const char* Tool;
    // Writes {out} from {in} placed at {first}.
    std::string Command;
    int LoadType;
    std::uint32_t First;
    std::uint32_t Size;
    bool LowerCase;
};

class ToolReadByOursTest : public HexCrossTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ToolReadByOursTest, WeLoadTheSameBytes)
{
    const ToolCase& c = GetParam();
    if (!HaveTool(c.Tool))
        GTEST_SKIP() << Missing(c.Tool);
    const ByteVector bytes = Random(c.Size, c.Size);
    const std::string in = WriteBytes("in.bin", bytes);
    const std::string out = PathOf("tool.hex");
    std::string command = c.Command;
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"{in}", Quoted(in)}, {"{out}", Quoted(out)}, {"{first}", Hex(c.First)}}) {
        for (auto at = command.find(key); at != std::string::npos; at = command.find(key))
            command.replace(at, key.size(), value);
    }
    Run(command);
    if (c.LowerCase) {
        std::string text = Read(out);
        std::transform(text.begin(), text.end(), text.begin(), [](char ch) {
            return ch == 'S' ? ch : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        });
        Write("tool.hex", text);
    }
    EXPECT_EQ(LoadOurs(out, c.LoadType, c.First, c.Size), bytes);
    for (const ShownReport& report : Seen)
        ADD_FAILURE() << "report " << report.ErrNo << ": " << report.Text.value_or("");
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolReadByOursTest,
    ::testing::Values(
        ToolCase{"SrecCatIntel386", "srec_cat", "srec_cat {in} -binary -offset {first} -o {out} -intel", 2, 0x1FFF8,
                 0x20410, false},
        ToolCase{"SrecCatIntel386AboveOneMegabyte", "srec_cat",
                 "srec_cat {in} -binary -offset {first} -o {out} -intel -obs=16", 2, 0x12FFF8, 0x10410, true},
        ToolCase{"SrecCatIntelSegment", "srec_cat",
                 "srec_cat {in} -binary -offset {first} -o {out} -intel -address-length=3 -obs=32", 2, 0x1FFF8, 0x20410,
                 false},
        ToolCase{"SrecCatS1", "srec_cat",
                 "srec_cat {in} -binary -offset {first} -o {out} -motorola -address-length=2 "
                 "-execution-start-address=0",
                 6, 0x0100, 0xFF00, true},
        ToolCase{"SrecCatS2", "srec_cat",
                 "srec_cat {in} -binary -offset {first} -o {out} -motorola -address-length=3 -obs=32 "
                 "-execution-start-address=0",
                 6, 0x12FFF8, 0x10410, false},
        ToolCase{"SrecCatS3", "srec_cat",
                 "srec_cat {in} -binary -offset {first} -o {out} -motorola -address-length=4 "
                 "-execution-start-address=0",
                 6, 0x12FFFFF8, 0x10410, false},
        ToolCase{"ObjcopyIntel", "objcopy", "objcopy -I binary -O ihex --change-addresses {first} {in} {out}", 2,
                 0xFF00, 0x10300, false},
        ToolCase{"ObjcopyS2", "objcopy", "objcopy -I binary -O srec --change-addresses {first} {in} {out}", 6,
                 0x123400, 0x1000, false},
        ToolCase{"ObjcopyS3", "objcopy",
                 "objcopy -I binary -O srec --srec-forceS3 --change-addresses {first} {in} {out}", 6, 0x12FFFFF8,
                 0x10410, true},
        // Images of 4 MB: objcopy's Intel file has segment records below
        // 1 MB and linear ones above; srec_cat's S-records are S1 below
        // 64 KB and S2 above.
        ToolCase{"ObjcopyIntel4MB", "objcopy", "objcopy -I binary -O ihex {in} {out}", 2, 0, 0x400000, false},
        ToolCase{"SrecCatIntel4MB", "srec_cat", "srec_cat {in} -binary -o {out} -intel", 2, 0, 0x400000, false},
        ToolCase{"ObjcopyS4MB", "objcopy", "objcopy -I binary -O srec {in} {out}", 6, 0, 0x400000, false},
        ToolCase{"SrecCatS4MB", "srec_cat",
                 "srec_cat {in} -binary -o {out} -motorola -execution-start-address=0 -disable=data-count", 6, 0,
                 0x400000, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// One Intel record, its checksum computed.
std::string IntelRecord(std::uint16_t address, std::uint8_t type, const ByteVector& data)
{
    ByteVector record{static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                      static_cast<std::uint8_t>(address), type};
    record.insert(record.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (const std::uint8_t b : record)
        sum += b;
    record.push_back(static_cast<std::uint8_t>(-sum));
    std::string text = ":";
    for (const std::uint8_t b : record) {
        constexpr char digits[] = "0123456789ABCDEF";
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text + "\r\n";
}

TEST_F(HexCrossTest, RecordsRunningPastTheirSegmentLandWhereSrecCatPutsThem)
{
    if (!HaveTool("srec_cat"))
        GTEST_SKIP() << Missing("srec_cat");
    constexpr std::uint32_t first = 0;
    constexpr std::uint32_t size = 0x30000;
    const ByteVector data = Random(48, 3);
    const auto part = [&](std::size_t from, std::size_t n) {
        return ByteVector(data.begin() + static_cast<std::ptrdiff_t>(from),
                          data.begin() + static_cast<std::ptrdiff_t>(from + n));
    };
    const std::string files[] = {
        // Segment records, a record running past FFFF in each, a start
        // record between them.
        IntelRecord(0, 2, {0x10, 0x00}) + IntelRecord(0xFFF0, 0, part(0, 32)) + IntelRecord(0x0040, 0, part(32, 8)) +
            IntelRecord(0, 3, {0x10, 0x00, 0x00, 0x00}) + IntelRecord(0, 2, {0x20, 0x00}) +
            IntelRecord(0xFFFC, 0, part(40, 8)) + ":00000001FF",
        // No segment record: the start record alone makes the addresses
        // segment addresses.
        IntelRecord(0, 3, {0x00, 0x00, 0x12, 0x34}) + IntelRecord(0xFFF8, 0, part(0, 16)) + ":00000001FF",
    };
    for (const std::string& file : files) {
        const std::string in = Write("generated.hex", file);
        const std::string out = PathOf("tool.bin");
        Run("srec_cat " + Quoted(in) + " -intel -fill 0xCC " + Hex(first) + " " + Hex(first + size) + " -o " +
            Quoted(out) + " -binary");
        const std::string expected = Read(out);
        const ByteVector ours = LoadOurs(in, 2, first, size);
        EXPECT_EQ(std::string(ours.begin(), ours.end()), expected) << file;
    }
    for (const ShownReport& report : Seen)
        ADD_FAILURE() << "report " << report.ErrNo << ": " << report.Text.value_or("");
}

}  // namespace
