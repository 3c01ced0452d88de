#include "chart/gui/kestra_chart.h"

#include "chart/gui/framed_legend.h"
#include "common/app_texts.h"
#include "common/c_format.h"

#include <QToolTip>

#include <cmath>

namespace {

constexpr const char* kValueFormatProperty = "valueFormat";
// The share of an inset axis left free at each end.
constexpr double kAxisInset = 0.05;
// How close the mouse must be to a point for its marks tip, in pixels.
constexpr double kMarksTipReach = 6.0;
// A stretch factor that gives a layout cell no more than its content needs.
constexpr double kFitContent = 0.001;

QFont pixelFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString formatValue(const QCPAbstractPlottable* series, double value)
{
    const QByteArray format = series->property(kValueFormatProperty).toByteArray();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return QString::fromStdString(cformat(format.isEmpty() ? "%g" : format.constData(), value)).trimmed();
#pragma GCC diagnostic pop
}

} // namespace

KestraChart::KestraChart(const QString& subtitle, QWidget* parent)
    : QCustomPlot(parent)
{
    setBackground(Qt::white);
    // The program's legend replaces QCustomPlot's, and the axes move into an
    // area of their own that the legend can share.
    setAutoAddPlottableToLegend(false);
    delete legend;
    legend = new FramedLegend;
    legend->setVisible(false);
    plotArea_ = new QCPLayoutGrid;
    QCPAxisRect* axes = axisRect();
    plotLayout()->take(axes);
    plotLayout()->addElement(0, 0, plotArea_);
    plotArea_->addElement(0, 0, axes);

    // The chart's texts are in the program's font, not the application's
    // default: the window's charts and those drawn off screen for a report look
    // alike. The axes and the legend took the default when they were made.
    setFont(pixelFont(11));
    for (QCPAxis* axis : axisRect()->axes()) {
        axis->setTickLabelFont(font());
        axis->setLabelFont(font());
    }
    legend->setFont(font());
    title_ = new QCPTextElement(this, QString::fromLatin1(AppTexts::kMainCaption), pixelFont(19, true));
    title_->setTextColor(QColor(0, 0, 128));
    subtitle_ = new QCPTextElement(this, subtitle, pixelFont(13, true));
    footer_ = new QCPTextElement(
        this, QStringLiteral("Produced by ") + QString::fromLatin1(AppTexts::kMainCaption), pixelFont(11));
    footer_->setTextFlags(Qt::AlignRight | Qt::AlignVCenter);
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, title_);
    plotLayout()->insertRow(1);
    plotLayout()->addElement(1, 0, subtitle_);
    plotLayout()->addElement(plotLayout()->rowCount(), 0, footer_);
    plotLayout()->setRowSpacing(0);
    placeLegend();
    legend->setLayer(QStringLiteral("legend"));

    setSelectionRectMode(QCP::srmZoom);
    QPen zoomPen(Qt::black, 1, Qt::DotLine);
    selectionRect()->setPen(zoomPen);
    selectionRect()->setBrush(Qt::NoBrush);
    setMouseTracking(true);
}

void KestraChart::setTitleShown(bool shown)
{
    if (shown == titleShown())
        return;
    // Out of the layout the element would still draw itself where it stood.
    title_->setVisible(shown);
    if (shown) {
        plotLayout()->insertRow(0);
        plotLayout()->addElement(0, 0, title_);
    } else {
        plotLayout()->take(title_);
        plotLayout()->simplify();
    }
}

void KestraChart::setLegendShown(bool shown)
{
    legend->setVisible(shown);
    placeLegend();
}

void KestraChart::setLegendSide(LegendSide side)
{
    legendSide_ = side;
    placeLegend();
}

