#pragma once

#include "report/render/metafile_drawing.h"

#include <QSize>

#include <functional>

class QPaintDevice;

// Draws a picture into a placeable Windows Metafile (WMF), the older 16-bit
// vector format that office programs also open, written byte by byte without
// a library. `paint` opens a painter on the device it is given, `size` pixels
// at 96 dots per inch; lines, polygons, rectangles, curves (as polylines and
// polygons), text and images become WMF records. Logical units are a tenth of
// a pixel while the picture fits the 16-bit coordinates, coarser beyond;
// coordinates outside that range are clamped to it. The painter's clipping is
// not recorded: what it would clip away is drawn whole. The result is the
// file's bytes, or a refusal when a dashed line would need more than
// kMaxWmfDashesPerLine pieces (dashes far finer than a pixel).
inline constexpr qsizetype kMaxWmfDashesPerLine = 100'000;
MetafileBytes renderWmf(const QSize& size, const std::function<void(QPaintDevice&)>& paint);
