#include "report/gui/chart_output.h"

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

void printChart(QCustomPlot* chart, QPrinter* printer, bool proportional)
{
    printer->setPageOrientation(QPageLayout::Landscape);
    QCPPainter painter(printer);
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    const double scale = printer->resolution() / kScreenDpi;
    // The page in the chart's own pixels.
    QSizeF area(page.width() / scale, page.height() / scale);
    if (proportional) {
        const QSize screen = chartSize(chart);
        const double fit = std::min(area.width() / screen.width(), area.height() / screen.height());
        area = QSizeF(screen.width() * fit, screen.height() * fit);
    }
    painter.scale(scale, scale);
    chart->toPainter(&painter, static_cast<int>(area.width()), static_cast<int>(area.height()));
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
