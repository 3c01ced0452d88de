/*
 * Paints a fixed picture with any painter into any rectangle and, for callers that need a pixmap,
 * renders it at a given size. Curve and error bars are computed from a formula on each call.
 */
#include "common/gui/program_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

void drawSigmaTauPicture(QPainter& p, const QRect& area)
{
    p.fillRect(area, QColor(250, 252, 255));
    p.setPen(QPen(QColor(200, 210, 225), 1));
    for (int k = 1; k < 6; ++k) {
        // Multiplying before dividing keeps rounding errors from adding up: at width 100 the fifth
        // line falls at 83, not at 5 * 16 = 80.
        const int x = area.left() + k * area.width() / 6;
        const int y = area.top() + k * area.height() / 6;
        p.drawLine(x, area.top(), x, area.bottom());
        p.drawLine(area.left(), y, area.right(), y);
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(area.adjusted(0, 0, -1, -1));

    QPainterPath curve;
    const int points = 10;
    for (int i = 0; i < points; ++i) {
        const double t = static_cast<double>(i) / (points - 1);
        const double decades = std::log10(std::pow(10.0, -1.2 * t) + 0.08);
        const double x = area.left() + 20 + t * (area.width() - 40);
        const double y = area.top() + 30 + (-decades / 1.2) * (area.height() - 70);
        // Half the bar's length in pixels, growing with the square of t from 4 at the left end to
        // 18 at the right.
        const double bar = 4 + 14 * t * t;
        p.setPen(QPen(QColor(200, 0, 0), 1));
        p.drawLine(QPointF(x, y - bar), QPointF(x, y + bar));
        p.drawLine(QPointF(x - 4, y - bar), QPointF(x + 4, y - bar));
        p.drawLine(QPointF(x - 4, y + bar), QPointF(x + 4, y + bar));
        if (i == 0)
            curve.moveTo(x, y);
        else
            curve.lineTo(x, y);
    }
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawPath(curve);
}

QPixmap programIcon(int size)
{
    QPixmap pixmap(size, size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSigmaTauPicture(painter, pixmap.rect());
    return pixmap;
}
