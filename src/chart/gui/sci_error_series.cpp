/*
 * Points sit sorted by X in the plottable's data container, and draw walks them in that order. For
 * each one drawValue paints the marker, has barEnd turn the value plus and minus its error into
 * two pixel ends, and passes them to DrawError, which paints those the style asks for. The style
 * also decides which axis the error is measured along. The legend icon uses the same pen and bar
 * code, with ends taken from its box. Changing style, width or unit queues a replot; the point,
 * colour and marker methods do not ask for one themselves.
 */
#include "chart/gui/sci_error_series.h"

#include <algorithm>
#include <cmath>
#include <limits>

TSciErrorSeries::TSciErrorSeries(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPAbstractPlottable1D<SciErrorData>(keyAxis, valueAxis)
    , errorPen_(Qt::black, 1)
{
    setPen(QPen(Qt::black));
    setBrush(Qt::NoBrush);
    setSelectable(QCP::stNone);
}

// An insertion shifts the index of each later point, so an index kept from an earlier call can go
// stale.
int TSciErrorSeries::AddErrorPoint(double x, double y, double error, const QString& label, const QColor& colour)
{
    // Points keep the order of their X values. The container appends a point whose
    // X is not below the last one and otherwise inserts it before the first point
    // with the same or a larger X: its index is found the same way.
    int index = dataCount();
    // With X values 1, 2, 2, 3, adding 3 gives index 4 at the end, while adding 2 gives index 1,
    // ahead of both equal points.
    if (!mDataContainer->isEmpty() && x < (mDataContainer->constEnd() - 1)->key) {
        const auto it = std::lower_bound(mDataContainer->constBegin(), mDataContainer->constEnd(), x,
            [](const SciErrorData& d, double key) { return d.key < key; });
        index = static_cast<int>(it - mDataContainer->constBegin());
    }
    mDataContainer->add(SciErrorData { x, y, error, label, colour });
    return index;
}

const SciErrorData& TSciErrorSeries::point(int index) const
{
    // The index must be from 0 to count() - 1, and the reference does not outlive a change to the
    // container's points.
    return *mDataContainer->at(index);
}

double TSciErrorSeries::GetErrorValue(int index) const
{
    return point(index).error;
}

// Writing in place keeps the container sorted, because the error takes no part in the order.
void TSciErrorSeries::SetErrorValue(int index, double value)
{
    (mDataContainer->begin() + index)->error = value;
}

void TSciErrorSeries::clear()
{
    mDataContainer->clear();
}

void TSciErrorSeries::SetErrorPen(const QPen& pen)
{
    errorPen_ = pen;
    SetSeriesColor(pen.color());
}

void TSciErrorSeries::SetSeriesColor(const QColor& colour)
{
    QPen seriesPen = pen();
    seriesPen.setColor(colour);
    setPen(seriesPen);
    // Both pens need the colour: points without their own take it from the series pen, the legend
    // icon from errorPen_.
    errorPen_.setColor(colour);
}

void TSciErrorSeries::SetErrorStyle(TErrorSeriesStyle style)
{
    if (style != errorStyle_) {
        errorStyle_ = style;
        repaint();
    }
}

void TSciErrorSeries::SetErrorWidth(int width)
{
    if (width != errorWidth_) {
        errorWidth_ = width;
        repaint();
    }
}

void TSciErrorSeries::SetErrorWidthUnits(TErrorWidthUnits units)
{
    if (units != errorWidthUnits_) {
        errorWidthUnits_ = units;
        repaint();
    }
}

void TSciErrorSeries::setMarkerSize(double pixels)
{
    markerSize_ = pixels;
}

void TSciErrorSeries::setMarkerVisible(bool visible)
{
    markerVisible_ = visible;
}

void TSciErrorSeries::repaint()
{
    // A queued replot waits for the event loop, so several changes in a row share one repaint.
    if (mParentPlot)
        mParentPlot->replot(QCustomPlot::rpQueuedReplot);
}

int TSciErrorSeries::capWidthPixels() const
{
    // The defaults, 300 % of a 4 pixel marker, give 12 pixels; 50 % of 5 pixels is 2.5 and gives
    // 2.
    if (errorWidthUnits_ == ewuPixels)
        return errorWidth_;
    // Percent of the marker, rounded to the nearest pixel, halves to even.
    return static_cast<int>(std::nearbyint(errorWidth_ * markerSize_ / 100.0));
}

double TSciErrorSeries::MaxYValue() const
{
    if (mDataContainer->isEmpty())
        return 0.0;
    double largest = -std::numeric_limits<double>::infinity();
    // A NaN fails the comparison and drops out, so y = 5 with a NaN error still counts as 5.
    for (const SciErrorData& d : *mDataContainer)
        largest = std::max({ largest, d.value, d.value + d.error });
    return largest;
}

double TSciErrorSeries::MinYValue() const
{
    if (mDataContainer->isEmpty())
        return 0.0;
    double smallest = std::numeric_limits<double>::infinity();
    // y = 5 with error 2 counts as 3, or as 5 for essTop, which has no downward bar.
    for (const SciErrorData& d : *mDataContainer)
        smallest = std::min(smallest, errorStyle_ == essTop ? d.value : d.value - d.error);
    return smallest;
}

QCPRange TSciErrorSeries::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const
{
    return mDataContainer->keyRange(foundRange, inSignDomain);
}

QCPRange TSciErrorSeries::getValueRange(
    bool& foundRange, QCP::SignDomain inSignDomain, const QCPRange& inKeyRange) const
{
    // Every y, y + e and (but for essTop) y − e that lies in the sign domain.
    const bool restrictKeys = inKeyRange != QCPRange();
    const auto inDomain = [inSignDomain](double v) {
        return std::isfinite(v)
            && (inSignDomain == QCP::sdBoth || (inSignDomain == QCP::sdPositive && v > 0)
                || (inSignDomain == QCP::sdNegative && v < 0));
    };
    QCPRange range;
    foundRange = false;
    for (const SciErrorData& d : *mDataContainer) {
        // The default key range, 0 to 0, stands for no restriction on X.
        if (restrictKeys && !inKeyRange.contains(d.key))
            continue;
        // Each bound is judged by itself: y = 1 with error 3 in the positive domain gives 1 to 4,
        // since −2 is left out.
        const double candidates[] = { d.value, d.value + d.error, errorStyle_ == essTop ? d.value : d.value - d.error };
        for (double v : candidates) {
            if (!inDomain(v))
                continue;
            // The first value has to set the range, as expanding the default one would pull zero
            // into it.
            if (!foundRange) {
                range = QCPRange(v, v);
                foundRange = true;
            } else {
                range.expand(v);
            }
        }
    }
    return range;
}

double TSciErrorSeries::selectTest(const QPointF& pos, bool onlySelectable, QVariant* details) const
{
    if ((onlySelectable && mSelectable == QCP::stNone) || mDataContainer->isEmpty() || !mKeyAxis || !mValueAxis)
        return -1;
    double best = std::numeric_limits<double>::max();
    int bestIndex = -1;
    // Distance is taken in pixels to the point itself, not to its bar; on a tie the lower index
    // stays.
    for (int i = 0; i < dataCount(); ++i) {
        const QPointF p = coordsToPixels(point(i).key, point(i).value);
        const double distance = QLineF(p, pos).length();
        if (distance < best) {
            best = distance;
            bestIndex = i;
        }
    }
    // The end of a data range is exclusive, so point 7 is reported as 7 to 8.
    if (details)
        details->setValue(QCPDataSelection(QCPDataRange(bestIndex, bestIndex + 1)));
    return best;
}

TSciErrorSeries::BarEnd TSciErrorSeries::barEnd(const QCPAxis* axis, double from, double to) const
{
    // From 2 to −3 the sign changes, and the bar runs to the lower end of the visible range
    // without a cap. From 2 to 0.5 it does not, and the bar ends at 0.5 with a cap.
    if (axis->scaleType() == QCPAxis::stLogarithmic && (to <= 0) != (from <= 0)) {
        // The bound lies beyond the logarithmic axis: run the bar to the edge.
        const double edge = to < from ? axis->range().lower : axis->range().upper;
        return { axis->coordToPixel(edge), false };
    }
    return { axis->coordToPixel(to), true };
}

void TSciErrorSeries::PrepareErrorPen(QCPPainter* painter, int index) const
{
    QPen pen = errorPen_;
    if (index != -1) {
        const QColor colour = point(index).colour;
        pen.setColor(colour.isValid() ? colour : SeriesColor());
    }
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->setBackgroundMode(Qt::TransparentMode);
}

void TSciErrorSeries::DrawError(
    QCPPainter* painter, QPointF origin, int capWidth, BarEnd towardLarger, BarEnd towardSmaller) const
{
    // A width of 5 gives 2 each way, a cap 4 pixels long.
    const int half = capWidth / 2; // rounds toward zero
    // The end's pixel is an x coordinate for horizontal styles and a y coordinate for vertical
    // ones, so callers must compute it along the matching axis.
    const auto bar = [&](BarEnd end) {
        if (horizontal()) {
            painter->drawLine(origin, QPointF(end.pixel, origin.y()));
            if (end.capped)
                painter->drawLine(QPointF(end.pixel, origin.y() - half), QPointF(end.pixel, origin.y() + half));
        } else {
            painter->drawLine(origin, QPointF(origin.x(), end.pixel));
            if (end.capped)
                painter->drawLine(QPointF(origin.x() - half, end.pixel), QPointF(origin.x() + half, end.pixel));
        }
    };
    switch (errorStyle_) {
    case essLeft:
    case essBottom:
        bar(towardSmaller);
        break;
    case essRight:
    case essTop:
        bar(towardLarger);
        break;
    case essLeftRight:
        bar(towardSmaller);
        bar(towardLarger);
        break;
    case essTopBottom:
        bar(towardLarger);
        bar(towardSmaller);
        break;
    }
}

void TSciErrorSeries::drawValue(QCPPainter* painter, int index) const
{
    const SciErrorData& d = point(index);
    const QPointF origin = coordsToPixels(d.key, d.value);
    if (markerVisible_) {
        const QColor colour = d.colour.isValid() ? d.colour : SeriesColor();
        const QCPScatterStyle marker(QCPScatterStyle::ssSquare, colour, colour, markerSize_);
        marker.applyTo(painter, pen());
        marker.drawShape(painter, origin);
    }
    // The marker is already painted, so a point with a zero or NaN error still shows without a
    // bar.
    if (errorPen_.style() == Qt::NoPen || d.error == 0.0 || std::isnan(d.error))
        return;
    const QCPAxis* axis = horizontal() ? mKeyAxis.data() : mValueAxis.data();
    const double position = horizontal() ? d.key : d.value;
    // This must follow the marker, whose applyTo leaves its own pen and brush on the painter.
    PrepareErrorPen(painter, index);
    DrawError(painter, origin, capWidthPixels(), barEnd(axis, position, position + d.error),
        barEnd(axis, position, position - d.error));
}

void TSciErrorSeries::draw(QCPPainter* painter)
{
    if (!mKeyAxis || !mValueAxis || mDataContainer->isEmpty())
        return;
    applyDefaultAntialiasingHint(painter);
    // Each point is finished before the next, so where they overlap the later one lies on top.
    for (int i = 0; i < dataCount(); ++i)
        drawValue(painter, i);
}

void TSciErrorSeries::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    PrepareErrorPen(painter, -1);
    const QPointF centre((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
    // Half the box, rounded toward zero, each way from the centre.
    const double half = std::trunc((horizontal() ? rect.width() : rect.height()) / 2);
    const double along = horizontal() ? centre.x() : centre.y();
    const double larger = horizontal() ? along + half : along - half; // screen Y grows downward
    const double smaller = horizontal() ? along - half : along + half;
    // A vertical style in a box 20 wide and 10 high gets bars of 5 pixels each way and caps 20
    // across.
    DrawError(painter, centre, static_cast<int>(rect.width()), { larger, true }, { smaller, true });
}
