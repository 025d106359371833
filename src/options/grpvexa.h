#pragma once

// A group of options under one name. The server holds only groups; a group
// owns its options, has no value and no record of its own, and is named by a
// resource id that is never stored.

#include <memory>
#include <utility>

#include "srvutil.h"

class TBscOptGrp : public clOptSrv<clVXGrpIDType> {
public:
    // Priority 65535, on, no options.
    explicit TBscOptGrp(TResId name);

    // Takes the option and answers it; a switched-off group adds nothing (a
    // later SwitchOn does not either): the option is dropped and null answered.
    template <class Opt>
    Opt* Add(std::unique_ptr<Opt> option)
    {
        Opt* added = option.get();
        return AddChild(std::move(option)) ? added : nullptr;
    }
};
