#pragma once

#include <QList>
#include <QPen>
#include <QPolygonF>

// The dashes of a line drawn with `pen`, `widthPixels` wide, as solid pieces
// (the whole line for a pen without dashes). Metafile players draw WMF's own
// dashed pens solid (GDI when they are wider than a pixel, some players at any
// width), so the dashes are laid out for them: Qt's dash pattern alternates
// dash and gap lengths in pen widths (at least a pixel), starting at the pen's
// dash offset.
QList<QPolygonF> dashPieces(const QPolygonF& line, const QPen& pen, double widthPixels);
