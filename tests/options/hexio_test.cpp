/*
 * Drives the hex file loader end to end: bytes go from an in-memory buffer to a file in a
 * temporary folder and back, and the tests compare buffer contents, file text and the reports
 * shown on the way. Most tests go through the fixture's Load and Save, which make a new loader for
 * each call, so that only the buffer, the folder, the scripted answers and the list of seen
 * reports carry over from one transfer to the next. Expected answers are set in the script before
 * the transfer that needs them. A save counts as done only when both Save and Close answer 1,
 * because the old file stays in place until a successful Close. Some smaller tests use the block,
 * the stream wrapper and the format choice directly.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "clexpt.h"
#include "hextransfer.h"

namespace {

using ByteVector = std::vector<std::uint8_t>;

// A buffer over [first, first + size - 1] filled with 0xCC, so that bytes
// never stored stand out.
void Prepare(clHugeBuffer<unsigned char>& buffer, std::uint32_t first, std::uint32_t size)
{
    // A failed ASSERT leaves only this helper, not the calling test. The size must be at least 1,
    // since the last address is first + size - 1.
    ASSERT_EQ(buffer.SetParams(size, clAdrs(first)), 1);
    buffer.Fill(clAdrs(first), clAdrs(first + size - 1), 0xCC);
}

// Both ends are inclusive, so [0x100, 0x103] gives four bytes.
ByteVector Bytes(clHugeBuffer<unsigned char>& buffer, std::uint32_t first, std::uint32_t last)
{
    ByteVector bytes(last - first + 1);
    buffer.GetCode(clAdrs(first), clAdrs(last), bytes.data());
    return bytes;
}

// The fixed seed makes a run repeatable: the same n and seed give the same bytes, so a failure can
// be reproduced.
ByteVector Random(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    ByteVector bytes(n);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

// The checksum makes the sum of the record's bytes zero modulo 256: 02 + 01 + 02 + 00 + 03 + 04 is
// 0x0C, and 0x100 - 0x0C is F4.
const std::string kGood = ":020102000304F4\r\n";  // 03 04 at 0x102
// It has no line end, because the saved files end right after this record; the comparisons of
// whole file texts depend on that.
const std::string kEnd = ":00000001FF";
constexpr int kWarn = errWarning;
constexpr int kErr = errError;
constexpr int kIgnoreAbort = optIgnore | optAbort;
// Equals the fill of Prepare over four bytes, and so stands for "nothing was stored".
const ByteVector kUntouched{0xCC, 0xCC, 0xCC, 0xCC};

class HexLoaderTest : public HexTransferTest {
protected:
    // Loads the file in the format into [first, last] of the buffer: the
    // answer of Load, or -1 when the file did not open.
    int Load(const std::string& path, int format, clHugeBuffer<unsigned char>& buffer, std::uint32_t first,
             std::uint32_t last, clProgressInterface* gauge = nullptr)
    {
        // The loader lives for this call only, so no state of an earlier transfer can leak into
        // the next one.
        clHexLoader loader(gauge, kOwner);
        // Records are already read while the file opens, so -1 can also mean that a report about
        // the first record was answered with Abort, not just that the file is missing.
        if (!loader.Open(path.c_str(), format, hexRead))
            return -1;
        const int r = loader.Load(buffer, clAdrs(first), clAdrs(last));
        // Closing after reading has to succeed even when Load answered 0, which is why it is
        // checked here for all callers.
        EXPECT_EQ(loader.Close(), 1);
        return r;
    }

    // Saves [first, last] of the buffer in the format: the answers of Save
    // and Close, or -1 for both when the file did not open.
    std::pair<int, int> Save(const std::string& path, int format, clHugeBuffer<unsigned char>& buffer,
                             std::uint32_t first, std::uint32_t last, clProgressInterface* gauge = nullptr)
    {
        clHexLoader loader(gauge, kOwner);
        if (!loader.Open(path.c_str(), format, hexWrite))
            return {-1, -1};
        const int saved = loader.Save(buffer, clAdrs(first), clAdrs(last));
        // Save has to run before Close, hence the separate variable. The two answers are kept
        // apart because a save that went well can still fail when the file is closed.
        return {saved, loader.Close()};
    }

    // A buffer [first, last] holding the given bytes.
    void Fill(clHugeBuffer<unsigned char>& buffer, std::uint32_t first, const ByteVector& bytes)
    {
        // The vector must not be empty: the last address below is first + size - 1, which for no
        // bytes would lie before the first.
        ASSERT_EQ(buffer.SetParams(static_cast<std::uint32_t>(bytes.size()), clAdrs(first)), 1);
        buffer.SetCode(clAdrs(first), clAdrs(first + static_cast<std::uint32_t>(bytes.size()) - 1), bytes.data());
    }
};

// One saved and reloaded range. Ranges are picked for the boundaries they pass: 0xFFF8 with
// 0x20410 bytes ends at 0x30407 and so crosses 0x10000, 0x20000 and 0x30000.
struct RoundTrip {
    const char* Name;
    int SaveType;  // the pages' data-file type
    std::uint32_t First;
    std::uint32_t Size;
};

class HexRoundTripTest : public HexLoaderTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(HexRoundTripTest, SavedFileLoadsBackToTheSameBytes)
{
    const RoundTrip& c = GetParam();
    // Unsigned arithmetic keeps this right at the top of the address space: 0xFFFFF000 + 0x1000
    // wraps to 0, and minus 1 gives 0xFFFFFFFF.
    const std::uint32_t last = c.First + c.Size - 1;
    // The size doubles as the seed, so ranges of different length get different data.
    const ByteVector bytes = Random(c.Size, c.Size);
    clHugeBuffer<unsigned char> source("source");
    Fill(source, c.First, bytes);
    const std::string path = PathOf("image.hex");
    // The format is asked for once per direction, since the same type can give different ones:
    // type 7 saves as hexS1 but loads as hexMotorolaAuto.
    EXPECT_EQ(Save(path, HexFormatFor(c.SaveType, hexWrite, clAdrs(c.First)), source, c.First, last),
              std::make_pair(1, 1));

    clHugeBuffer<unsigned char> target("target");
    // The 0xCC fill makes a byte that the load missed differ from the source, except where the
    // source byte happens to be 0xCC too.
    Prepare(target, c.First, c.Size);
    EXPECT_EQ(Load(path, HexFormatFor(c.SaveType, hexRead, clAdrs(c.First)), target, c.First, last), 1);
    EXPECT_EQ(Bytes(target, c.First, last), bytes);
    EXPECT_TRUE(Seen.empty());
}

// The 64 KB crossings lie inside a block of 1024 bytes.
INSTANTIATE_TEST_SUITE_P(Formats, HexRoundTripTest,
                         ::testing::Values(RoundTrip{"IntelAny", 2, 0x1000, 0x3000},
                                           RoundTrip{"IntelPlain", 3, 0x0000, 0x10000},
                                           RoundTrip{"IntelExtendedCrossing", 4, 0xFFF8, 0x20410},
                                           RoundTrip{"Intel386Crossing", 5, 0x3FFF8, 0x20410},
                                           RoundTrip{"Intel386AboveOneMegabyte", 5, 0x12345678, 0x1000},
                                           RoundTrip{"S1", 7, 0x8000, 0x8000},
                                           RoundTrip{"S2", 8, 0x12FFF8, 0x10410},
                                           RoundTrip{"S3", 9, 0xFFFFF000, 0x1000}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HexLoaderTest, BytesBlocksAndSkipsFollowTheAddresses)
{
    // One object serves first for reading and then, after Close, for writing; the second Open must
    // not be disturbed by what the first file left behind.
    clHexIO io(kOwner, 256);
    // Bytes 1 to 4 lie at 0x10 to 0x13, and AA BB at 0x20 and 0x21. The gap between the records is
    // what the steps below probe.
    const std::string in = Write("in.hex", ":0400100001020304E2\r\n:02002000AABB79\r\n" + kEnd);
    ASSERT_EQ(io.Open(in.c_str(), hexIntelAuto, hexRead), 1);
    EXPECT_EQ(io.GetMode(), hexRead);
    unsigned char b = 0;
    EXPECT_EQ(io.ReadByte(b), 1);
    EXPECT_EQ(b, 1);
    // Address 0x10 is already consumed, so this drops the bytes 2 and 3 and leaves the 4 at 0x13
    // as the next one.
    EXPECT_EQ(io.SkipTo(clAdrs(0x13)), 1);
    // The queued bytes only: the rest of the first record.
    clHexBlk block(8);
    // The block has room for eight bytes but gets one: reading a block does not fetch the next
    // record to fill it.
    EXPECT_EQ(io.ReadBlock(block), 1);
    EXPECT_EQ(block.GetAdrs().GetLinear(), 0x13u);
    EXPECT_EQ(block.GetCount(), 1);
    EXPECT_EQ(block[0], 4);
    // 0x20 does not follow 0x13.
    EXPECT_EQ(io.GetAddress().GetLinear(), 0x20u);
    // Takes AA and BB, the whole second record. After it only the end record is left, so skipping
    // even one more byte has to fail.
    EXPECT_EQ(io.SkipContiguousBytes(2), 1);
    EXPECT_EQ(io.SkipBytes(1), 0);
    EXPECT_EQ(io.Close(), 1);

    const std::string out = PathOf("out.hex");
    ASSERT_EQ(io.Open(out.c_str(), hexIntel, hexWrite), 1);
    // With four bytes to a record, the seven bytes written below split into records of 4 and 3.
    io.SetRecordWidth(4);
    clHexBlk bytes(8);
    bytes.SetAdrs(clAdrs(0x100));
    for (std::uint8_t v : {9, 8, 7, 6, 5, 4})
        bytes.Add(v);
    // The block covers 0x100 to 0x105. The single byte written after it gets no address of its own
    // and continues at 0x106, in the same record as 5 and 4.
    EXPECT_EQ(io.WriteBlock(bytes, 0), 1);
    b = 3;
    EXPECT_EQ(io.WriteByte(b), 1);
    EXPECT_EQ(io.Close(), 1);
    EXPECT_EQ(Read(out), ":0401000009080706DD\r\n:03010400050403EC\r\n" + kEnd);
    // Zero is not kept as a width, since a record without data would make no progress; it selects
    // 16.
    io.SetRecordWidth(0);
    EXPECT_EQ(io.GetRecordWidth(), 16);
}

// A block runs on across records whose bytes follow the last ones, and ends
// where they do not: at another address, and at the top of the address
// space, which the byte at 0 does not follow.
TEST_F(HexLoaderTest, ContiguousBlocksRunAcrossRecordsThatFollow)
{
    clHexIO io(kOwner, 256);
    // The records hold 1 2 at 0xFFFFFFFE, 3 at 0, 4 5 at 1 and 6 at 0x10. Adding one to 0xFFFFFFFF
    // wraps to 0, which must still start a new block.
    const std::string in = Write("in.s3", "S307FFFFFFFE0102FA\r\nS3060000000003F6\r\nS307000000010405EE\r\n"
                                          "S3060000001006E3\r\nS70500000000FA");
    ASSERT_EQ(io.Open(in.c_str(), hexS3, hexRead), 1);
    const std::vector<std::pair<std::uint32_t, std::vector<int>>> expected = {
        {0xFFFFFFFEu, {1, 2}}, {0u, {3, 4, 5}}, {0x10u, {6}}};
    for (const auto& [address, bytes] : expected) {
        // Sixteen bytes are more than any run here needs, so a block ends because of the addresses
        // and not because it is full.
        clHexBlk block(16);
        ASSERT_EQ(io.ReadContiguousBlock(block, 0), 1);
        EXPECT_EQ(block.GetAdrs().GetLinear(), address);
        std::vector<int> got;
        for (std::uint16_t i = 0; i < block.GetCount(); ++i)
            got.push_back(block[i]);
        EXPECT_EQ(got, bytes) << "block at " << address;
    }
    // Then the end record: no more bytes.
    clHexBlk rest(16);
    // The end of the data is no failure: the answer stays 1, and only the empty block tells the
    // caller to stop.
    EXPECT_EQ(io.ReadContiguousBlock(rest, 0), 1);
    EXPECT_TRUE(rest.IsEmpty());
    EXPECT_EQ(io.Close(), 1);
}

TEST(HexBlock, AppendsOnlyWhatFollowsAndFits)
{
    // Capacity 4, holding one byte at 0x10, so that the next byte has to come from 0x11.
    clHexBlk block(4);
    block.SetAdrs(clAdrs(0x10));
    block.Add(1);
    clHexBlk next(4);
    next.SetAdrs(clAdrs(0x11));
    next.Add(2);
    next.Add(3);
    next.Add(4);
    clHexBlk gap(4);
    gap.SetAdrs(clAdrs(0x12));
    gap.Add(9);
    // The gap block starts at 0x12 and would leave 0x11 undefined, so it is refused although there
    // is room for it.
    EXPECT_EQ(block.Append(gap, 0), 0);
    // The count of 2 takes only the first two of next's three bytes, giving 1, 2, 3 at 0x10 to
    // 0x12.
    EXPECT_EQ(block.Append(next, 2), 1);
    EXPECT_EQ(block.GetCount(), 3);
    // The third byte of next would not fit behind the block's new end.
    EXPECT_EQ(block.Append(next, 0), 0);
    // A refused Append changes nothing; it does not add the part that would have fitted.
    EXPECT_EQ(block.GetCount(), 3);
    // Copying into a smaller block cuts the data to the target's capacity: the start address and
    // the first two of three bytes survive.
    clHexBlk small(2);
    small.Copy(block);
    EXPECT_EQ(small.GetAdrs().GetLinear(), 0x10u);
    EXPECT_EQ(small.GetCount(), 2);
    EXPECT_EQ(small[1], 2);
}

TEST(HexFormat, ByFileTypeAndDirection)
{
    // The two sides of the one-megabyte limit. Reading Intel files changes its format exactly
    // there, so both neighbours are tested.
    const clAdrs low(0xFFFFF);
    const clAdrs high(0x100000);
    for (int type = 2; type <= 5; ++type) {
        EXPECT_EQ(HexFormatFor(type, hexRead, low), hexIntelAuto) << type;
        EXPECT_EQ(HexFormatFor(type, hexRead, high), hexIntel386) << type;
    }
    for (int type = 6; type <= 9; ++type)
        EXPECT_EQ(HexFormatFor(type, hexRead, high), hexMotorolaAuto) << type;
    // Type 1 lies outside the Intel range of 2 to 5 and keeps the automatic format above one
    // megabyte as well.
    EXPECT_EQ(HexFormatFor(1, hexRead, high), hexIntelAuto);
    // Indexed by file type. The zeros at 0, 1 and 6 are types that have no format to save in,
    // although 1 and 6 can be read.
    const int saved[] = {0, 0, hexIntelAuto, hexIntel, hexIntelExt, hexIntel386, 0, hexS1, hexS2, hexS3};
    for (int type = 0; type <= 9; ++type)
        EXPECT_EQ(HexFormatFor(type, hexWrite, low), saved[type]) << type;
}

// One damaged file, the button pressed when it is reported, and what must follow. Exactly one
// report is expected per case.
struct ReportCase {
    const char* Name;
    int Format;
    std::string File;
    // The answer given to the report, as an ERR_RESULT value.
    int Button;
    int Number;  // the one report expected
    int Type;
    int Buttons;
    int Result;  // of Load; -1 when the file does not open
    ByteVector Stored;  // the bytes of [0x100, 0x103] after the transfer
};

class HexReportTest : public HexLoaderTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(HexReportTest, AsksOnceAndActsOnTheAnswer)
{
    const ReportCase& c = GetParam();
    // The answer has to be in place before Load, as the report can come up while the file is still
    // being opened.
    Script->Answer(static_cast<ERR_RESULT>(c.Button));
    clHugeBuffer<unsigned char> buffer("buffer");
    Prepare(buffer, 0x100, 4);
    // An Abort gives -1 when the bad record comes first, during the opening, and 0 when a good
    // record precedes it and the loading has begun.
    EXPECT_EQ(Load(Write("in.hex", c.File), c.Format, buffer, 0x100, 0x103), c.Result);
    // In the abort cases this also shows that bytes read before the report do not reach the
    // buffer.
    EXPECT_EQ(Bytes(buffer, 0x100, 0x103), c.Stored);
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].ErrNo, c.Number);
    EXPECT_EQ(Seen[0].ErrType, c.Type);
    EXPECT_EQ(Seen[0].ErrOpt, c.Buttons);
    EXPECT_EQ(Seen[0].Window, kOwner);
}


// Ignore keeps what was read up to the fault. In ":0201000001G2FA" the 01 is stored at 0x100,
// while G2 is no byte, so 0x101 keeps 0xCC. With a wrong checksum (FB where 02 + 01 + 00 + 00 + 01
// + 02 needs FA) both data bytes stay.
INSTANTIATE_TEST_SUITE_P(
    Records, HexReportTest,
    ::testing::Values(
        ReportCase{"NoStartIgnored", hexIntelAuto, "X2000\r\n" + kGood + kEnd, resIgnore, 101, kWarn, kIgnoreAbort, 1,
                   {0xCC, 0xCC, 3, 4}},
        ReportCase{"NoStartAborted", hexIntelAuto, kGood + "X2000\r\n" + kGood + kEnd, resAbort, 101, kWarn,
                   kIgnoreAbort, 0, kUntouched},
        ReportCase{"TypeIgnored", hexIntelAuto, ":020000060000F8\r\n" + kGood + kEnd, resIgnore, 102, kWarn,
                   kIgnoreAbort, 1, {0xCC, 0xCC, 3, 4}},
        ReportCase{"WidthIgnored", hexIntel, ":020000021000EC\r\n" + kGood + kEnd, resIgnore, 103, kWarn,
                   kIgnoreAbort, 1, {0xCC, 0xCC, 3, 4}},
        // However long a stretch that is no record, it costs one report.
        ReportCase{"GarbageIgnoredOnce", hexIntelAuto, std::string(100000, 'x') + "\r\n" + kGood + kEnd, resIgnore,
                   101, kWarn, kIgnoreAbort, 1, {0xCC, 0xCC, 3, 4}},
        ReportCase{"ZerosIgnoredOnce", hexMotorolaAuto, std::string(1 << 20, '\0') + "S107010001020304ED\r\nS9030000FC",
                   resIgnore, 101, kWarn, kIgnoreAbort, 1, {1, 2, 3, 4}},
        ReportCase{"ChecksumIgnoredKeepsTheRecord", hexIntelAuto, ":020100000102FB\r\n" + kGood + kEnd, resIgnore,
                   104, kWarn, kIgnoreAbort, 1, {1, 2, 3, 4}},
        ReportCase{"ChecksumAborted", hexIntelAuto, ":020100000102FB\r\n" + kGood + kEnd, resAbort, 104, kWarn,
                   kIgnoreAbort, -1, kUntouched},
        ReportCase{"InvalidInsideIgnored", hexIntelAuto, ":0201000001G2FA\r\n" + kGood + kEnd, resIgnore, 105, kErr,
                   kIgnoreAbort, 1, {1, 0xCC, 3, 4}},
        ReportCase{"InvalidInsideAborted", hexIntelAuto, kGood + ":0201000001G2FA\r\n" + kEnd, resAbort, 105, kErr,
                   kIgnoreAbort, 0, kUntouched},
        // The last byte taken before a stop belongs to the data.
        ReportCase{"InvalidAtEndIgnored", hexIntelAuto, kGood + ":02010000", resIgnore, 105, kErr, kIgnoreAbort, 1,
                   {0xCC, 0xCC, 3, 4}},
        ReportCase{"InvalidAtEndAborted", hexIntelAuto, kGood + ":02010000", resAbort, 105, kErr, kIgnoreAbort, 0,
                   kUntouched},
        ReportCase{"NoEndRecordIgnored", hexIntelAuto, ":0401000001020304F1\r\n", resIgnore, 106, kErr, kIgnoreAbort,
                   1, {1, 2, 3, 4}},
        ReportCase{"NoEndRecordAborted", hexIntelAuto, ":0401000001020304F1\r\n", resAbort, 106, kErr, kIgnoreAbort,
                   0, kUntouched},
        ReportCase{"MotorolaNoEndRecordIgnored", hexMotorolaAuto, "S107010001020304ED\r\n", resIgnore, 106, kErr,
                   kIgnoreAbort, 1, {1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A file with no sound record before its second bad one is no hex file:
// the reading ends there, at most two reports in all, and says so. A hex
// file with a few damaged records still has each of them reported.
TEST_F(HexLoaderTest, AFileThatIsNoHexFileEndsAtItsSecondBadRecord)
{
    // Random bytes contain characters that look like record starts, so the reader meets false
    // records and not just one long stretch without any.
    ByteVector random = Random(0x10000, 11);
    const std::string binary(random.begin(), random.end());
    // The same record as kGood with the checksum one too high. Its data would be stored if the
    // file were accepted, so an untouched 0x102 proves that the file was dropped.
    const std::string badSum = ":020102000304F5\r\n";
    // The list of reports shows the difference: two bad records at the start give only {104}, as
    // the second ends the reading silently, whereas after a sound record each bad one is reported,
    // {101, 104, 104}. An Abort ends the reading by the user's choice and leaves notHex false.
    const struct {
        const char* name;
        int format;
        std::string text;
        ERR_RESULT first;  // the answer to the first report
        std::vector<int> reports;
        bool notHex;
        int answer;
    } cases[] = {
        {"binary as Intel", hexIntelAuto, binary, resIgnore, {101}, true, 0},
        {"binary as Motorola", hexMotorolaAuto, binary, resIgnore, {101}, true, 0},
        {"binary, aborted", hexIntelAuto, binary, resAbort, {101}, false, 0},
        {"two bad records first", hexIntelAuto, badSum + badSum + kGood + kEnd, resIgnore, {104}, true, 0},
        {"damaged records after a sound one", hexIntelAuto, kGood + "X\r\n" + badSum + badSum + kGood + kEnd, resIgnore,
         {101, 104, 104}, false, 1},
        {"a sound one between", hexIntelAuto, badSum + kGood + badSum + kEnd, resIgnore, {104, 104}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one script and one list of reports, so both are reset here; otherwise
        // reports of the previous case would be counted.
        Script->ClearShown();
        Script->Answer(c.first);
        clHugeBuffer<unsigned char> buffer("buffer");
        Prepare(buffer, 0, 0x10000);
        const std::string path = Write("data.hex", c.text);
        // Made here and not through the fixture's Load, because the loader has to be asked about
        // the outcome after the transfer.
        clHexLoader loader(nullptr, kOwner);
        // The first records are read as the file opens: the end may come
        // there already.
        const int opened = loader.Open(path.c_str(), c.format, hexRead);
        // Separates the two reasons for a failed Open: zero means that the system opened the file
        // and its content ended the reading.
        EXPECT_EQ(loader.GetOpenError(), 0) << "the file itself opened";
        // An Open that did not succeed counts as the answer 0, so a case need not know whether the
        // end came during opening or loading.
        EXPECT_EQ(opened == 1 ? loader.Load(buffer, clAdrs(0u), clAdrs(0xFFFFu)) : 0, c.answer);
        EXPECT_EQ(loader.IsNotHex(), c.notHex);
        // Bytes count as stored exactly in the cases that load with answer 1.
        EXPECT_EQ(loader.GetStoredCount() > 0, c.answer == 1);
        EXPECT_EQ(Bytes(buffer, 0x102, 0x103), c.answer == 1 ? (ByteVector{3, 4}) : (ByteVector{0xCC, 0xCC}));
        // Close is valid and succeeds even if Open ended early.
        EXPECT_EQ(loader.Close(), 1);
        std::vector<int> shown;
        for (const ShownReport& r : Seen)
            shown.push_back(r.ErrNo);
        EXPECT_EQ(shown, c.reports);
    }
}

TEST_F(HexLoaderTest, ReportTextNamesTheFileWithoutItsFolder)
{
    clHugeBuffer<unsigned char> buffer("buffer");
    Prepare(buffer, 0, 16);
    // Long enough to show that the name reaches the report uncut, yet with its ending still within
    // the usual limit of 255 bytes for a file name.
    const std::string name(200, 'n');
    Load(Write(name + ".hex", "X\r\n" + kEnd), hexIntelAuto, buffer, 0, 15);
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].Text, "WARNING:  File " + name + ".hex is not in expected HEX format.");
}

TEST_F(HexLoaderTest, ReadFailureOffersRetryAndEndsTheReading)
{
    clHugeBuffer<unsigned char> buffer("buffer");
    Prepare(buffer, 0, 16);
    // Every read of the start of the process's memory fails; Retry cannot
    // mend that, so the next transfer ends the reading.
    Script->Answer(resRetry);
    // Retry lets the opening go on, so the failure shows up as 0 from Load; the Abort below stops
    // it during the opening, which gives -1.
    EXPECT_EQ(Load("/proc/self/mem", hexIntelAuto, buffer, 0, 15), 0);
    Script->Answer(resAbort);
    EXPECT_EQ(Load("/proc/self/mem", hexIntelAuto, buffer, 0, 15), -1);
    // One report for each of the two loads: the repeated failure after Retry is not reported
    // again.
    ASSERT_EQ(Seen.size(), 2u);
    for (const ShownReport& report : Seen) {
        EXPECT_EQ(report.ErrNo, 107);
        EXPECT_EQ(report.ErrType, errError);
        EXPECT_EQ(report.ErrOpt, optRetry | optAbort);
        EXPECT_EQ(report.Text, "ERROR: Disk Input/Output error.");
    }
}

TEST_F(HexLoaderTest, EveryTruncationLoadsOnlyBytesOfTheFile)
{
    const ByteVector bytes = Random(64, 1);
    clHugeBuffer<unsigned char> source("source");
    Fill(source, 0x20, bytes);
    const std::string full = PathOf("full.hex");
    // Sixteen bytes to a record make four data records of 45 characters and an end record of 11,
    // 191 in all.
    ASSERT_EQ(Save(full, hexIntel, source, 0x20, 0x5F), std::make_pair(1, 1));
    const std::string text = Read(full);
    // Starts with the empty file, which must also load with answer 1 and a report.
    for (std::size_t n = 0; n < text.size(); ++n) {
        clHugeBuffer<unsigned char> target("target");
        Prepare(target, 0x20, 64);
        Script->ClearShown();
        const int r = Load(Write("cut.hex", text.substr(0, n)), hexIntelAuto, target, 0x20, 0x5F);
        // Ignore, for every report, ends each of them normally.
        EXPECT_EQ(r, 1) << n;
        const ByteVector got = Bytes(target, 0x20, 0x5F);
        // A byte may be missing but not wrong: it either keeps the fill or equals the saved one,
        // so half a byte at the cut must not be stored.
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_TRUE(got[i] == 0xCC || got[i] == bytes[i]) << "cut at " << n << ", byte " << i;
        }
        // Only a cut inside the end record, after its type, goes unreported.
        if (n < text.size() - 2) {
            // For the 191 characters this covers cuts up to 188. At 189 and 190 the end record's
            // type is complete and only checksum digits are lacking.
            EXPECT_FALSE(Seen.empty()) << n;
        }
    }
}

TEST_F(HexLoaderTest, LoadKeepsOnlyTheCommandRange)
{
    clHugeBuffer<unsigned char> buffer("buffer");
    // The buffer spans 0x0F00 to 0x30FF, wider than the loaded range on both sides, so stray bytes
    // would land in it and be seen.
    Prepare(buffer, 0x0F00, 0x2200);
    const ByteVector low = Random(0x200, 2);
    clHugeBuffer<unsigned char> source("source");
    Fill(source, 0x0F00, low);
    const std::string part = PathOf("part.hex");
    ASSERT_EQ(Save(part, hexIntel, source, 0x0F00, 0x10FF), std::make_pair(1, 1));
    // A record far outside the range follows the data.
    std::string text = Read(part);
    // Placed before the end record, because reading stops there. Address 0x3000 lies inside the
    // buffer but outside the range, so a check against the buffer alone would let it through.
    text.insert(text.rfind(kEnd), ":01300000557A\r\n");
    EXPECT_EQ(Load(Write("in.hex", text), hexIntelAuto, buffer, 0x1000, 0x1FFF), 1);
    EXPECT_EQ(Bytes(buffer, 0x0F00, 0x0FFF), ByteVector(0x100, 0xCC));
    // The data starts at 0x0F00, so the byte for 0x1000 is at index 0x100.
    EXPECT_EQ(Bytes(buffer, 0x1000, 0x10FF), ByteVector(low.begin() + 0x100, low.end()));
    EXPECT_EQ(Bytes(buffer, 0x1100, 0x30FF), ByteVector(0x2000, 0xCC));
}

TEST_F(HexLoaderTest, LoadAboveOneMegabytePlacesIntelRecordsInTheFirstPage)
{
    clHugeBuffer<unsigned char> buffer("buffer");
    // The range begins at one megabyte, beyond what a record's own 16-bit address can name.
    Prepare(buffer, 0x100000, 0x200);
    // A plain Intel record at 0x0100 keeps its own offset in the page.
    EXPECT_EQ(Load(Write("plain.hex", ":020100000102FA\r\n:02010200030AEE\r\n" + kEnd),
                   HexFormatFor(2, hexRead, clAdrs(0x100000)), buffer, 0x100000, 0x1001FF),
              1);
    // Address 0x0100 plus the start of the range gives 0x100100, and the second record follows at
    // 0x100102.
    EXPECT_EQ(Bytes(buffer, 0x100100, 0x100103), (ByteVector{1, 2, 3, 0x0A}));
    EXPECT_EQ(Bytes(buffer, 0x100000, 0x100001), (ByteVector{0xCC, 0xCC}));
    // S-records carry their whole address and stay where they are.
    EXPECT_EQ(Load(Write("s2.s2", "S206100180ABCDF0\r\nS804000000FB"), HexFormatFor(8, hexRead, clAdrs(0x100000)),
                   buffer, 0x100000, 0x1001FF),
              1);
    EXPECT_EQ(Bytes(buffer, 0x100180, 0x100181), (ByteVector{0xAB, 0xCD}));
    // Under a segment whose base is no multiple of 0x1000 the first record
    // too keeps its own offset, like the records after it.
    EXPECT_EQ(Load(Write("segment.hex", ":020000021234B6\r\n:01001000AB44\r\n:01002000CD12\r\n" + kEnd), hexIntelExt,
                   buffer, 0x100000, 0x1001FF),
              1);
    // Segment 0x1234 means a base of 0x12340 and thus an address of 0x12350 for the first record.
    // What counts here is its offset 0x10, which lands at 0x100010.
    EXPECT_EQ(Bytes(buffer, 0x100010, 0x100010), ByteVector{0xAB});
    EXPECT_EQ(Bytes(buffer, 0x100020, 0x100020), ByteVector{0xCD});
    EXPECT_TRUE(Seen.empty());
}

TEST_F(HexLoaderTest, SaveClampsToTheBufferAndSplitsIntoBlocks)
{
    clHugeBuffer<unsigned char> buffer("buffer");
    // 0x401 is one byte more than a block of 1024, which leaves a single byte for the last block.
    Fill(buffer, 0, Random(0x401, 3));
    const std::string path = PathOf("out.hex");
    EXPECT_EQ(Save(path, hexIntel, buffer, 0, 0x400), std::make_pair(1, 1));
    const std::string text = Read(path);
    EXPECT_EQ(text.substr(0, 9), ":10000000");
    // The 1025th byte is a block and a record of its own.
    const auto lastRecord = text.rfind(":01040000");
    // Must stop the test: npos + 13 would wrap to 12, and the comparison below would look at the
    // wrong place.
    ASSERT_NE(lastRecord, std::string::npos);
    // Thirteen characters are the whole record: nine of head, two of data and two of checksum.
    // Only the line end and the end record may follow.
    EXPECT_EQ(text.substr(lastRecord + 13), "\r\n" + kEnd);

    clHugeBuffer<unsigned char> upper("upper");
    Fill(upper, 0x200, Random(0x100, 4));
    // The range starts 0x100 below the buffer. The save still succeeds and the file begins at
    // 0x200, the first address that the buffer holds.
    EXPECT_EQ(Save(path, hexIntel, upper, 0x100, 0x2FF), std::make_pair(1, 1));
    const std::string clamped = Read(path);
    EXPECT_EQ(clamped.substr(0, 9), ":10020000");
    EXPECT_NE(clamped.find(":1002F000"), std::string::npos);
    EXPECT_EQ(clamped.find(":10030000"), std::string::npos);
}

// A window is an aligned stretch, not a length: in the plain format the two bytes 0xFFFF and
// 0x10000 are refused, while the 65536 bytes from 0x10000 to 0x1FFFF are accepted.
struct WideCase {
    const char* Name;
    int Format;
    std::uint32_t First;
    std::uint32_t Last;
    bool Refused;
};

class HexRangeTest : public HexLoaderTest, public ::testing::WithParamInterface<WideCase> {};

TEST_P(HexRangeTest, RangeWiderThanTheFormatsWindowIsRefused)
{
    const WideCase& c = GetParam();
    clHugeBuffer<unsigned char> buffer("buffer");
    Fill(buffer, c.First, ByteVector(c.Last - c.First + 1, 0x5A));
    // The old content shows whether a refused save left the existing file alone.
    const std::string path = Write("kept.hex", "old");
    const auto result = Save(path, c.Format, buffer, c.First, c.Last);
    if (c.Refused) {
        // Both are 0 and not -1: the file did open, Save refused the range, and Close then has
        // nothing to put in place.
        EXPECT_EQ(result, std::make_pair(0, 0));
        EXPECT_EQ(Read(path), "old");
        ASSERT_EQ(Seen.size(), 1u);
        EXPECT_EQ(Seen[0].ErrNo, 108);
        EXPECT_EQ(Seen[0].ErrType, errError);
        // OK is the only button, since neither a retry nor ignoring could make the range fit.
        EXPECT_EQ(Seen[0].ErrOpt, optOk);
        EXPECT_EQ(Seen[0].Text,
                  "ERROR: Address range too wide for the HEX format of file kept.hex. Nothing was saved.");
    } else {
        EXPECT_EQ(result, std::make_pair(1, 1));
        EXPECT_TRUE(Seen.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, HexRangeTest,
                         ::testing::Values(WideCase{"PlainAcross64K", hexIntel, 0xFFFF, 0x10000, true},
                                           WideCase{"PlainInsideAHigherPage", hexIntel, 0x10000, 0x1FFFF, false},
                                           WideCase{"AnyAcross64K", hexIntelAuto, 0x1FF00, 0x200FF, true},
                                           WideCase{"S1Across64K", hexS1, 0xFF00, 0x100FF, true},
                                           WideCase{"ExtendedAcross1M", hexIntelExt, 0xFFF00, 0x1000FF, true},
                                           WideCase{"ExtendedInsideOneMegabyte", hexIntelExt, 0x100000, 0x1100FF,
                                                    false},
                                           WideCase{"S2Across16M", hexS2, 0xFFFF00, 0x10000FF, true},
                                           WideCase{"S3Across16M", hexS3, 0xFFFF00, 0x10000FF, false},
                                           WideCase{"Intel386Across16M", hexIntel386, 0xFFFF00, 0x10000FF, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HexLoaderTest, SaveCutShortByAnExceptionKeepsTheOldFile)
{
    clHugeBuffer<unsigned char> buffer("buffer");
    Fill(buffer, 0x1000, ByteVector(16, 1));
    const std::string path = Write("kept.hex", "old");
    {
        clHexLoader loader(nullptr, kOwner);
        ASSERT_EQ(loader.Open(path.c_str(), hexIntel, hexWrite), 1);
        // Nothing of the range lies in the buffer.
        EXPECT_THROW(static_cast<void>(loader.Save(buffer, clAdrs(0x2000), clAdrs(0x2FFF))), clExcptType<clXRange>);
        // After the exception Close answers 0, so that an incomplete save cannot replace the old
        // file.
        EXPECT_EQ(loader.Close(), 0);
    }
    {
        // Never closed: dropped with the loader.
        clHexLoader loader(nullptr, kOwner);
        ASSERT_EQ(loader.Open(path.c_str(), hexIntel, hexWrite), 1);
        // Save alone succeeds but commits nothing; leaving the scope without Close discards the
        // new content.
        EXPECT_EQ(loader.Save(buffer, clAdrs(0x1000), clAdrs(0x100F)), 1);
    }
    EXPECT_EQ(Read(path), "old");
    // Counts the folder's entries: only kept.hex may be there, so no partly written helper file
    // stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(HexLoaderTest, FailedWriteKeepsTheOldFileAndAnswersFailure)
{
    clHugeBuffer<unsigned char> buffer("buffer");
    // 0x8000 bytes become over 90,000 characters of hex text, far beyond the limit set below.
    Fill(buffer, 0, Random(0x8000, 5));
    const std::string path = Write("kept.hex", "old");
    // Unusual permissions, so that the check at the end would notice a file put in its place with
    // default ones.
    chmod(path.c_str(), 0640);
    // The file may not grow beyond 4 KB: its first buffer flush fails.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
    // without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit still holds when the write is retried, so the second try fails too and must end
    // the save without a second report.
    Script->Answer(resRetry);
    const auto result = Save(path, hexIntel, buffer, 0, 0x7FFF);
    // Restored before the checks, because an ASSERT that left the test earlier would keep the
    // limit for the tests after it.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, std::make_pair(0, 0));
    EXPECT_EQ(Read(path), "old");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 1);
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].ErrNo, 107);
    EXPECT_EQ(Seen[0].ErrOpt, optRetry | optAbort);
}

TEST_F(HexLoaderTest, SaveReplacesTheFileALinkNames)
{
    clHugeBuffer<unsigned char> buffer("buffer");
    Fill(buffer, 0, ByteVector{0xAB});
    const std::string real = Write("real.hex", "old");
    const std::string link = PathOf("link.hex");
    std::filesystem::create_symlink(real, link);
    EXPECT_EQ(Save(link, hexIntel, buffer, 0, 0), std::make_pair(1, 1));
    // Putting a new file under the link's own name would have turned the link into a regular file
    // and left real.hex with its old content.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read(real), ":01000000AB54\r\n" + kEnd);
}

// A device or a FIFO is no file to save into: it does not open, nothing is
// written and nothing asked.
TEST_F(HexLoaderTest, SaveOntoADeviceOrAFifoDoesNotOpen)
{
    clHugeBuffer<unsigned char> buffer("buffer");
    Fill(buffer, 0, Random(0x100, 6));
    const std::string fifo = PathOf("pipe.hex");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The device can be opened but fails writes, and opening a FIFO for writing can wait for a
    // reader. Both must therefore be turned away by their kind, before any data is sent.
    for (const std::string& path : {std::string("/dev/full"), fifo}) {
        // Successful calls do not clear errno, so a value from an earlier step could otherwise
        // pass for the result.
        errno = 0;
        EXPECT_EQ(Save(path, hexS3, buffer, 0, 0xFF), std::make_pair(-1, -1)) << path;
        EXPECT_EQ(errno, EINVAL) << path;
    }
    EXPECT_TRUE(Seen.empty());
    // The FIFO must not have been replaced by a regular file of the same name.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_F(HexLoaderTest, ProgressShowsStepsOfAtLeastSevenAndEndsFull)
{
    clHugeBuffer<unsigned char> buffer("buffer");
    Fill(buffer, 0, Random(0x10000, 7));
    const std::string path = PathOf("big.hex");
    RecordingGauge saving;
    EXPECT_EQ(Save(path, hexIntel, buffer, 0, 0xFFFF, &saving), std::make_pair(1, 1));
    RecordingGauge loading;
    EXPECT_EQ(Load(path, hexIntelAuto, buffer, 0, 0xFFFF, &loading), 1);

    for (const auto* gauge : {&saving, &loading}) {
        const auto& steps = gauge->Steps;
        // The opening and closing entries plus at least two steps between them, so that the loop
        // below has something to check.
        ASSERT_GE(steps.size(), 4u);
        EXPECT_EQ(steps.front(), std::make_pair(0, std::string("-")));
        EXPECT_EQ(steps.back(), std::make_pair(100, std::string("-")));
        int last = 0;
        // Leaves out the first and last entries, which carry "-" in place of a caption.
        for (std::size_t i = 1; i + 1 < steps.size(); ++i) {
            EXPECT_EQ(steps[i].second, gauge == &saving ? "Saving" : "Loading");
            // With last starting at 0 the first step is at least 7, which allows at most fourteen
            // steps up to 98 however large the file is.
            EXPECT_GE(steps[i].first, last + 7);
            EXPECT_LE(steps[i].first, 100);
            last = steps[i].first;
        }
        // The steps have to follow the transfer nearly to its end; a gauge that stopped halfway
        // and then jumped to 100 would fail here.
        EXPECT_GE(last, 90);
    }
}

TEST_F(HexLoaderTest, AbortedLoadStillEndsTheGaugeFull)
{
    clHugeBuffer<unsigned char> buffer("buffer");
    Prepare(buffer, 0, 16);
    Script->Answer(resAbort);
    RecordingGauge gauge;
    // The file has no end record, which brings up the report that is answered with Abort.
    EXPECT_EQ(Load(Write("in.hex", ":0100000001FE\r\n"), hexIntelAuto, buffer, 0, 15, &gauge), 0);
    EXPECT_EQ(gauge.Steps.back(), std::make_pair(100, std::string("-")));
}

TEST_F(HexLoaderTest, OnlyRegularFilesAreLoaded)
{
    // A pipe without a writer would hold the open for good, a device would
    // be read without end, and a folder is no file: each is a file that
    // does not open.
    const std::string fifo = PathOf("pipe.hex");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    clHugeBuffer<unsigned char> buffer("buffer");
    Prepare(buffer, 0x100, 4);
    // The load runs in a child process, whose reports do not reach this one's list; the check of
    // Seen is therefore part of the child's exit code.
    for (const std::string& path : {fifo, std::string("/dev/zero"), Dir.string()}) {
        // In a child that the alarm ends should the load wait or never end.
        EXPECT_EXIT(
            {
                alarm(5);
                std::exit(Load(path, hexIntelAuto, buffer, 0x100, 0x103) == -1 && Seen.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << path;
    }
}

TEST_F(HexLoaderTest, ClosedErrorManagerAnswersIgnore)
{
    // From here on no report can be shown. The missing end record below must then be treated as
    // ignored, so that the load keeps its four bytes and does not wait for an answer.
    ErrMngr.CloseErrMngr();
    clHugeBuffer<unsigned char> buffer("buffer");
    Prepare(buffer, 0x100, 4);
    EXPECT_EQ(Load(Write("in.hex", ":0401000001020304F1\r\n"), hexIntelAuto, buffer, 0x100, 0x103), 1);
    EXPECT_EQ(Bytes(buffer, 0x100, 0x103), (ByteVector{1, 2, 3, 4}));
    EXPECT_TRUE(Seen.empty());
}

}  // namespace
