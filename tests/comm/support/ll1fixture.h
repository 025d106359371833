#pragma once

// The programmer's protocol under test against the simulated programmer,
// joined straight to the serial-port driver on one manual clock: no
// pseudo-terminal, and time passes only while the protocol waits.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cladrs.h"
#include "platform/clock.h"
#include "simwire.h"
#include "vxcomml1.h"
#include "vxport.h"

// The protocol with its state open to the test, and a host that records
// the progress it is shown and answers it through Answer.
class TestLL1 : public clVXCommLL1 {
public:
    struct Report {
        unsigned percent;
        std::uint32_t address;
        int operation;
        std::uint32_t at;  // the protocol's clock
    };

    TestLL1(VXPortDriver& driver, pl::Clock& clock, clCommSwtch* switches = nullptr)
        : clVXCommLL1(switches, nullptr, driver, clock)
    {
    }

    int CommProgress(unsigned char percent, const clAdrs& address, int operation) override
    {
        Reports.push_back({percent, address.GetLinear(), operation, GetClock()});
        return Answer ? Answer() : 1;
    }

    using clVXCommLL1::AlgId;
    using clVXCommLL1::CurSeqID;
    using clVXCommLL1::ChipCode;
    using clVXCommLL1::CommLogEn;
    using clVXCommLL1::DevFail;
    using clVXCommLL1::EraseTime;
    using clVXCommLL1::LogBusyCnt;
    using clVXCommLL1::MultiTaskEn;
    using clVXCommLL1::Page;
    using clVXCommLL1::PgmModeEn;
    using clVXCommLL1::PgmTime;
    using clVXCommLL1::PortSlot;
    using clVXCommLL1::SavedLine;

    std::vector<Report> Reports;
    std::function<int()> Answer;
};

class LL1Test : public testing::Test {
protected:
    static constexpr std::uint64_t kStart = 1000;

    // A programmer with these knobs, and the protocol's port open on it at
    // 9600 baud as a connection leaves it.
    void Start(vxsim::Config config = {}, clCommSwtch* switches = nullptr)
    {
        ll.reset();
        driver.reset();
        wire = std::make_unique<vxsim::SimWire>(std::move(config), clock);
        driver = std::make_unique<VXPortDriver>(clock, wire->Opener());
        ll = std::make_unique<TestLL1>(*driver, clock, switches);
        const std::uint16_t code[4] = {0, 0, 9, 0};
        ASSERT_EQ(driver->PortOpen(0, 0, code, 2048, 2304), 0);
        ASSERT_EQ(driver->PortSetLine(0, 9600, 0, 8, 0, 4), 0);
        ASSERT_EQ(driver->PortSetFlowChars(0, 0x20, 0x10), 0);
        ll->PortSlot = 0;
        ll->SavedLine = VX_SAVED_LINE{1, 1, 9600, 0, 8, 0, 4};
        ll->AlgId = 0x21;
    }

    const vxsim::Transcript& Log() const { return wire->Log(); }
    // The transcript index from which an exchange is compared.
    std::size_t Mark() const { return wire->Log().Bytes().size(); }

    pl::ManualClock clock{kStart};
    std::unique_ptr<vxsim::SimWire> wire;
    std::unique_ptr<VXPortDriver> driver;
    std::unique_ptr<TestLL1> ll;  // goes first: it closes its port in the driver
};
