#include "vxcommfact.h"

#include "vxcomm.h"
#include "vxcomml1.h"
#include "vxcommld.h"

std::unique_ptr<clVXCommLL> CreateProtocol(int protocol, clVXComm* owner, clCommSwtch* switches,
                                           clDataBase* database)
{
    if (protocol == 1)
        return std::make_unique<clConnect<clVXCommLL1>>(owner, switches, database);
    if (protocol == -1)
        return std::make_unique<clConnect<clVXCommLLD>>(owner, switches, database);
    return nullptr;
}
