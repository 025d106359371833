#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/commfixture.h"
#include "support/commthrow.h"
#include "support/testlocale.h"
#include "vxcommer.h"
#include "vxcommex.h"
#include "vxcomml1.h"
#include "vxcommlog.h"

using testing::_;
using testing::ElementsAre;
using testing::InSequence;
using testing::DoAll;
using testing::SaveArg;
using testing::StrEq;

namespace {

const auto commFails = [](auto&&...) { ThrowCommKind(CommKind::comm); };

using Connection = CommTest;

TEST_F(Connection, NoProgrammerOnThePortFallsBackToTheDemoAfterAskingOnce)
{
    MockProtocol& hw = Prepare(1);
    EXPECT_CALL(hw, Connect(_)).WillOnce(commFails);
    EXPECT_CALL(hw, Destroyed());
    MockProtocol& demo = Prepare(-1);
    VX_COMM_PORT seen;
    EXPECT_CALL(demo, Connect(_)).WillOnce(SaveArg<0>(&seen));

    comm->Connect(VX_PORT_CFG{3, 1, 0});

    EXPECT_THAT(Asked, ElementsAre(1, 2, -1));  // no protocol after the programmer's
    ASSERT_EQ(Shown().size(), 1u);
    const auto& r = Shown()[0];
    EXPECT_EQ(r.ErrNo, ceConnect);
    EXPECT_EQ(r.ErrType, errError);
    EXPECT_EQ(r.ErrOpt, optOk);
    EXPECT_EQ(r.Window, TestComm::window);
    EXPECT_EQ(r.Text, "Cannot connect with Vexa programmer.\nEntering off line mode.");
    EXPECT_EQ(comm->IsCommExist(), 1);
    EXPECT_EQ(comm->GetProtocol(), -1);
    EXPECT_EQ(seen.Port, 3);
    EXPECT_EQ(seen.Protocol, -1);  // the request as repeated for the demo
}

TEST_F(Connection, DecliningTheDemoLeavesTheObjectNotConnected)
{
    for (ERR_RESULT answer : {resCancel, resAbort, resIgnore}) {
        MockProtocol& hw = Prepare(1);
        EXPECT_CALL(hw, Connect(_)).WillOnce(commFails);
        script->Answer(answer);
        EXPECT_THROW(comm->Connect(VX_PORT_CFG{3, 1, 0}), clExcptType<clVXCommExpt>) << answer;
        EXPECT_EQ(comm->IsCommExist(), 0);
        EXPECT_EQ(comm->GetProtocol(), -2);
    }
    EXPECT_THAT(Asked, ElementsAre(1, 2, 1, 2, 1, 2));
}

// The library's factory builds the programmer's protocol; with no device
// behind the port its connection fails and, after the question, the
// demonstration takes over.
TEST_F(Connection, LibraryBuildsTheProgrammerProtocol)
{
    setenv("VEXA_COM3", "/nonexistent/vexa-com3", 1);
    TestComm plain(*arguments, db);
    EXPECT_NE(dynamic_cast<clVXCommLL1*>(CreateProtocol(1, &plain, nullptr, nullptr).get()), nullptr);
    plain.Connect(VX_PORT_CFG{3, 1, 0});
    unsetenv("VEXA_COM3");
    EXPECT_THAT(ShownNumbers(), ElementsAre(ceConnect));
    EXPECT_EQ(plain.GetProtocol(), -1);
}

TEST(CommLibrary, ReportsGoThroughTheLibrarysOwnManager)
{
    ASSERT_NE(GetDLLCommInstance(), nullptr);
    EXPECT_EQ(GetDLLCommInstance()->Name(), "vxcomm32");
    EXPECT_EQ(GetCommErrMngr().GetInstance(), GetDLLCommInstance());
}

TEST_F(Connection, RequestsThatNameNoPortOrNoKnownProtocol)
{
    struct Case {
        VX_PORT_CFG request;
        std::vector<int> asked;
        std::vector<unsigned> shown;
    };
    const Case cases[] = {
        {{-1, 1, 0}, {-1}, {ceConnect}},   // no port: asked, then the demo
        {{-1, 1, 1}, {-1}, {ceConnect}},
        {{-1, 1, -1}, {-1}, {}},           // the demo at once
        {{3, 1, 5}, {5, -1}, {ceConnect}}, // no such protocol
        {{3, 1, -1}, {-1}, {}},
    };
    for (const auto& c : cases) {
        Make({});
        NewScript();
        Prepare(-1);
        comm->Connect(c.request);
        EXPECT_EQ(Asked, c.asked) << c.request.Port << "/" << c.request.Protocol;
        EXPECT_EQ(ShownNumbers(), c.shown) << c.request.Port << "/" << c.request.Protocol;
        EXPECT_EQ(comm->GetProtocol(), -1);
        Asked.clear();
    }
}

TEST_F(Connection, DemoSwitchTakesTheDemoWhateverTheRequestSays)
{
    for (const char* sw : {"-demo", "/DEMO", "/Demo"}) {
        Make({sw});
        Prepare(-1);
        comm->Connect(VX_PORT_CFG{3, 1, 1});
        EXPECT_THAT(Asked, ElementsAre(-1)) << sw;
        EXPECT_EQ(comm->GetProtocol(), -1);
        EXPECT_EQ(comm->IsForceDemo(), 1);
        Asked.clear();
    }
    EXPECT_TRUE(Shown().empty());
    // A request without a port is refused before the switch is asked.
    Prepare(-1);
    comm->Connect(VX_PORT_CFG{-1, 1, 0});
    EXPECT_THAT(ShownNumbers(), ElementsAre(ceConnect));
    EXPECT_EQ(comm->GetProtocol(), -1);

    Make({"-DEMOX"});
    EXPECT_EQ(comm->IsForceDemo(), 0);
}

TEST_F(Connection, DemoThatCannotConnectIsAnInternalError)
{
    MockProtocol& demo = Prepare(-1);
    EXPECT_CALL(demo, Connect(_)).WillOnce([](auto&) { Raise<clXIO>(); });
    EXPECT_THROW(comm->Connect(VX_PORT_CFG{-1, 1, -1}), clExcptType<clXIntrErr>);
    ASSERT_EQ(Shown().size(), 1u);
    const auto& r = Shown()[0];
    EXPECT_EQ(r.ErrNo, ceDemoConnect);
    EXPECT_EQ(r.ErrType, errInternal);
    EXPECT_EQ(r.ErrOpt, optAbort);
    EXPECT_EQ(r.Text, "Cannot connect to Demo protocol.");
    EXPECT_EQ(comm->IsCommExist(), 0);
}

TEST_F(Connection, ConnectStepRunsInOrderUnderTheBootingIndex)
{
    const ScratchDir scratch("vxcomm_order");
    Make({"/COMMLOG:" + (scratch.Get() / "order.log").string()});
    comm->SetupDevice(5);
    MockProtocol& hw = Prepare(1);
    VX_COMM_PORT seen;
    {
        InSequence order;
        EXPECT_CALL(hw, GetDefaultPort(_)).WillOnce([&](VX_COMM_PORT& p) {
            p.LineCode[2] = 9;
            p.BaudRate = 9600;
        });
        EXPECT_CALL(hw, InitCommLog(testing::EndsWith("order.log")));
        EXPECT_CALL(hw, Connect(_)).WillOnce([&](VX_COMM_PORT& p) {
            seen = p;
            EXPECT_EQ(comm->GetSeqID(), seqBoot);
            EXPECT_EQ(comm->IsCommExist(), 0);
        });
        EXPECT_CALL(hw, SetupDevice(5)).WillOnce([&](auto) {
            EXPECT_EQ(comm->GetSeqID(), seqNone);
            EXPECT_EQ(comm->GetProtocol(), 1);
        });
    }
    comm->Connect(VX_PORT_CFG{4, 1, 0});
    EXPECT_EQ(seen.Port, 4);
    EXPECT_EQ(seen.PortKind, 1);
    EXPECT_EQ(seen.PortIdx, 3u);
    EXPECT_EQ(seen.BaudRate, 9600u);
    EXPECT_EQ(comm->GetProtocol(), 1);  // never 0 after a success
}

// Any port number the host passes gives an index, the ones below 1 by a
// 32-bit wrap.
TEST_F(Connection, PortIndexOfEveryPortNumber)
{
    const std::pair<int, std::uint32_t> cases[] = {{1, 0u}, {0, 0xFFFFFFFFu}, {INT_MIN, 0x7FFFFFFFu}};
    for (const auto& [port, index] : cases) {
        MockProtocol& hw = Prepare(1);
        EXPECT_CALL(hw, GetDefaultPort(_)).WillOnce([](VX_COMM_PORT& p) { p.LineCode[2] = 9; });
        VX_COMM_PORT seen;
        EXPECT_CALL(hw, Connect(_)).WillOnce(SaveArg<0>(&seen));
        comm->Connect(VX_PORT_CFG{port, 1, 1});
        EXPECT_EQ(seen.PortIdx, index) << port;
    }
}

// A device set-up that fails while connecting makes the whole connection a
// failed one: the protocol goes, and with it the connected state.
TEST_F(Connection, FailedDeviceSetUpNeverLeavesAConnectionWithoutProtocol)
{
    comm->SetupDevice(72);
    MockProtocol& hw = Prepare(1);
    EXPECT_CALL(hw, SetupDevice(72)).WillOnce([](auto) { Raise<clXIO>(); });
    EXPECT_CALL(hw, Destroyed());
    script->Answer(resCancel);
    EXPECT_THROW(comm->Connect(VX_PORT_CFG{2, 1, 0}), clExcptType<clVXCommExpt>);
    EXPECT_EQ(comm->IsCommExist(), 0);
    EXPECT_EQ(comm->GetProtocol(), -2);
    testing::Mock::VerifyAndClearExpectations(&hw);

    MockProtocol& hw2 = Prepare(1);
    EXPECT_CALL(hw2, SetupDevice(72)).WillOnce([](auto) { ThrowCommKind(CommKind::targetErr); });
    MockProtocol& demo = Prepare(-1);
    EXPECT_CALL(demo, SetupDevice(72));
    comm->Connect(VX_PORT_CFG{2, 1, 0});  // Ok: the demo, set up for the device
    EXPECT_EQ(comm->GetProtocol(), -1);
}

TEST_F(Connection, FullRecordRetriesOnlyAFailedLink)
{
    VX_COMM_PORT request;
    request.Port = 2;
    request.PortKind = 1;
    request.Protocol = 1;
    request.BaudRate = 57600;

    MockProtocol& hw = Prepare(1);
    EXPECT_CALL(hw, GetDefaultPort(_)).Times(0);
    EXPECT_CALL(hw, SetFrequency(_)).Times(0);
    VX_COMM_PORT seen;
    EXPECT_CALL(hw, Connect(_)).WillOnce(DoAll(SaveArg<0>(&seen), commFails));
    Prepare(-1);
    comm->Connect(request);
    EXPECT_EQ(seen.BaudRate, 57600u);  // the record as given
    EXPECT_THAT(Asked, ElementsAre(1, 2, -1));
    EXPECT_THAT(ShownNumbers(), ElementsAre(ceConnect));
    EXPECT_EQ(comm->GetProtocol(), -1);
}

// Any other failure of the full form's connect step passes on unchanged,
// without a retry, and the protocol does not stay behind.
TEST_F(Connection, FullRecordPassesOtherFailuresOnWithoutKeepingTheProtocol)
{
    comm->SetupDevice(9);
    VX_COMM_PORT request;
    request.Port = 2;
    request.PortKind = 1;
    request.Protocol = 1;
    MockProtocol& hw = Prepare(1);
    EXPECT_CALL(hw, SetupDevice(9)).WillOnce([](auto) { Raise<clXIO>(); });
    EXPECT_CALL(hw, Destroyed());
    EXPECT_THROW(comm->Connect(request), clExcptType<clXIO>);
    testing::Mock::VerifyAndClearExpectations(&hw);
    EXPECT_THAT(Asked, ElementsAre(1));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(comm->IsCommExist(), 0);
    EXPECT_EQ(comm->GetProtocol(), -2);
}

TEST_F(Connection, SearchTakesTheFirstPortThatAnswers)
{
    MockProtocol& com1 = Prepare(1);
    MockProtocol& com2 = Prepare(1);
    MockProtocol& com3 = Prepare(1);
    {
        InSequence order;
        EXPECT_CALL(com1, Connect(testing::Field(&VX_COMM_PORT::Port, 1))).WillOnce(commFails);
        EXPECT_CALL(com2, Connect(testing::Field(&VX_COMM_PORT::Port, 2)));
    }
    EXPECT_CALL(com3, Connect(_)).Times(0);
    const VX_PORT_CFG table[] = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}};
    const VX_PORT_CFG found = comm->SearchConnect(3, table);
    EXPECT_EQ(found.Port, 2);
    EXPECT_EQ(found.PortKind, 1);
    EXPECT_EQ(found.Protocol, 0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(comm->GetProtocol(), 1);
}

