#pragma once

// Where the help dialog and the main window go on a screen, as plain
// arithmetic on rectangles so that it can be checked without a screen.
// Rectangles are QRects: right() and bottom() are the last column and row
// inside the area, not one past them.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace keyloom {

/// `value` / 2, rounded toward negative infinity (-5 gives -3).
constexpr int floorHalf(int value)
{
    return value / 2 - (value < 0 && value % 2 != 0 ? 1 : 0);
}

/// The position of a dialog frame of `dialogFrame` beside a window at
/// `windowPos` whose frame is `windowFrame`: one pixel to its right, or to
/// its left when the right side reaches the last columns of `area`;
/// vertically centred on the window, and kept inside `area`'s left and top
/// and above its last row.
inline QPoint besideWindowPosition(const QPoint &windowPos, const QSize &windowFrame, const QSize &dialogFrame,
                                   const QRect &area)
{
    int x = windowPos.x() + windowFrame.width() + 1;
    if (x + dialogFrame.width() >= area.right())
        x = windowPos.x() - dialogFrame.width() - 1;
    int y = windowPos.y() + floorHalf(windowFrame.height() - dialogFrame.height());
    x = qMax(x, area.left());
    y = qMax(y, area.top());
    if (y + dialogFrame.height() >= area.bottom())
        y = area.bottom() - dialogFrame.height();
    return {x, y};
}

/// The position of a window of `windowSize` (without its frame) centred on
/// `area`'s size measured from the origin; at 100 on an axis where it would
/// reach the area's last column or row; never left of or above the area.
inline QPoint centredPosition(const QSize &windowSize, const QRect &area)
{
    int x = floorHalf(area.width() - windowSize.width());
    if (x + windowSize.width() >= area.right())
        x = 100;
    int y = floorHalf(area.height() - windowSize.height());
    if (y + windowSize.height() >= area.bottom())
        y = 100;
    return {qMax(x, area.left()), qMax(y, area.top())};
}

} // namespace keyloom
