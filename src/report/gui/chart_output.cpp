#include "report/gui/chart_output.h"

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
    QCPPainter painter(&generator);
    chart->toPainter(&painter, size.width(), size.height());
    painter.end();
    return svg;
}

QImage chartAsImage(QCustomPlot* chart)
{
    const QSize size = chartSize(chart);
    return chart->toPixmap(size.width(), size.height()).toImage();
}
