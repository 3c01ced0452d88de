#include "chart/gui/framed_legend.h"

namespace {

// The shadow falls this far right of and below the box, in pixels.
constexpr double kShadowOffset = 2.0;
constexpr double kCornerRadius = 4.0;

} // namespace

FramedLegend::FramedLegend()
{
    setBrush(Qt::white);
    setBorderPen(QPen(Qt::black, 1));
}

void FramedLegend::draw(QCPPainter* painter)
{
    if (itemCount() == 0)
        return;
    // The box and its shadow both stay inside the legend's outer rectangle, so
    // whatever the layout gives the legend covers the whole drawing.
    const QRectF box = QRectF(mOuterRect).adjusted(0.5, 0.5, -0.5 - kShadowOffset, -0.5 - kShadowOffset);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::gray);
    painter->drawRoundedRect(box.translated(kShadowOffset, kShadowOffset), kCornerRadius, kCornerRadius);
    painter->setBrush(mBrush);
    painter->setPen(mBorderPen);
    painter->drawRoundedRect(box, kCornerRadius, kCornerRadius);
    drawDividingLines(painter, box);
}

void FramedLegend::drawDividingLines(QCPPainter* painter, const QRectF& box) const
{
    painter->setPen(QPen(Qt::gray, 0, Qt::DotLine));
    for (int i = 1; i < itemCount(); ++i) {
        const QRect before = item(i - 1)->outerRect();
        const QRect after = item(i)->outerRect();
        // Entries stacked one below the other are parted by a horizontal line,
        // entries side by side by a vertical one, midway between the two.
        if (after.top() >= before.bottom()) {
            const double y = (before.bottom() + after.top() + 1) / 2.0;
            painter->drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        } else {
            const double x = (before.right() + after.left() + 1) / 2.0;
            painter->drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
        }
    }
}
