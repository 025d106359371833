#pragma once

// A communication object under test: a host that records its progress
// reports, protocols handed out by the test as mocks (or as the clocked
// demonstration protocol), and a scripted notifier in the library's error
// manager.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cladrs.h"
#include "clexpt.h"
#include "dbase32.h"
#include "support/clockeddemo.h"
#include "support/mockcommll.h"
#include "testsupport/arglist.h"
#include "testsupport/scratchdir.h"
#include "testsupport/scriptntfy.h"
#include "vxcommdll.h"
#include "vxcomm.h"

struct Progress {
    unsigned percent;
    std::uint32_t address;
    std::string text;
};

// The host's side: the owner window, the progress it is shown, its answers
// (0 from the report numbered StopAt on) and the address requests it sees.
class TestComm : public clVXComm {
public:
    static constexpr unsigned long window = 0x4711;

    TestComm(ArgList& args, clDataBase& db) : clVXComm(args.argc(), args.argv(), db) {}

    unsigned long GetPrcssId() override { return window; }
    int CommProgress(const unsigned char percent, const clAdrs& address, const char* text) override
    {
        Seen.push_back({percent, address.GetLinear(), text ? text : "(null)"});
        if (OnProgress)
            OnProgress();
        return Seen.size() > StopAt ? 0 : 1;
    }
    void SetAddressesSeq(const clVXHugeBufIntr& buf) override
    {
        AddressRequests.push_back({buf.GetCmdStartAdrs().GetLinear(), buf.GetCmdStopAdrs().GetLinear()});
        clVXComm::SetAddressesSeq(buf);
    }

    std::vector<Progress> Seen;
    std::size_t StopAt = SIZE_MAX;
    // Runs at every progress report, where a test changes the world mid-operation.
    std::function<void()> OnProgress;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> AddressRequests;
};

using MockProtocol = clConnect<testing::NiceMock<MockCommLL>>;

// Throws an error kind from outside the communication object.
template <class Kind>
[[noreturn]] void Raise()
{
    static const int thrower = 0;
    vxThrow(Kind(), &thrower, __FILE__, __LINE__);
}

class CommTest : public testing::Test {
protected:
    CommTest()
    {
        GetCommErrMngr().OpenErrMngr(new ScriptedNotifier(script), GetDLLCommInstance());
        Make({});
    }
    ~CommTest() override
    {
        comm.reset();
        SetCommGlobalText(nullptr);
        GetCommErrMngr().OpenErrMngr(GetNotifier(), GetDLLCommInstance());
    }

    // A new script in the library's error manager.
    void NewScript()
    {
        script = std::make_shared<NotifyScript>();
        GetCommErrMngr().OpenErrMngr(new ScriptedNotifier(script), GetDLLCommInstance());
    }

    const std::vector<ShownReport>& Shown() const { return script->Shown(); }
    // The numbers of the reports shown.
    std::vector<unsigned> ShownNumbers() const
    {
        std::vector<unsigned> no;
        for (const auto& r : script->Shown())
            no.push_back(r.ErrNo);
        return no;
    }

    // A new communication object on this argument list; the old one goes first.
    void Make(std::vector<std::string> args)
    {
        comm.reset();
        Ready.clear();
        args.insert(args.begin(), "vexatest");
        arguments = std::make_unique<ArgList>(std::move(args));
        comm = std::make_unique<TestComm>(*arguments, db);
        comm->SetProtocolFactory([this](int p, clVXComm*, clCommSwtch*, clDataBase*) {
            Asked.push_back(p);
            std::unique_ptr<clVXCommLL> proto;
            auto it = Ready.find(p);
            if (it != Ready.end() && !it->second.empty()) {
                proto = std::move(it->second.front());
                it->second.pop_front();
            }
            return proto;
        });
    }

    // The next protocol object the factory hands out for protocol id p.
    MockProtocol& Prepare(int p)
    {
        auto proto = std::make_unique<MockProtocol>(comm.get(), nullptr, nullptr);
        MockProtocol& ref = *proto;
        Ready[p].push_back(std::move(proto));
        return ref;
    }

    // The clocked demonstration protocol as the next one for id -1.
    ClockedDemo& PrepareDemo()
    {
        auto proto = std::make_unique<clConnect<ClockedDemo>>(comm.get(), nullptr, nullptr);
        ClockedDemo& ref = *proto;
        Ready[-1].push_back(std::move(proto));
        return ref;
    }

    // Connected to a mock of the programmer's protocol on COM port.
    MockProtocol& ConnectMock(int port = 2)
    {
        MockProtocol& hw = Prepare(1);
        comm->Connect(VX_PORT_CFG{port, 1, 1});
        EXPECT_EQ(comm->GetProtocol(), 1);
        return hw;
    }

    std::shared_ptr<NotifyScript> script = std::make_shared<NotifyScript>();
    clDataBase db{GetDLLDBaseInstance()};
    std::unique_ptr<ArgList> arguments;
    std::unique_ptr<TestComm> comm;
    std::vector<int> Asked;
    std::map<int, std::deque<std::unique_ptr<clVXCommLL>>> Ready;
};
