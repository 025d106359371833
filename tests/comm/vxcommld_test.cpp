#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cladrs.h"
#include "clexpt.h"
#include "clverinfo.h"
#include "support/clockeddemo.h"
#include "support/commfixture.h"
#include "vxbufint.h"
#include "vxcommlog.h"
#include "vxstatus.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

struct Report {
    unsigned percent;
    std::uint32_t address;
    std::string text;
    std::uint64_t time;
};

// Stands in for the communication object: the operation that runs, the
// host's answers (0 from the report numbered StopAt on), and what it saw.
class Owner {
public:
    int GetSeqID() const { return SeqID; }
    int CommProgress(const unsigned char percent, const clAdrs& address, const char* text)
    {
        Reports.push_back({percent, address.GetLinear(), text, Clock.NowMs()});
        return Reports.size() > StopAt ? 0 : 1;
    }
    unsigned long GetPrcssId() { return 0; }

    std::vector<unsigned> Percents() const
    {
        std::vector<unsigned> p;
        for (const auto& r : Reports)
            p.push_back(r.percent);
        return p;
    }

    int SeqID = seqRead;
    std::size_t StopAt = SIZE_MAX;
    pl::ManualClock Clock{1000};
    std::vector<Report> Reports;
};

class DemoProtocol : public testing::Test {
protected:
    DemoProtocol() { demo.Clock = &owner.Clock; }

    // A buffer of n bytes 0, 1, 2 ... at first, its command range the whole buffer.
    void Place(std::uint32_t n, std::uint32_t first)
    {
        ASSERT_EQ(buf.SetParams(n, clAdrs(first)), 1);
        std::vector<unsigned char> bytes(n);
        for (std::uint32_t i = 0; i < n; ++i)
            bytes[i] = static_cast<unsigned char>(i * 7 + 3);
        buf.SetCode(clAdrs(first), clAdrs(first + n - 1), bytes.data());
    }

    std::uint64_t Duration() const { return owner.Reports.back().time - owner.Reports.front().time; }

    Owner owner;
    clConnect<ClockedDemo, Owner> demo{&owner, nullptr, nullptr};
    clVXCommLL& protocol = demo;
    clVXHugeBufIntr buf{"space"};
};

struct StepCase {
    std::uint32_t count;
    std::vector<unsigned> percents;
    std::uint64_t minDuration;
};

TEST_F(DemoProtocol, StepsPercentagesAndDurationFollowTheRangeLength)
{
    std::vector<unsigned> big = {0};
    for (unsigned p = 1; p <= 99; ++p)
        big.push_back(p);
    big.push_back(100);
    const StepCase cases[] = {
        {1, {0, 100, 100}, 50},
        {3, {0, 34, 67, 100, 100}, 100},
        {4, {0, 25, 50, 75, 100, 100}, 200},
        {0x200, big, 4950},
        {100, [] {
             std::vector<unsigned> p = {0};
             for (unsigned i = 1; i <= 100; ++i)
                 p.push_back(i);
             p.push_back(100);
             return p;
         }(), 5000},
    };
    for (const auto& c : cases) {
        owner.Reports.clear();
        Place(c.count, 0x10);
        protocol.Read(buf);
        EXPECT_THAT(owner.Percents(), ElementsAreArray(c.percents)) << c.count;
        EXPECT_GE(Duration(), c.minDuration) << c.count;
        // No more than one step's time beyond the 50 ms per step.
        EXPECT_LT(Duration(), c.minDuration + 50) << c.count;
        EXPECT_EQ(owner.Reports.front().address, 0x10u);
        EXPECT_EQ(owner.Reports.back().address, 0x10u + c.count - 1) << c.count;
        for (const auto& r : owner.Reports)
            EXPECT_EQ(r.text, "Reading");
    }
}

TEST_F(DemoProtocol, ShortRangeReportsEachAddressAsItsStep)
{
    Place(4, 0x10);
    protocol.Verify(buf);
    std::vector<std::uint32_t> addresses;
    for (const auto& r : owner.Reports)
        addresses.push_back(r.address);
    EXPECT_THAT(addresses, ElementsAre(0x10, 0x10, 0x11, 0x12, 0x13, 0x13));
}

TEST_F(DemoProtocol, OperationsNeverChangeTheBufferAndChecksumsAreItsOwn)
{
    Place(0x300, 0x100);
    buf.SetCmdAddresses(clAdrs(0x180u), clAdrs(0x27Fu));
    std::vector<unsigned char> before(0x300), after(0x300);
    buf.GetCode(clAdrs(0x100u), clAdrs(0x3FFu), before.data());
    const std::uint16_t sum = buf.ChkSum(clAdrs(0x180u), clAdrs(0x27Fu));

    protocol.BlnkChk(buf);
    protocol.Erase(buf);
    protocol.Read(buf);
    protocol.Verify(buf);
    EXPECT_EQ(protocol.ChkSum(buf), sum);
    EXPECT_EQ(protocol.Program(buf), sum);

    buf.GetCode(clAdrs(0x100u), clAdrs(0x3FFu), after.data());
    EXPECT_EQ(before, after);
    EXPECT_NE(sum, buf.ChkSum(clAdrs(0x100u), clAdrs(0x3FFu)));  // the range counts, not the buffer
}