TEST_F(Connection, SearchWithoutAnAnswerAsksOnceAndEndsInTheDemo)
{
    const VX_PORT_CFG table[] = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}};
    for (int i = 0; i < 3; ++i)
        EXPECT_CALL(Prepare(1), Connect(_)).WillOnce(commFails);
    Prepare(-1);
    const VX_PORT_CFG found = comm->SearchConnect(3, table);
    EXPECT_EQ(found.Port, -1);
    EXPECT_EQ(found.PortKind, 1);
    EXPECT_EQ(found.Protocol, 0);
    EXPECT_THAT(ShownNumbers(), ElementsAre(ceConnect));
    EXPECT_EQ(comm->GetProtocol(), -1);
}

TEST_F(Connection, EmptySearchFallsBackToNoPortOnASerialKind)
{
    Prepare(-1);
    const VX_PORT_CFG found = comm->SearchConnect(0, static_cast<const VX_PORT_CFG*>(nullptr));
    EXPECT_EQ(found.Port, -1);
    EXPECT_EQ(found.PortKind, 1);
    EXPECT_EQ(found.Protocol, 0);
    EXPECT_THAT(ShownNumbers(), ElementsAre(ceConnect));
    EXPECT_EQ(comm->GetProtocol(), -1);

    Prepare(-1);
    const VX_COMM_PORT full = comm->SearchConnect(0, static_cast<const VX_COMM_PORT*>(nullptr));
    EXPECT_EQ(full.Port, -1);
    EXPECT_EQ(full.PortKind, 1);
    EXPECT_EQ(full.Protocol, 0);
    EXPECT_EQ(full.BaudRate, 0u);
}

