#pragma once

// Every control of the program carries its id in its object name, "ctl<id>":
// options, help and tests find a control by it.

#include <QString>

[[nodiscard]] inline QString CtlName(int id) { return QStringLiteral("ctl%1").arg(id); }
