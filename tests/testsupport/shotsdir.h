#pragma once

// The folder that scripts/screenshots names for the pictures of the windows
// (VEXA_SHOTS_DIR), made when missing; empty when none is named, and the
// picture tests then skip.

#include <QDir>
#include <QString>

inline QString ShotsDir()
{
    const QString dir = qEnvironmentVariable("VEXA_SHOTS_DIR");
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}
