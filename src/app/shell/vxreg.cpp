/*
 * Reads and writes the user's settings through a QSettings object opened anew for each call, so no
 * state is kept here between calls. Section and name are joined to "section/name", which makes the
 * section a group.
 */
#include "vxreg.h"

#include <QSettings>

namespace {

// Where Qt keeps the user's settings of this program.
class Store : public QSettings {
public:
    Store() : QSettings(QSettings::NativeFormat, QSettings::UserScope, "KESTRIN", "Vexa for windows") {}
};

QString Key(const QString& section, const QString& name) { return section + QLatin1Char('/') + name; }

}  // namespace

QString RegGetString(const QString& section, const QString& name, const QString& dflt)
{
    Store store;
    const QVariant value = store.value(Key(section, name));
    return value.isValid() ? value.toString() : dflt;
}

std::uint32_t RegGetDword(const QString& section, const QString& name, std::uint32_t dflt)
{
    Store store;
    const QVariant value = store.value(Key(section, name));
    if (!value.isValid())
        return dflt;
    bool ok = false;
    // Read as decimal text, so "0x10" and "4294967296" both fail and give the default.
    const uint number = value.toString().toUInt(&ok, 10);
    return ok ? number : dflt;
}

void RegSetString(const QString& section, const QString& name, const QString& text)
{
    Store store;
    store.setValue(Key(section, name), text);
    // Flushes the change to permanent storage before returning.
    store.sync();
}

void RegSetDword(const QString& section, const QString& name, std::uint32_t value)
{
    Store store;
    store.setValue(Key(section, name), static_cast<uint>(value));
    store.sync();
}