TEST_F(Connection, ReopeningTheSamePortPausesFirst)
{
    MockProtocol& first = ConnectMock(2);
    {
        InSequence order;
        EXPECT_CALL(first, Disconnect());
        EXPECT_CALL(first, Wait(100));
        EXPECT_CALL(first, Destroyed());
    }
    MockProtocol& second = Prepare(1);
    comm->Connect(VX_PORT_CFG{2, 1, 0});
    testing::Mock::VerifyAndClearExpectations(&first);

    {
        InSequence order;
        EXPECT_CALL(second, Disconnect());
        EXPECT_CALL(second, Destroyed());
    }
    EXPECT_CALL(second, Wait(_)).Times(0);
    Prepare(1);
    comm->Connect(VX_PORT_CFG{4, 1, 0});
}

TEST_F(Connection, DisconnectAndDestructionCloseWithoutAPause)
{
    MockProtocol& hw = ConnectMock();
    EXPECT_CALL(hw, Wait(_)).Times(0);
    EXPECT_CALL(hw, Disconnect());
    comm->Disconnect(0);
    EXPECT_EQ(comm->IsCommExist(), 0);
    EXPECT_EQ(comm->GetProtocol(), -2);
    comm->Disconnect(1);  // nothing left to close

    MockProtocol& again = ConnectMock();
    EXPECT_CALL(again, Wait(_)).Times(0);
    EXPECT_CALL(again, Disconnect());
    EXPECT_CALL(again, Destroyed());
    comm.reset();
}

