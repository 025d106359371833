// The communication log of the programmer's protocol, byte for byte.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "clexpt.h"
#include "support/ll1fixture.h"
#include "testsupport/faultsim.h"
#include "testsupport/scratchdir.h"
#include "testsupport/scriptntfy.h"
#include "vxbufint.h"
#include "vxcommdll.h"
#include "vxcommer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Record {
    int type;
    Bytes body;
};

std::uint32_t LE(const Bytes& b, std::size_t at, std::size_t n)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v |= std::uint32_t{b.at(at + i)} << (8 * i);
    return v;
}

class CommLog : public LL1Test {
protected:
    void SetUp() override
    {
        Start();
        path = (dir.Get() / "vxcomm.log").string();
        ll->InitCommLog(path.c_str());
        ASSERT_EQ(ll->CommLogEn, 1u);
    }

    Bytes File() const
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    std::vector<Record> Records() const
    {
        const Bytes f = File();
        std::vector<Record> out;
        for (std::size_t at = 0; at + 5 <= f.size();) {
            const std::uint32_t len = LE(f, at + 1, 4);
            out.push_back({f[at], Bytes(f.begin() + at + 5, f.begin() + at + 5 + len)});
            at += 5 + len;
        }
        return out;
    }

    ScratchDir dir;
    std::string path;
};

TEST_F(CommLog, TheHeaderNamesThePortAndTheWriter)
{
    ll->SavedLine.Port = 2;
    ll->SavedLine.PortKind = 1;
    ll->WriteLogRec(logHeader, 0, nullptr);
    const Bytes f = File();
    ASSERT_EQ(f.size(), 41u);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 5), (Bytes{0x01, 0x24, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(f.begin() + 9, f.begin() + 13), (Bytes{0x01, 0x02, 0x00, 0x01}));
    EXPECT_EQ(std::string(f.begin() + 13, f.end()), std::string("VEXA Communication Log File", 28));
}

TEST_F(CommLog, PacketsAndResultsCarryTheClock)
{
    clock.Set(1000);
    ll->CmdBegin();
    const Bytes f = File();
    ASSERT_EQ(f.size(), 11u + 10u);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 11), (Bytes{0x02, 0x06, 0, 0, 0, 0xE8, 0x03, 0, 0, 0x03, 0x55}));
    // The acknowledge, read after the 50 ms drain.
    EXPECT_EQ(Bytes(f.begin() + 11, f.end()), (Bytes{0x06, 0x05, 0, 0, 0, 0x1A, 0x04, 0, 0, 0x55}));
}

TEST_F(CommLog, BusyMarksAreCountedUpToTheResult)
{
    Start([] {
        vxsim::Config c;
        c.workPerByte = std::chrono::microseconds(100);
        return c;
    }());
    ll->InitCommLog(path.c_str());
    ll->CmdBlnkChk(clAdrs(0), clAdrs(0xBFF), 0x07);  // 3 KB: three marks
    const auto recs = Records();
    ASSERT_EQ(recs.size(), 5u);
    EXPECT_EQ(recs[0].type, logPacket);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(recs[i].type, logBusy);
        ASSERT_EQ(recs[i].body.size(), 6u);
        EXPECT_EQ(LE(recs[i].body, 4, 2), static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(recs[4].type, logResult);
    EXPECT_EQ(recs[4].body.back(), 0x30);
}

TEST_F(CommLog, BulkDataGoesInBlockRecordsWithoutClock)
{
    auto b = std::make_unique<clVXHugeBufIntr>("data");
    ASSERT_EQ(b->SetParams(300, clAdrs(0)), 1);
    ll->CmdPgm(clAdrs(0), clAdrs(299), *b, 0x0A);
    clHugeBuffer<unsigned char> in("in");
    ASSERT_EQ(in.SetParams(300, clAdrs(0)), 1);
    ll->CmdRead(clAdrs(0), clAdrs(299), in, 0x09);
    std::vector<std::pair<int, std::size_t>> shape;
    for (const Record& r : Records())
        shape.emplace_back(r.type, r.body.size());
    const std::vector<std::pair<int, std::size_t>> want = {
        {logPacket, 4 + 5}, {logDataOut, 256}, {logDataOut, 44}, {logDataOut, 1}, {logResult, 5},
        {logPacket, 4 + 6}, {logReply, 4 + 1}, {logDataIn, 300}};
    EXPECT_EQ(shape, want);
}

TEST_F(CommLog, LargeDataRecordsAreWhole)
{
    const Bytes data(40000, 0x5A);
    ll->WriteLogRec(logDataIn, static_cast<std::uint32_t>(data.size()), data.data());
    const Bytes f = File();
    ASSERT_EQ(f.size(), 5u + 40000);
    EXPECT_EQ(LE(f, 1, 4), 40000u);
    EXPECT_EQ(Bytes(f.begin() + 5, f.end()), data);
}

// The log serves diagnosis only: when it cannot be written it goes off, the
// exchange runs on, and the user hears of it once.
TEST_F(CommLog, AFailedWriteSwitchesTheLogOffAndTheExchangeGoesOn)
{
    auto script = std::make_shared<NotifyScript>();
    GetCommErrMngr().OpenErrMngr(new ScriptedNotifier(script), GetDLLCommInstance());
    {
        // A full disk: the log may not grow at all.
        const FileSizeLimit full(0);
        EXPECT_NO_THROW(ll->CmdBegin());
    }
    EXPECT_EQ(ll->CommLogEn, 0u);
    EXPECT_NO_THROW(ll->CmdGetAdapter());
    ll->ReportLogFailure();
    ll->ReportLogFailure();
    ASSERT_EQ(script->Shown().size(), 1u);
    EXPECT_EQ(script->Shown()[0].ErrNo, ceLogStream);
    EXPECT_EQ(script->Shown()[0].ErrType, errNote);
    GetCommErrMngr().OpenErrMngr(GetNotifier(), GetDLLCommInstance());
}

// Only a regular file takes the log, and opening it never waits: a FIFO
// without a reader would hold a plain open for good.
TEST_F(CommLog, ALogThatIsNoRegularFileStaysOff)
{
    const std::string fifo = (dir.Get() / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& p : {fifo, std::string("/dev/null"), dir.Get().string()}) {
        ll->InitCommLog(p.c_str());
        EXPECT_EQ(ll->CommLogEn, 0u) << p;
        EXPECT_NO_THROW(ll->CmdBegin()) << p;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
