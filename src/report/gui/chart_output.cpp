#include "report/gui/chart_output.h"

#include "chart/gui/kestra_chart.h"
#include "report/render/clipping_device.h"
#include "report/render/emf_writer.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QPrinter>
#include <QSvgGenerator>

#include <algorithm>

namespace {

// Charts are laid out for a 96 dpi screen; other devices scale them up.
constexpr double kScreenDpi = 96.0;

QSize chartSize(const QCustomPlot* chart)
{
    return chart->size().isEmpty() ? QSize(800, 600) : chart->size();
}

// The chart at `size` on a device that ignores clipping, as the SVG generator
// and the metafile writer do: the clipping is applied on the way, or the
// curves of a zoomed chart would run past its axes over the whole picture.
void paintChartClipped(QCustomPlot* chart, QPaintDevice& device, const QSize& size)
{
    QPainter target(&device);
    ClippingDevice clipped(target, ClippingDevice::Text::AsText);
    QCPPainter painter(&clipped);
    chart->toPainter(&painter, size.width(), size.height());
}

} // namespace

QRectF chartPrintArea(const QRectF& page, const KestraChart& chart)
{
    const KestraChart::PrintMargins& m = chart.printMargins();
    QRectF area = page.adjusted(page.width() * m.left / 100, page.height() * m.top / 100, -page.width() * m.right / 100,
        -page.height() * m.bottom / 100);
    if (chart.printProportional()) {
        const QSizeF screen = chartSize(&chart);
        const double fit = std::min(area.width() / screen.width(), area.height() / screen.height());
        const QSizeF kept = screen * fit;
        area = QRectF(area.center() - QPointF(kept.width() / 2, kept.height() / 2), kept);
    }
    return area;
}

void printChart(KestraChart* chart, QPrinter* printer)
{
    printer->setPageOrientation(QPageLayout::Landscape);
    QCPPainter painter(printer);
    // The painter's origin is the top left corner of the printable part of the page.
    const QRectF page(QPointF(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    const QRectF area = chartPrintArea(page, *chart);
    const double scale = printer->resolution() / kScreenDpi;
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    // The area in the chart's own pixels.
    chart->toPainter(&painter, static_cast<int>(area.width() / scale), static_cast<int>(area.height() / scale));
}

QByteArray chartAsSvg(QCustomPlot* chart)
{
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    const QSize size = chartSize(chart);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QStringLiteral("Kestra plot"));
    paintChartClipped(chart, generator, size);
    return svg;
}

QByteArray chartAsEmf(QCustomPlot* chart)
{
    const QSize size = chartSize(chart);
    return renderEmf(size, [chart, size](QPaintDevice& device) { paintChartClipped(chart, device, size); });
}

QImage chartAsImage(QCustomPlot* chart)
{
    const QSize size = chartSize(chart);
    return chart->toPixmap(size.width(), size.height()).toImage();
}