class Frequency : public CommTest {
protected:
    // The text a new short-form connection hands the protocol.
    std::string Told()
    {
        std::string told = "(none)";
        MockProtocol& hw = Prepare(1);
        EXPECT_CALL(hw, SetFrequency(_)).WillOnce([&](const char* t) { told = t; });
        comm->Connect(VX_PORT_CFG{2, 1, 0});
        comm->Disconnect(0);
        return told;
    }
};

TEST_F(Frequency, TextsAndTheirValues)
{
    const std::pair<const char*, const char*> cases[] = {
        {"12M", "12000000.000000"},    {"4k", "4000.000000"},      {"16000", "16000.000000"},
        {"11.0592MHz", "11059200.000000"}, {"0M", "0.000000"},     {"MHz", "0.000000"},
        {"  +2.5e1k", "25000.000000"}, {"1e6", "1000000.000000"},  {"3.579545m", "3579545.000000"},
    };
    for (const auto& [text, told] : cases) {
        comm->SetFrequency(text);
        EXPECT_EQ(Told(), told) << text;
    }
}

TEST_F(Frequency, ConnectedProtocolGetsAnUpperCaseCopy)
{
    MockProtocol& hw = ConnectMock();
    EXPECT_CALL(hw, SetFrequency(StrEq("4K")));
    const char text[] = "4k";  // read-only: the caller's text is never written
    comm->SetFrequency(text);
    EXPECT_STREQ(text, "4k");
}