void KestraChart::placeLegend()
{
    // Held here: once out of the layout, the chart no longer finds its axes.
    QCPAxisRect* axes = axisRect();
    if (legend->layout())
        legend->layout()->take(legend);
    if (legendSlot_)
        plotArea_->remove(legendSlot_);
    legendSlot_ = nullptr;
    plotArea_->take(axes);
    plotArea_->simplify();
    if (!legend->visible()) {
        // Held by the axes' inset layout, which gives it no room.
        axes->insetLayout()->addElement(legend, Qt::AlignRight | Qt::AlignTop);
        plotArea_->addElement(0, 0, axes);
        return;
    }
    // The slot holds the legend at its own size, at the top of a side column or
    // in the middle of a row above or below the axes; empty elements take the
    // rest of the slot.
    const bool beside = legendSide_ == LegendSide::Right || legendSide_ == LegendSide::Left;
    legend->setFillOrder(beside ? QCPLayoutGrid::foRowsFirst : QCPLayoutGrid::foColumnsFirst);
    legendSlot_ = new QCPLayoutGrid;
    if (beside) {
        legendSlot_->addElement(0, 0, legend);
        legendSlot_->addElement(1, 0, new QCPLayoutElement(this));
        legendSlot_->setRowStretchFactors({ kFitContent, 1 });
        legendSlot_->setMargins(QMargins(4, 12, 6, 0)); // clear of the chart's edge
    } else {
        legendSlot_->addElement(0, 0, new QCPLayoutElement(this));
        legendSlot_->addElement(0, 1, legend);
        legendSlot_->addElement(0, 2, new QCPLayoutElement(this));
        legendSlot_->setColumnStretchFactors({ 1, kFitContent, 1 });
    }
    const bool legendFirst = legendSide_ == LegendSide::Left || legendSide_ == LegendSide::Top;
    const int legendIndex = legendFirst ? 0 : 1;
    const int axesIndex = 1 - legendIndex;
    QList<double> stretch { 1, 1 };
    stretch[legendIndex] = kFitContent;
    if (beside) {
        plotArea_->addElement(0, legendIndex, legendSlot_);
        plotArea_->addElement(0, axesIndex, axes);
        plotArea_->setColumnStretchFactors(stretch);
    } else {
        plotArea_->addElement(legendIndex, 0, legendSlot_);
        plotArea_->addElement(axesIndex, 0, axes);
        plotArea_->setRowStretchFactors(stretch);
    }
}

void KestraChart::setValueFormat(QCPAbstractPlottable* series, const char* format)
{
    series->setProperty(kValueFormatProperty, QByteArray(format));
}

void KestraChart::setInsetRange(QCPAxis* axis, double lower, double upper)
{
    const bool log = axis->scaleType() == QCPAxis::stLogarithmic;
    const double a = log ? std::log10(lower) : lower;
    const double b = log ? std::log10(upper) : upper;
    const double margin = (b - a) * kAxisInset / (1 - 2 * kAxisInset);
    if (!(margin > 0)) {
        axis->setRange(lower, upper);
        return;
    }
    axis->setRange(log ? std::pow(10.0, a - margin) : a - margin, log ? std::pow(10.0, b + margin) : b + margin);
}

QCPRange KestraChart::insetRange(const QCPAxis* axis)
{
    const bool log = axis->scaleType() == QCPAxis::stLogarithmic;
    const QCPRange shown = axis->range();
    const double a = log ? std::log10(shown.lower) : shown.lower;
    const double b = log ? std::log10(shown.upper) : shown.upper;
    const double margin = (b - a) * kAxisInset;
    return log ? QCPRange(std::pow(10.0, a + margin), std::pow(10.0, b - margin)) : QCPRange(a + margin, b - margin);
}

void KestraChart::showFullView()
{
    if (fullView_) {
        fullView_();
    } else {
        rescaleAxes(true);
        replot();
    }
}

void KestraChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    QCustomPlot::mouseDoubleClickEvent(event);
    showFullView();
}

QString KestraChart::marksTipAt(const QPointF& pos)
{
    QCPAbstractPlottable* nearest = nullptr;
    int nearestIndex = -1;
    double nearestDistance = kMarksTipReach;
    for (int i = 0; i < plottableCount(); ++i) {
        QCPAbstractPlottable* series = plottable(i);
        QCPPlottableInterface1D* points = series->interface1D();
        if (!series->visible() || !points)
            continue;
        // The series names its point nearest to the mouse; the tip needs the point
        // itself within reach, not just the line through it.
        QVariant details;
        if (series->selectTest(pos, false, &details) < 0)
            continue;
        const QCPDataSelection hit = details.value<QCPDataSelection>();
        if (hit.isEmpty())
            continue;
        const int index = hit.dataRange().begin();
        const double distance = QLineF(points->dataPixelPosition(index), pos).length();
        if (distance > nearestDistance)
            continue;
        nearest = series;
        nearestIndex = index;
        nearestDistance = distance;
    }
    if (!nearest)
        return {};
    if (pointTip_) {
        const QString tip = pointTip_(nearest, nearestIndex);
        if (!tip.isEmpty())
            return tip;
    }
    QCPPlottableInterface1D* points = nearest->interface1D();
    return QString::fromStdString(cformat("%5.5g", points->dataMainKey(nearestIndex))).trimmed() + QStringLiteral("  ")
        + formatValue(nearest, points->dataMainValue(nearestIndex));
}

void KestraChart::mouseMoveEvent(QMouseEvent* event)
{
    QCustomPlot::mouseMoveEvent(event);
    if (!marksTip_)
        return;
    const QString tip = marksTipAt(event->position());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), tip, this);
}