TEST_F(DemoProtocol, ProgramRunsAVerifyingPassAfterTheFirst)
{
    owner.SeqID = seqProgram;
    Place(4, 0);
    protocol.Program(buf);
    std::vector<std::string> texts;
    for (const auto& r : owner.Reports)
        texts.push_back(r.text);
    // Each pass starts and ends under the running operation's name.
    EXPECT_THAT(texts, ElementsAre("Programming", "Programming", "Programming", "Programming", "Programming",
                                   "Programming", "Programming", "Verifying", "Verifying", "Verifying",
                                   "Verifying", "Programming"));
    EXPECT_GE(Duration(), 400u);
}

TEST_F(DemoProtocol, StopInTheVerifyingPassAbortsAfterTheFirstPassEnded)
{
    owner.SeqID = seqProgram;
    Place(4, 0);
    owner.StopAt = 7;  // the first "Verifying" step
    EXPECT_THROW(protocol.Program(buf), clExcptType<clXAbort>);
    ASSERT_EQ(owner.Reports.size(), 8u);
    EXPECT_EQ(owner.Reports[5].percent, 100u);  // the first pass's final report
    EXPECT_EQ(owner.Reports[7].text, "Verifying");
}

TEST_F(DemoProtocol, StopAtTheStartOrAtAStepAborts)
{
    Place(0x200, 0);
    owner.StopAt = 0;
    EXPECT_THROW(protocol.Read(buf), clExcptType<clXAbort>);
    EXPECT_EQ(owner.Reports.size(), 1u);

    owner.Reports.clear();
    owner.StopAt = 40;
    EXPECT_THROW(protocol.Erase(buf), clExcptType<clXAbort>);
    EXPECT_EQ(owner.Reports.size(), 41u);
    EXPECT_EQ(owner.Reports.back().percent, 40u);
}

TEST_F(DemoProtocol, FillSimulatesTheFirstAddressAlone)
{
    Place(0x100, 0x400);
    protocol.Fill(buf, 0xFF);
    EXPECT_THAT(owner.Percents(), ElementsAre(0, 100, 100));
    for (const auto& r : owner.Reports)
        EXPECT_EQ(r.address, 0x400u);
    EXPECT_EQ(buf.ChkSum(clAdrs(0x400u), clAdrs(0x400u)), 3);  // the fill value never lands
}

TEST_F(DemoProtocol, AnswersOfTheQueries)
{
    VX_STATUS status;
    status.SetStartBttnClicked(1);
    protocol.GetStatus(status);
    EXPECT_EQ(status.VerifyStartBttn(), 0);
    EXPECT_FALSE(protocol.BootLoaderCheck(1));
    EXPECT_EQ(protocol.IsMultiTaskEn(), 1);

    std::vector<clVerInfo> list;
    protocol.GetProtocolVer(list);
    protocol.GetVXVer(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0] == clVerInfo("VXComm-Demo", 3, 0, 0, 0));
    EXPECT_TRUE(list[1] == clVerInfo("VXDemo", 0, 0, 0, 0));

    VX_COMM_PORT port;
    port.PortIdx = 7;
    protocol.GetDefaultPort(port);
    EXPECT_EQ(port.PortIdx, 7u);
    EXPECT_EQ(port.BaudRate, 0u);
}

TEST_F(DemoProtocol, EachConnectAppendsOneHeaderWhileTheLogIsOn)
{
    const ScratchDir dir("vxcommld_log");
    const auto path = dir.Get() / "run.log";
    { std::ofstream(path, std::ios::binary) << "old"; }

    VX_COMM_PORT port;
    port.Port = 3;
    port.PortKind = 1;
    protocol.Connect(port);  // log off: nothing written
    protocol.InitCommLog(path.c_str());
    protocol.Connect(port);
    protocol.Connect(port);

    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), 3 + 2 * CommLogHeaderSize);
    for (std::size_t at : {std::size_t{3}, 3 + CommLogHeaderSize}) {
        auto expected = CommLogHeader(0, 0, 0, CommLogMarkDemo);
        std::copy(bytes.begin() + at + 5, bytes.begin() + at + 9, expected.begin() + 5);  // the time of day
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + at));
    }
}

TEST_F(DemoProtocol, LogThatCannotBeOpenedStaysOff)
{
    const ScratchDir dir("vxcommld_nolog");
    const auto missing = dir.Get() / "no such folder" / "run.log";
    protocol.InitCommLog(missing.c_str());
    VX_COMM_PORT port;
    EXPECT_NO_THROW(protocol.Connect(port));
    EXPECT_FALSE(std::filesystem::exists(missing));
    // Nor does anything that is no regular file, and opening it never waits.
    const auto fifo = dir.Get() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& p : {fifo.string(), std::string("/dev/full"), dir.Get().string()}) {
        protocol.InitCommLog(p.c_str());
        EXPECT_NO_THROW(protocol.Connect(port)) << p;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_F(DemoProtocol, ReversedCommandRangeIsABrokenContract)
{
    Place(0x10, 0);
    buf.SetCmdAddresses(clAdrs(8u), clAdrs(4u));
    EXPECT_DEATH(protocol.Read(buf), "start_adrs <= stop_adrs");
}

}  // namespace
