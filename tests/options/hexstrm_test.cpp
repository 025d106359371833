#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hexintel.h"
#include "hexmotorola.h"
#include "hextestfiles.h"

namespace {

// Records the record errors and the progress steps of a stream; answers every
// error with hexAbort, so that a test sees the first error and where it came.
class RecordingManager : public clHexMenagerInterface {
public:
    HEX_STATUS ReportReadError(int code) override
    {
        Errors.push_back(code);
        return hexAbort;
    }
    HEX_STATUS ReportWriteError(int code) override
    {
        Errors.push_back(code);
        return hexAbort;
    }
    void StepProgress() override { ++Steps; }
    std::uint16_t GetRecordWidth() override { return Width; }

    std::vector<int> Errors;
    int Steps = 0;
    std::uint16_t Width = 16;
};

using Bytes = std::vector<std::pair<std::uint32_t, int>>;

struct ReadCase {
    const char* Name;
    HEX_FORMAT Format;
    std::string File;
    Bytes Expected;  // address and byte of every byte delivered
    int Error;       // the first record error, 0 for none
    HEX_FORMAT Settled;
};

std::unique_ptr<clHexStream> MakeStream(HEX_FORMAT format, clHexMenagerInterface* manager,
                                        std::uint16_t queueSize = 256)
{
    if (format <= hexMotorolaAuto)
        return std::make_unique<clHexMotorolaStream>(queueSize, manager);
    return std::make_unique<clHexIntelStream>(queueSize, manager);
}

// Every byte the stream delivers, with its address, until the end of the
// file or an abort.
Bytes ReadAll(clHexStream& stream)
{
    Bytes got;
    while (!stream.IsEof()) {
        const std::uint32_t address = stream.GetAddress().GetLinear();
        unsigned char b = 0;
        if (stream.TransferByte(b) == hexAbort)
            break;
        got.emplace_back(address, b);
    }
    return got;
}

class HexReadTest : public HexFilesTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(HexReadTest, DeliversBytesAtTheirAddresses)
{
    const ReadCase& c = GetParam();
    RecordingManager manager;
    auto stream = MakeStream(c.Format, &manager);
    const int opened = stream->Open(Write("in.hex", c.File).c_str(), c.Format, hexRead);
    const Bytes got = opened ? ReadAll(*stream) : Bytes{};
    EXPECT_EQ(got, c.Expected);
    EXPECT_EQ(manager.Errors, c.Error ? std::vector<int>{c.Error} : std::vector<int>{});
    EXPECT_EQ(stream->GetFormat(), c.Settled);
    EXPECT_EQ(stream->Close(), 1);
}

const std::string kEnd = ":00000001FF";

INSTANTIATE_TEST_SUITE_P(
    Records, HexReadTest,
    ::testing::Values(
        ReadCase{"IntelData", hexIntelAuto, ":020100000102FA\r\n" + kEnd, {{0x100, 1}, {0x101, 2}}, 0, hexIntelAuto},
        ReadCase{"LowerCaseLineFeedsBlankLines", hexIntelAuto, "\n:020100000102fa\n\n\n:00000001ff\n",
                 {{0x100, 1}, {0x101, 2}}, 0, hexIntelAuto},
        ReadCase{"SegmentSettles", hexIntelAuto, ":020000021000EC\r\n:01001000AB44\r\n" + kEnd, {{0x10010, 0xAB}}, 0,
                 hexIntelExt},
        ReadCase{"PageSettles", hexIntelAuto, ":020000040010EA\r\n:01001000AB44\r\n" + kEnd, {{0x100010, 0xAB}}, 0,
                 hexIntel386},
        ReadCase{"StartRecordsIgnored", hexIntel, ":0400000312345678E5\r\n:0400000512345678E3\r\n:01001000AB44\r\n" + kEnd,
                 {{0x10, 0xAB}}, 0, hexIntel},
        // A record that reaches or crosses the end of a 64 KB block carries
        // its own bytes on; the next record still lies under the base in
        // force, as other readers place it.
        ReadCase{"RecordAfterTheEndOfABlock", hexIntelAuto, ":01FFFF0011F0\r\n:0100000022DD\r\n" + kEnd,
                 {{0xFFFF, 0x11}, {0x0000, 0x22}}, 0, hexIntelAuto},
        ReadCase{"RecordAfterACrossingRecord", hexIntelAuto,
                 ":020000040000FA\r\n:04FFFE0001020304F5\r\n:0100020033CA\r\n" + kEnd,
                 {{0xFFFE, 1}, {0xFFFF, 2}, {0x10000, 3}, {0x10001, 4}, {0x0002, 0x33}}, 0, hexIntel386},
        // Both extension kinds in one file, each with its own meaning; the
        // automatic format settles on the first.
        ReadCase{"SegmentAfterPage", hexIntelAuto,
                 ":020000040010EA\r\n:01001000AB44\r\n:020000021000EC\r\n:01001000AB44\r\n" + kEnd,
                 {{0x100010, 0xAB}, {0x10010, 0xAB}}, 0, hexIntel386},
        ReadCase{"PageInSegment", hexIntelExt, ":020000040010EA\r\n:01001000AB44\r\n" + kEnd, {{0x100010, 0xAB}}, 0,
                 hexIntelExt},
        ReadCase{"SegmentInPlain", hexIntel, ":020000021000EC\r\n" + kEnd, {}, 103, hexIntel},
        // Under a segment address a record that runs past offset FFFF stays
        // in its segment, and so does the record after it.
        ReadCase{"RecordKeepsToItsSegment", hexIntelAuto,
                 ":020000021000EC\r\n:04FFFE0001020304F5\r\n:0100020033CA\r\n" + kEnd,
                 {{0x1FFFE, 1}, {0x1FFFF, 2}, {0x10000, 3}, {0x10001, 4}, {0x10002, 0x33}}, 0, hexIntelExt},
        ReadCase{"TopSegmentDoesNotWrapToZero", hexIntelAuto, ":02000002F0000C\r\n:04FFFE0001020304F5\r\n" + kEnd,
                 {{0xFFFFE, 1}, {0xFFFFF, 2}, {0xF0000, 3}, {0xF0001, 4}}, 0, hexIntelExt},
        // A segment start record puts a file without extension records
        // under segment addresses; a linear one ends that again.
        ReadCase{"SegmentStartRecord", hexIntelAuto, ":0400000300000000F9\r\n:04FFFE0001020304F5\r\n" + kEnd,
                 {{0xFFFE, 1}, {0xFFFF, 2}, {0x0000, 3}, {0x0001, 4}}, 0, hexIntelAuto},
        ReadCase{"LinearStartRecordAfterSegment", hexIntelAuto,
                 ":020000021000EC\r\n:0400000500000000F7\r\n:04FFFE0001020304F5\r\n:0100020033CA\r\n" + kEnd,
                 {{0x1FFFE, 1}, {0x1FFFF, 2}, {0x20000, 3}, {0x20001, 4}, {0x10002, 0x33}}, 0, hexIntelExt},
        ReadCase{"NoStart", hexIntelAuto, "X20100000102FA\r\n" + kEnd, {}, 101, hexIntelAuto},
        ReadCase{"UndefinedType", hexIntelAuto, ":020000060000F8\r\n" + kEnd, {}, 102, hexIntelAuto},
        ReadCase{"Checksum", hexIntelAuto, ":020100000102FB\r\n" + kEnd, {}, 104, hexIntelAuto},
        ReadCase{"NotHexDigit", hexIntelAuto, ":0G0100000102FA\r\n" + kEnd, {}, 105, hexIntelAuto},
        ReadCase{"SpaceInByte", hexIntelAuto, ": 20100000102FA\r\n" + kEnd, {}, 105, hexIntelAuto},
        ReadCase{"SignInByte", hexIntelAuto, ":+20100000102FA\r\n" + kEnd, {}, 105, hexIntelAuto},
        ReadCase{"EndInsideRecord", hexIntelAuto, ":0201000001", {}, 105, hexIntelAuto},
        ReadCase{"NoEndRecord", hexIntelAuto, ":020100000102FA\r\n", {{0x100, 1}}, 106, hexIntelAuto},
        ReadCase{"MotorolaSettlesS1", hexMotorolaAuto, "S00600004844521B\r\nS1061234010203AD\r\nS5030003F9\r\nS9030000FC",
                 {{0x1234, 1}, {0x1235, 2}, {0x1236, 3}}, 0, hexS1},
        ReadCase{"MotorolaS2", hexS2, "S206123456040554\r\nS804000000FB", {{0x123456, 4}, {0x123457, 5}}, 0, hexS2},
        ReadCase{"MotorolaS3LowerCaseDigits", hexMotorolaAuto, "S3061234567806df\nS70500000000FA", {{0x12345678, 6}}, 0, hexS3},
        ReadCase{"Markers", hexS1, "$$S1040010AA41\r\n$$S9030000FC", {{0x10, 0xAA}}, 0, hexS1},
        ReadCase{"S2AfterS1", hexMotorolaAuto, "S1040010AA41\r\nS205000020BB1F\r\nS804000000FB",
                 {{0x10, 0xAA}, {0x20, 0xBB}}, 0, hexS1},
        ReadCase{"S2InS1", hexS1, "S1040010AA41\r\nS205000020BB1F\r\nS9030000FC", {}, 103, hexS1},
        ReadCase{"EndOfOtherWidth", hexS2, "S206123456040554\r\nS9030000FC", {{0x123456, 4}}, 103, hexS2},
        ReadCase{"MotorolaS4", hexMotorolaAuto, "S4040010AA41\r\n", {}, 102, hexMotorolaAuto},
        ReadCase{"MotorolaLetterType", hexMotorolaAuto, "SA040010AA41\r\n", {}, 102, hexMotorolaAuto},
        // A count below the address length plus one is no record, never a
        // count of 255 data bytes taken from the following lines.
        ReadCase{"MotorolaShortCount", hexS1, "S1020000FD\r\nS1040010AA41\r\nS9030000FC", {}, 105, hexS1},
        ReadCase{"MotorolaChecksum", hexS1, "S1040010AA42\r\nS9030000FC", {}, 104, hexS1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HexFilesTest, ReadFailureOfTheFileIsReported)
{
    RecordingManager manager;
    clHexIntelStream stream(256, &manager);
    // A regular file whose first read fails: the start of the process's
    // memory is never mapped.
    EXPECT_EQ(stream.Open("/proc/self/mem", hexIntelAuto, hexRead), 0);
    EXPECT_EQ(manager.Errors, std::vector<int>{107});
}

TEST_F(HexFilesTest, StreamsRefuseMissingFilesAndOtherFamiliesFormats)
{
    RecordingManager manager;
    clHexIntelStream intel(256, &manager);
    clHexMotorolaStream motorola(256, &manager);
    const std::string file = Write("in.hex", kEnd);
    EXPECT_EQ(intel.Open(PathOf("missing.hex").c_str(), hexIntelAuto, hexRead), 0);
    EXPECT_EQ(intel.Open(file.c_str(), hexS1, hexRead), 0);
    EXPECT_EQ(motorola.Open(file.c_str(), hexIntel, hexWrite), 0);
    EXPECT_EQ(intel.Open(file.c_str(), hexIntel, hexRead), 1);
    EXPECT_TRUE(manager.Errors.empty());
}

TEST_F(HexFilesTest, ReadingStreamTakesNoAddressToWriteAt)
{
    RecordingManager manager;
    clHexIntelStream stream(256, &manager);
    ASSERT_EQ(stream.Open(Write("in.hex", ":020100000102FA\r\n" + kEnd).c_str(), hexIntelAuto, hexRead), 1);
    EXPECT_DEATH(stream.SetAddress(clAdrs(0x100)), "Mode == hexWrite");
}

struct WriteCase {
    const char* Name;
    HEX_FORMAT Format;
    // The address handed to SetAddress before each run of bytes.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> Runs;
    std::string Expected;
};

// Byte i of a written run of the tests: 7i + 3.
unsigned char Pattern(unsigned i) { return static_cast<unsigned char>(7 * i + 3); }

class HexWriteTest : public HexFilesTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(HexWriteTest, WritesRecordsLineEndsAndEndRecord)
{
    const WriteCase& c = GetParam();
    RecordingManager manager;
    auto stream = MakeStream(c.Format, &manager);
    const std::string path = PathOf("out.hex");
    ASSERT_EQ(stream->Open(path.c_str(), c.Format, hexWrite), 1);
    unsigned k = 0;
    for (const auto& [address, count] : c.Runs) {
        ASSERT_EQ(stream->SetAddress(clAdrs(address)), hexContinue);
        for (unsigned i = 0; i < count; ++i, ++k) {
            unsigned char b = Pattern(k);
            ASSERT_EQ(stream->TransferByte(b), hexContinue);
        }
    }
    EXPECT_EQ(stream->Close(), 1);
    EXPECT_EQ(Read(path), c.Expected);
    EXPECT_TRUE(manager.Errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Records, HexWriteTest,
    ::testing::Values(
        WriteCase{"Plain", hexIntel, {{0x1234, 20}},
                  ":10123400030A11181F262D343B424950575E656C32\r\n:04124400737A8188B0\r\n:00000001FF"},
        WriteCase{"LinearAtBlockStarts", hexIntel386, {{0x1FFF0, 16}, {0x20000, 16}},
                  ":020000040001F9\r\n:10FFF000030A11181F262D343B424950575E656C89\r\n:020000040002F8\r\n"
                  ":10000000737A81888F969DA4ABB2B9C0C7CED5DC78\r\n:00000001FF"},
        WriteCase{"SegmentAtBlockStarts", hexIntelExt, {{0x1FFF0, 16}, {0x20000, 16}},
                  ":020000021000EC\r\n:10FFF000030A11181F262D343B424950575E656C89\r\n:020000022000DC\r\n"
                  ":10000000737A81888F969DA4ABB2B9C0C7CED5DC78\r\n:00000001FF"},
        // Crossing 64 KB inside one run of bytes still gives an extension
        // record before the first record above the boundary.
        WriteCase{"LinearCrossingInsideRun", hexIntel386, {{0xFFF8, 32}},
                  ":10FFF800030A11181F262D343B424950575E656C81\r\n:020000040001F9\r\n"
                  ":10000800737A81888F969DA4ABB2B9C0C7CED5DC70\r\n:00000001FF"},
        // A segment record never runs past its 64 KB block.
        WriteCase{"SegmentCrossingInsideRun", hexIntelExt, {{0xFFF8, 32}},
                  ":08FFF800030A11181F262D3425\r\n:020000021000EC\r\n:100000003B424950575E656C737A81888F969DA4F8\r\n"
                  ":08001000ABB2B9C0C7CED5DCCC\r\n:00000001FF"},
        WriteCase{"S1", hexS1, {{0x1234, 20}},
                  "S1131234030A11181F262D343B424950575E656C2E\r\nS1071244737A8188AC\r\nS9030000FC"},
        WriteCase{"S2", hexS2, {{0x1234, 20}},
                  "S214001234030A11181F262D343B424950575E656C2D\r\nS208001244737A8188AB\r\nS804000000FB"},
        WriteCase{"S3", hexS3, {{0x1234, 20}},
                  "S31500001234030A11181F262D343B424950575E656C2C\r\nS30900001244737A8188AA\r\nS70500000000FA"},
        WriteCase{"S3AtTheTop", hexS3, {{0xFFFFFFFC, 4}}, "S309FFFFFFFC030A1118C7\r\nS70500000000FA"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HexFilesTest, RecordsKeepTheirCountInOneByte)
{
    RecordingManager manager;
    manager.Width = 256;
    const std::string intelPath = PathOf("wide.hex");
    const std::string motorolaPath = PathOf("wide.s3");
    clHexIntelStream intel(256, &manager);
    clHexMotorolaStream motorola(256, &manager);
    ASSERT_EQ(intel.Open(intelPath.c_str(), hexIntel, hexWrite), 1);
    ASSERT_EQ(motorola.Open(motorolaPath.c_str(), hexS3, hexWrite), 1);
    for (unsigned i = 0; i < 256; ++i) {
        unsigned char b = 0;
        ASSERT_EQ(intel.TransferByte(b), hexContinue);
        ASSERT_EQ(motorola.TransferByte(b), hexContinue);
    }
    ASSERT_EQ(intel.Close(), 1);
    ASSERT_EQ(motorola.Close(), 1);
    EXPECT_EQ(Read(intelPath).substr(0, 9), ":FF000000");
    EXPECT_EQ(Read(motorolaPath).substr(0, 12), "S3FF00000000");
    EXPECT_NE(Read(motorolaPath).find("\r\nS30B000000FA"), std::string::npos);
}

// Records of a width that does not divide the queue's room run across the
// end of its ring: the file is the same as one written through a queue that
// holds them all in one piece.
TEST_F(HexFilesTest, RecordsAcrossTheEndOfTheQueueKeepTheirBytes)
{
    RecordingManager manager;
    manager.Width = 20;
    for (const HEX_FORMAT format : {hexS3, hexIntel386}) {
        std::string files[2];
        for (const std::uint16_t queueSize : {256, 4096}) {
            auto stream = MakeStream(format, &manager, queueSize);
            const std::string path = PathOf("ring.hex");
            ASSERT_EQ(stream->Open(path.c_str(), format, hexWrite), 1);
            ASSERT_EQ(stream->SetAddress(clAdrs(0x1000u)), hexContinue);
            for (unsigned i = 0; i < 600; ++i) {
                unsigned char b = Pattern(i);
                ASSERT_EQ(stream->TransferByte(b), hexContinue);
            }
            ASSERT_EQ(stream->Close(), 1);
            files[queueSize == 256 ? 0 : 1] = Read(path);
        }
        EXPECT_EQ(files[0], files[1]) << "format " << format;
        // Whole records of 20 bytes.
        EXPECT_EQ(std::count(files[0].begin(), files[0].end(), '\n'), 30);
    }
    EXPECT_TRUE(manager.Errors.empty());
}

// Answers a read error as the program does when the user ignores it: the
// stream goes on at the next record.
class SkippingManager : public clHexMenagerInterface {
public:
    HEX_STATUS ReportReadError(int code) override
    {
        Errors.push_back(code);
        Stream->SkipToNextRecord();
        return hexContinue;
    }
    HEX_STATUS ReportWriteError(int) override { return hexAbort; }
    void StepProgress() override {}
    std::uint16_t GetRecordWidth() override { return 16; }

    clHexStream* Stream = nullptr;
    std::vector<int> Errors;
};

// An Intel data record of 32 bytes at the address, from its data digits.
std::string IntelRecord32(std::uint16_t address, const std::string& digits)
{
    unsigned sum = 0x20 + (address >> 8) + (address & 0xFF);
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        sum += static_cast<unsigned>(std::stoul(digits.substr(i, 2), nullptr, 16));
    char head[16];
    std::snprintf(head, sizeof head, ":20%04X00", address);
    char check[4];
    std::snprintf(check, sizeof check, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return head + digits + check + "\r\n";
}

// Records long enough to be read many digits at a time: digits of either case
// give their bytes; a character that is no digit, wherever it stands, ends
// the record's bytes just before its pair, with error 105, and the reading
// goes on at the next record.
TEST_F(HexFilesTest, LongRecordsKeepTheBytesBeforeABadCharacter)
{
    std::string digits;
    std::vector<int> values;
    const char mixed[] = "0123456789abcdefABCDEF";
    for (unsigned i = 0; i < 32; ++i) {
        digits += mixed[(2 * i) % 22];
        digits += mixed[(2 * i + 1) % 22];
        values.push_back(std::stoi(digits.substr(2 * i, 2), nullptr, 16));
    }
    const std::string last = IntelRecord32(0x200, std::string(64, '7'));
    for (const std::size_t at : {0, 1, 2, 30, 31, 32, 33, 62, 63}) {
        for (const char bad : {'G', 'g', '/', ':', '@', '`', ' ', '\x80', '\xFF'}) {
            SCOPED_TRACE("character " + std::to_string(static_cast<unsigned char>(bad)) + " at " + std::to_string(at));
            std::string broken = IntelRecord32(0x100, digits);
            broken[9 + at] = bad;
            SkippingManager manager;
            clHexIntelStream stream(256, &manager);
            manager.Stream = &stream;
            ASSERT_EQ(stream.Open(Write("long.hex", IntelRecord32(0, digits) + broken + last + kEnd).c_str(), hexIntel,
                                  hexRead),
                      1);
            const Bytes got = ReadAll(stream);
            Bytes expected;
            for (unsigned i = 0; i < 32; ++i)
                expected.emplace_back(i, values[i]);
            for (unsigned i = 0; i < at / 2; ++i)
                expected.emplace_back(0x100 + i, values[i]);
            for (unsigned i = 0; i < 32; ++i)
                expected.emplace_back(0x200 + i, 0x77);
            EXPECT_EQ(got, expected);
            EXPECT_EQ(manager.Errors, std::vector<int>{hexErrRecord});
            EXPECT_EQ(stream.Close(), 1);
        }
    }
}

// An S3 data record at the address, from its data digits.
std::string S3Record(std::uint32_t address, const std::string& digits)
{
    const auto count = static_cast<unsigned>(digits.size() / 2 + 5);
    unsigned sum = count + (address >> 24) + (address >> 16 & 0xFF) + (address >> 8 & 0xFF) + (address & 0xFF);
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        sum += static_cast<unsigned>(std::stoul(digits.substr(i, 2), nullptr, 16));
    char head[16];
    std::snprintf(head, sizeof head, "S3%02X%08X", count, address);
    char check[4];
    std::snprintf(check, sizeof check, "%02X", ~sum & 0xFF);
    return head + digits + check + "\r\n";
}

// An S-record read in one go, count to checksum, ends at a bad character
// exactly where one read field by field ends: in the count or the address no
// byte is delivered, in the data the bytes before its pair are, in the
// checksum all of them are; the reading goes on at the next record.
TEST_F(HexFilesTest, SRecordsReadInOneGoEndAtABadCharacterAsFieldByField)
{
    const unsigned kData = 20;
    std::string digits;
    for (unsigned i = 0; i < kData; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", Pattern(i));
        digits += pair;
    }
    const std::string first = S3Record(0, digits);
    const std::string last = S3Record(0x200, std::string(2 * kData, '7'));
    const std::string sound = S3Record(0x100, digits);
    // From the count's first digit to the checksum's last.
    for (std::size_t at = 2; at + 2 < sound.size(); ++at) {
        SCOPED_TRACE("bad character at " + std::to_string(at));
        std::string broken = sound;
        broken[at] = 'G';
        SkippingManager manager;
        clHexMotorolaStream stream(256, &manager);
        manager.Stream = &stream;
        ASSERT_EQ(
            stream.Open(Write("long.s3", first + broken + last + "S70500000000FA").c_str(), hexS3, hexRead), 1);
        const Bytes got = ReadAll(stream);
        const std::size_t dataStart = 12;
        const std::size_t delivered = at < dataStart ? 0 : std::min<std::size_t>((at - dataStart) / 2, kData);
        Bytes expected;
        for (unsigned i = 0; i < kData; ++i)
            expected.emplace_back(i, Pattern(i));
        for (unsigned i = 0; i < delivered; ++i)
            expected.emplace_back(0x100 + i, Pattern(i));
        for (unsigned i = 0; i < kData; ++i)
            expected.emplace_back(0x200 + i, 0x77);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(manager.Errors, std::vector<int>{hexErrRecord});
        EXPECT_EQ(stream.Close(), 1);
    }
}

}  // namespace
