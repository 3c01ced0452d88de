/*
 * Paints one prepared sheet into a rectangle of any paint device. paintSheet() scales the painter
 * so that one unit is one point of the sheet, then hands the items in stored order to ItemPainter,
 * which has one overload per item type.
 */
#include "report/render/sheet_painter.h"

#include "report/render/text_metrics.h"

#include <QPainter>

namespace {

struct ItemPainter {
    QPainter& painter;
    double device_dpi;

    void operator()(const TextItem& item) const
    {
        if (item.fill)
            painter.fillRect(item.rect, *item.fill);
        // Drawn before the clip is set, since half of the frame's width lies outside the
        // rectangle.
        if (item.frameWidth > 0) {
            painter.setPen(QPen(Qt::black, item.frameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
        }
        // The font is sized in the painter's coordinates (points), whatever the
        // device's resolution.
        QFont font = reportFont(item.fontFamily, item.pointSize, item.bold);
        // Measured at the nominal size, as in the layout, so it must come before the font is
        // resized.
        const double spacing = lineSpacing(font);
        // Qt turns a point size into size * dpi / 72 units, and one unit is a point here. At 96
        // dpi a 10 point font is set to 7.5, which gives 10 units again.
        font.setPointSizeF(item.pointSize * 72.0 / device_dpi);
        painter.setFont(font);
        painter.setPen(item.colour);

        const QStringList lines = item.text.split(QChar('\n'));
        const QRectF inner = item.rect.adjusted(kTextPadding, kTextPadding, -kTextPadding, -kTextPadding);
        double top = inner.top();
        if (item.alignment & Qt::AlignVCenter)
            top += (inner.height() - lines.size() * spacing) / 2;
        else if (item.alignment & Qt::AlignBottom)
            top += inner.height() - lines.size() * spacing;
        const Qt::Alignment horizontal = item.alignment & Qt::AlignHorizontal_Mask;

        painter.save();
        // Lines that do not fit the rectangle are cut off; intersecting keeps a clip the caller
        // has set.
        painter.setClipRect(item.rect, Qt::IntersectClip);
        for (const QString& line : lines) {
            painter.drawText(QRectF(inner.left(), top, inner.width(), spacing),
                int(horizontal | Qt::AlignTop | Qt::TextSingleLine), line);
            top += spacing;
        }
        painter.restore();
    }

    void operator()(const LineItem& item) const
    {
        painter.setPen(QPen(item.colour, item.width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(item.line);
    }

    void operator()(const PictureItem& item) const
    {
        painter.save();
        painter.setClipRect(item.rect, Qt::IntersectClip);
        item.figure.paint(painter, item.rect);
        painter.restore();
    }
};

} // namespace

void paintSheet(QPainter& painter, const Sheet& sheet, const QRectF& target)
{
    // An empty size would make the scale below divide by zero.
    if (sheet.size.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(target.topLeft());
    painter.scale(target.width() / sheet.size.width(), target.height() / sheet.size.height());
    painter.fillRect(QRectF(QPointF(0, 0), sheet.size), Qt::white);
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 72.0;
    const ItemPainter itemPainter { painter, dpi > 0 ? dpi : 72.0 };
    for (const SheetItem& item : sheet.items)
        std::visit(itemPainter, item);
    painter.restore();
}