TEST_F(Frequency, FullRecordConnectionIsNotTold)
{
    comm->SetFrequency("12M");
    VX_COMM_PORT request;
    request.Port = 2;
    request.PortKind = 1;
    request.Protocol = 1;
    MockProtocol& hw = Prepare(1);
    EXPECT_CALL(hw, SetFrequency(_)).Times(0);
    comm->Connect(request);
}

// A decimal comma in the process locale (Qt takes the user's) changes
// nothing. The test builds such a locale when the system has none.
TEST_F(Frequency, ProcessLocaleDoesNotChangeTheNumbers)
{
    const ScratchDir scratch("vxcomm_locale");
    const vxtest::LocaleRestorer restorer(LC_NUMERIC);
    const std::string comma =
        vxtest::UseLocale(LC_NUMERIC, {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}, "de_DE", "UTF-8", scratch.Get());
    if (comma.empty())
        GTEST_SKIP() << "no locale with a decimal comma can be had here (no locale sources)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    const bool isComma = std::string(probe) == "1,5";

    comm->SetFrequency("11.0592M");
    const std::string told = Told();
    ASSERT_TRUE(isComma) << comma << " writes " << probe;
    EXPECT_EQ(told, "11059200.000000");
}

class CommLog : public CommTest {
protected:
    CommLog()
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    ~CommLog() override
    {
        comm.reset();
        std::filesystem::current_path(previous);
    }

    static std::uintmax_t Size(const std::filesystem::path& p) { return std::filesystem::file_size(p); }
    static void Fill(const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << "old run"; }

    // The path the next protocol is asked to log to, or "" when none.
    std::string LogOfNextConnection()
    {
        std::string path;
        MockProtocol& demo = Prepare(-1);
        ON_CALL(demo, InitCommLog(_)).WillByDefault([&](const char* p) { path = p; });
        comm->Connect(VX_PORT_CFG{-1, 1, -1});
        return path;
    }

    const ScratchDir scratch{"vxcomm_log"};
    const std::filesystem::path dir = scratch.Get();
    std::filesystem::path previous;
};

TEST_F(CommLog, SwitchedOnEachRunEmptiesTheFile)
{
    const auto named = dir / "run.log";
    Fill(named);
    Make({"/COMMLOG:" + named.string()});
    EXPECT_EQ(Size(named), 0u);
    EXPECT_EQ(LogOfNextConnection(), named.string());
    Fill(named);
    Make({"/COMMLOG:" + named.string()});
    EXPECT_EQ(Size(named), 0u);
}

TEST_F(CommLog, DefaultFileWinsOverANamedOne)
{
    const auto other = dir / "other.log";
    std::filesystem::remove(other);
    Make({"/COMMLOG:" + other.string(), "/commlog"});
    EXPECT_TRUE(std::filesystem::exists(dir / "vxcomm.log"));
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_EQ(LogOfNextConnection(), (dir / "vxcomm.log").string());
}

TEST_F(CommLog, FileThatCannotBeCreatedLeavesTheLogOff)
{
    // Only a regular file takes the log, and opening it never waits: a FIFO
    // without a reader would hold a plain open for good.
    const auto fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string(""), (dir / "missing" / "x.log").string(), dir.string(), fifo.string(),
                                    std::string("/dev/null")}) {
        Make({"/COMMLOG:" + path});
        EXPECT_EQ(LogOfNextConnection(), "") << path;
        EXPECT_EQ(comm->GetProtocol(), -1);
    }
}

TEST_F(CommLog, SecondSwitchOnReplacesThePath)
{
    comm->InitCommLog((dir / "a.log").c_str());
    comm->InitCommLog((dir / "b.log").c_str());
    EXPECT_EQ(LogOfNextConnection(), (dir / "b.log").string());
    comm->InitCommLog((dir / "missing" / "c.log").c_str());
    EXPECT_EQ(LogOfNextConnection(), "");
}

TEST_F(CommLog, LongPathsAreKept)
{
    auto deep = dir;
    while (deep.string().size() < 400)
        deep /= "a-folder-with-a-rather-long-name";
    std::filesystem::create_directories(deep);
    const auto path = deep / "run.log";
    Make({"/COMMLOG:" + path.string()});
    EXPECT_EQ(LogOfNextConnection(), path.string());
}

TEST_F(CommLog, DemoConnectionWritesItsHeader)
{
    Make({"/COMMLOG"});
    PrepareDemo();
    comm->Connect(VX_PORT_CFG{-1, 1, -1});
    EXPECT_EQ(Size(dir / "vxcomm.log"), CommLogHeaderSize);
}

}  // namespace
