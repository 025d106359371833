#pragma once

// A project file read on trial: into an option tree of its own, so that a
// file that does not read whole leaves the project on screen as it was.

#include <cstdint>
#include <optional>

#include <QString>

// The report (a string of the program's table) that tells why the project
// file could not be taken; none when it reads whole. A file that cannot be
// opened or ends inside its header or a record is told as invalid or
// corrupted, like a header of another kind.
[[nodiscard]] std::optional<std::uint16_t> TryProjectFile(const QString& path);
