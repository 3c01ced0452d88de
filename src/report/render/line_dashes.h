#pragma once

#include <QList>
#include <QPen>
#include <QPolygonF>

#include <optional>

// The dashes of a line drawn with `pen`, `widthPixels` wide, as solid pieces
// (the whole line for a pen without dashes, or with a pattern of negative or
// infinite entries). Metafile players draw WMF's own dashed pens solid (GDI
// when they are wider than a pixel, some players at any width), so the dashes
// are laid out for them: Qt's dash pattern alternates
// dash and gap lengths in pen widths (at least a pixel), starting at the pen's
// dash offset. A pattern fine enough to cut the line into more than
// `maxPieces` pieces gives none (nullopt): the pieces are counted before any
// is made, so a hostile pattern costs no more than the count.
std::optional<QList<QPolygonF>> dashPieces(
    const QPolygonF& line, const QPen& pen, double widthPixels, qsizetype maxPieces);
