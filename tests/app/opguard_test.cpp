/*
 * Checks how RunGuardedOp turns what an operation throws into a result code and follow-up calls. A
 * Thrower raises the exception, and a Log supplies hooks that add their names to one string, so
 * both the calls and their order can be compared. Failures outside the table have to pass through
 * without running a hook.
 */
#include "opguard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

struct Thrower {
    template <class X> [[noreturn]] void Throw() const { VX_THROW(X()); }
};

struct Log {
    std::string calls;
    OpFailHooks Hooks(bool fallbackOnTargetErr = false)
    {
        OpFailHooks h;
        h.demoFallback = [this] { calls += "demo;"; };
        h.updateIndicator = [this] { calls += "indicator;"; };
        h.fallbackOnTargetErr = fallbackOnTargetErr;
        return h;
    }
};

TEST(OperationFailureTable, EachFailureItsCodeAndFollowUp)
{
    const Thrower t;
    struct Row {
        std::function<void()> op;
        int code;
        const char* calls;
    };
    const Row rows[] = {
        {[] {}, opReady, ""},
        {[&] { t.Throw<clXAbort>(); }, opAborted, ""},
        {[&] { t.Throw<clVXCommExpt>(); }, opError, "demo;indicator;"},
        {[&] { t.Throw<clVXTargetErr>(); }, opError, "indicator;"},
        {[&] { t.Throw<clVXTargetFail>(); }, opFailed, ""},
    };
    for (const Row& r : rows) {
        // A new Log for each row, so that the calls of one failure do not show up in the next.
        Log log;
        EXPECT_EQ(RunGuardedOp(r.op, log.Hooks()), r.code);
        EXPECT_EQ(log.calls, r.calls) << r.code;
    }
}

TEST(OperationFailureTable, SynchronizeFallsBackOnADeviceRefusalToo)
{
    const Thrower t;
    Log log;
    EXPECT_EQ(RunGuardedOp([&] { t.Throw<clVXTargetErr>(); }, log.Hooks(true)), opError);
    EXPECT_EQ(log.calls, "demo;indicator;");
}

TEST(OperationFailureTable, OtherFailuresPassOnToTheGuard)
{
    const Thrower t;
    Log log;
    EXPECT_THROW((void)RunGuardedOp([&] { t.Throw<clXAlloc>(); }, log.Hooks()), clExcptType<clXAlloc>);
    EXPECT_THROW((void)RunGuardedOp([] { throw std::runtime_error("x"); }, log.Hooks()), std::runtime_error);
    OpFailHooks noAbort = log.Hooks();
    noAbort.catchAbort = false;
    EXPECT_THROW((void)RunGuardedOp([&] { t.Throw<clXAbort>(); }, noAbort), clExcptType<clXAbort>);
    // One Log serves all three throws above, so an empty string covers each of them.
    EXPECT_TRUE(log.calls.empty());
}

}  // namespace
