#include "startup.h"

#include <algorithm>
#include <limits>

#include <QDir>
#include <QFileInfo>

std::optional<QString> ResolvePrjSwitch(const QString& value, const QString& cwd)
{
    if (value.isEmpty())
        return std::nullopt;
    const QFileInfo file(QDir(cwd), value);
    if (!file.isFile())
        return std::nullopt;
    return QDir::cleanPath(file.absoluteFilePath());
}

namespace {

// The position inside area nearest to pos for a frame of the given size.
QPoint Into(QPoint pos, QSize size, const QRect& area)
{
    const int x = std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y = std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return {x, y};
}

}  // namespace

QPoint ClampFramePos(QPoint pos, QSize size, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return pos;
    // The top strip of the frame, where its title bar is: visible enough to
    // move the window by hand.
    const QRect title(pos, QSize(size.width(), std::min(size.height(), 24)));
    for (const QRect& area : screens)
        if (area.intersects(title) && area.contains(pos))
            return pos;
    QPoint best = pos;
    long long bestDist = std::numeric_limits<long long>::max();
    for (const QRect& area : screens) {
        const QPoint p = Into(pos, size, area);
        const long long dx = p.x() - pos.x();
        const long long dy = p.y() - pos.y();
        if (dx * dx + dy * dy < bestDist) {
            bestDist = dx * dx + dy * dy;
            best = p;
        }
    }
    return best;
}
