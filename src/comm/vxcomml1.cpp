// The programmer's protocol object: construction, destruction and the
// module's pointer to it.

#include "vxcomml1.h"

#include "vxport.h"

namespace {
clVXCommLL1* CurCommLL1 = nullptr;
}  // namespace

clVXCommLL1* GetCurCommLL1() noexcept { return CurCommLL1; }

clVXCommLL1::clVXCommLL1(clCommSwtch* switches, clDataBase* database)
    : clVXCommLL1(switches, database, PortDriver(), CommClock())
{
}

clVXCommLL1::clVXCommLL1(clCommSwtch* switches, clDataBase* database, VXPortDriver& driver, pl::Clock& clock)
    : clVXCommLL(database, clock), Driver(driver), CommSwtch(switches)
{
    CurCommLL1 = this;
}

clVXCommLL1::~clVXCommLL1()
{
    if (CurCommLL1 == this)
        CurCommLL1 = nullptr;
    clVXCommLL1::Disconnect();
}
