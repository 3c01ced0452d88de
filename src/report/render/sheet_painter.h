#pragma once

#include "report/render/prepared_report.h"

#include <QRectF>

class QPainter;

// Paints one sheet into `target` (the painter's coordinates), scaled from the
// sheet's points; the same routine serves the preview, the printer, PDF,
// images and SVG. The painter's state is restored afterwards.
void paintSheet(QPainter& painter, const Sheet& sheet, const QRectF& target);
