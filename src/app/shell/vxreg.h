#pragma once

// The program's per-user settings, by section and value name. They live where
// Qt keeps a user's settings for organisation "KESTRIN" and application
// "Vexa for windows" (on Linux an INI file under the user's configuration
// folder), each section a group. Nothing here reports to the user: a value
// that is missing or cannot be read answers the default.

#include <cstdint>

#include <QString>

// The stored text, or the default when the value is missing. Texts have no
// length limit.
QString RegGetString(const QString& section, const QString& name, const QString& dflt);
// The stored number, or the default when the value is missing or is not
// wholly an unsigned 32-bit number.
std::uint32_t RegGetDword(const QString& section, const QString& name, std::uint32_t dflt);
// Store a value, written through at once.
void RegSetString(const QString& section, const QString& name, const QString& text);
void RegSetDword(const QString& section, const QString& name, std::uint32_t value);
