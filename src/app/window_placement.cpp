#include "app/window_placement.h"

#include <algorithm>

QRect windowGeometryWithin(QSize wanted, const QRect& available, int titleBarHeight)
{
    const QRect room = available.adjusted(0, titleBarHeight, 0, 0);
    const QSize size = wanted.boundedTo(room.size());
    QRect placed(QPoint(), size);
    placed.moveCenter(room.center());
    // An odd difference rounds the centre; keep the rectangle inside the room.
    placed.moveLeft(std::max(placed.left(), room.left()));
    placed.moveTop(std::max(placed.top(), room.top()));
    return placed;
}
