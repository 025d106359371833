#pragma once

// Decisions of the program's start that need no window: which project file
// the "P:" switch names, and where on the screens the frame may open.

#include <optional>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The project named by the "P:" switch: the path resolved against the
// working directory when it is relative (an absolute path stays as it is),
// and only when a file of exactly that name exists there.
[[nodiscard]] std::optional<QString> ResolvePrjSwitch(const QString& value, const QString& cwd);

// Where a frame of the given size opens when its stored top-left corner is
// pos: unchanged while its title bar stays on one of the screens' available
// areas, else moved into the nearest of them (a frame larger than a screen
// keeps its top-left corner on it).
[[nodiscard]] QPoint ClampFramePos(QPoint pos, QSize size, const QList<QRect>& screens);
