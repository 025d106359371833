#pragma once

// The program's module handle and the string table of its messages.

#include <string>

#include "platform/module.h"

// The program itself: its name and the data compiled into it.
const pl::Module& GetProgramModule();

// The text of string id in the module's string table; empty when there is no
// module or no such string.
std::string LoadModuleString(const pl::Module* module, unsigned id);
