#pragma once

#include <QSettings>
#include <QString>

#include "testsupport/scratchdir.h"

// The user's settings of this program in a scratch folder of the test, empty
// at the start.
class SettingsDir {
public:
    SettingsDir()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(Dir.Get().string()));
    }
    const std::filesystem::path& Get() const { return Dir.Get(); }

private:
    ScratchDir Dir;
};
