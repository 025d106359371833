/*
 * Wraps a group's resource name as the id its base takes.
 */
#include "grpvexa.h"

TBscOptGrp::TBscOptGrp(TResId name) : clOptSrv<clVXGrpIDType>(clID<clVXGrpIDType>(std::move(name)), 65535) {}
