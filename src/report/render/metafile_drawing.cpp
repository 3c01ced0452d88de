/*
 * Keeps the painter state that metafile drawing needs and converts it, with text, images and
 * paths, into the terms of GDI. Qt reports state changes through updateState before it draws;
 * drawPath and the derived engines then read the stored pen, brush and transform. The free
 * functions hold no state and work out widths, text placement, colours and bitmap rows from their
 * arguments.
 */
#include "report/render/metafile_drawing.h"

#include <QFont>
#include <QGradient>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

int MetafilePaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        // At 25.4 mm to the inch, 960 pixels are 10 inches and give 254 mm.
        return static_cast<int>(std::lround(size_.width() * 25.4 / kMetafileDpi));
    case PdmHeightMM:
        return static_cast<int>(std::lround(size_.height() * 25.4 / kMetafileDpi));
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return static_cast<int>(kMetafileDpi);
    case PdmNumColors:
        return 1 << 24;
    case PdmDepth:
        return 24;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // Qt asks for the ratio multiplied by this factor so that fractions survive as integers;
        // the plain factor therefore stands for a ratio of 1.
        return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
}

double penWidthPixels(const QPen& pen, const QTransform& transform)
{
    if (pen.isCosmetic())
        return std::max(1.0, pen.widthF());
    // The scale is the length of the mapped horizontal unit vector: a rotation leaves the width
    // alone, a doubling doubles it. Vertical scaling does not count.
    return pen.widthF() * std::hypot(transform.m11(), transform.m12());
}

GdiTextPlacement gdiTextPlacement(const QPointF& position, const QFont& font, const QTransform& transform)
{
    GdiTextPlacement placement;
    placement.origin = transform.map(position);
    // Mapping a step along the baseline shows where the text runs after the transform. Since y
    // grows downwards, the angle is negated: a text running straight up has the direction (0, -1)
    // and gets 900.
    const QPointF direction = transform.map(position + QPointF(1, 0)) - placement.origin;
    placement.escapement = static_cast<int>(std::lround(-std::atan2(direction.y(), direction.x()) * 1800.0 / M_PI));
    // A font sized in points reports a pixel size of -1, so its points are converted: 9 points are
    // 12 pixels.
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * kMetafileDpi / 72.0;
    placement.height = pixels * std::hypot(transform.m11(), transform.m12());
    return placement;
}

QByteArray dibRows(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888).mirrored();
    // Rounds the row up to a multiple of 4: 5 pixels take 15 bytes and get a stride of 16. The
    // filler bytes stay zero.
    const qsizetype stride = (rgb.width() * 3 + 3) & ~3;
    QByteArray rows(stride * rgb.height(), '\0');
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* line = rgb.constScanLine(y);
        char* out = rows.data() + y * stride;
        for (int x = 0; x < rgb.width(); ++x) { // RGB to the BGR order of a DIB
            out[3 * x] = static_cast<char>(line[3 * x + 2]);
            out[3 * x + 1] = static_cast<char>(line[3 * x + 1]);
            out[3 * x + 2] = static_cast<char>(line[3 * x]);
        }
    }
    return rows;
}

void MetafilePaintEngine::updateState(const QPaintEngineState& changed)
{
    // The state object is good only for the parts marked as changed; the others keep their earlier
    // values.
    if (changed.state() & DirtyPen)
        pen_ = changed.pen();
    if (changed.state() & DirtyBrush)
        brush_ = changed.brush();
    if (changed.state() & DirtyTransform)
        transform_ = changed.transform();
}

void MetafilePaintEngine::drawPath(const QPainterPath& path)
{
    // Mapping comes before the curves are flattened, so their smoothness suits the device pixels
    // and not the drawing's own scale.
    const QList<QPolygonF> polygons = transform_.map(path).toSubpathPolygons();
    // The subpaths are filled together so that the fill rule can cut holes, then outlined one by
    // one on top of the fill.
    if (fills(brush_))
        fillPolygons(polygons, path.fillRule());
    if (strokes(pen_))
        for (const QPolygonF& polygon : polygons)
            strokePolyline(polygon);
}

void MetafilePaintEngine::drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source)
{
    drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
}

bool strokes(const QPen& pen)
{
    return pen.style() != Qt::NoPen && pen.color().alpha() > 0;
}

bool fills(const QBrush& brush)
{
    return brush.style() != Qt::NoBrush && fillColour(brush).alpha() > 0;
}

QColor fillColour(const QBrush& brush)
{
    if (const QGradient* gradient = brush.gradient(); gradient && !gradient->stops().isEmpty())
        return gradient->stops().first().second;
    return brush.color();
}
