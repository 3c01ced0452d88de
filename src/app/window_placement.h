#pragma once

#include <QRect>

// Where the main window opens: `wanted` (its client size) shrunk to fit the
// screen's available area with room for a title bar `titleBarHeight` high
// above it, and centred there, so that the title bar is never off screen.
QRect windowGeometryWithin(QSize wanted, const QRect& available, int titleBarHeight);
