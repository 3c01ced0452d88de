#include "report/figures/chart_picture.h"

#include "chart/gui/kestra_chart.h"
#include "report/render/svg_figure.h"
#include "report/render/whole_files.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPdfWriter>

#include <cmath>

namespace {

// The charts are laid out for a 96 dpi screen.
constexpr double kScreenDpi = 96.0;
constexpr double kMmPerInch = 25.4;
constexpr double kMetresPerInch = 0.0254;
// The PDF's own grid: fine enough that no coordinate is visibly rounded.
constexpr int kPdfResolution = 1200;

// The chart's layout size for the picture, in screen pixels.
QSize layoutSize(const ChartPictureSettings& settings)
{
    return QSize(static_cast<int>(std::lround(settings.widthMm / kMmPerInch * kScreenDpi)),
        static_cast<int>(std::lround(settings.heightMm / kMmPerInch * kScreenDpi)));
}

// Draws `chart` at `size` (screen pixels) on `painter`'s device, with pens of
// at least one pixel on vector devices.
void drawChart(KestraChart& chart, QCPPainter& painter, const QSize& size, bool vector)
{
    if (vector)
        painter.setModes(QCPPainter::pmVectorized | QCPPainter::pmNoCaching | QCPPainter::pmNonCosmetic);
    chart.toPainter(&painter, size.width(), size.height());
}

QByteArray pngBytes(KestraChart& chart, const ChartPictureSettings& settings)
{
    const QSize pixels = chartPicturePixels(settings);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const int dotsPerMetre = static_cast<int>(std::lround(settings.dpi / kMetresPerInch));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    {
        QCPPainter painter(&image);
        const double scale = settings.dpi / kScreenDpi;
        painter.scale(scale, scale);
        drawChart(chart, painter,
            QSize(static_cast<int>(std::lround(pixels.width() / scale)),
                static_cast<int>(std::lround(pixels.height() / scale))),
            false);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return png;
}

QByteArray svgBytes(KestraChart& chart, const ChartPictureSettings& settings)
{
    const QSize size = layoutSize(settings);
    return SvgFigure::record(size, static_cast<int>(kScreenDpi), [&](QPaintDevice& device) {
        QCPPainter painter(&device);
        drawChart(chart, painter, size, true);
    }).svg();
}

QByteArray pdfBytes(KestraChart& chart, const ChartPictureSettings& settings)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Kestra"));
    writer.setResolution(kPdfResolution);
    writer.setPageSize(QPageSize(QSizeF(settings.widthMm, settings.heightMm), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QCPPainter painter(&writer);
    const double scale = kPdfResolution / kScreenDpi;
    painter.scale(scale, scale);
    drawChart(chart, painter, layoutSize(settings), true);
    painter.end();
    return pdf;
}

// Keeps or drops the chart's title row while a picture is drawn, then puts the
// chart back as it was on screen.
class TitleForPicture {
public:
    TitleForPicture(KestraChart& chart, bool include)
        : chart_(chart)
        , shown_(chart.titleShown())
    {
        chart_.setTitleShown(include);
    }
    ~TitleForPicture()
    {
        chart_.setTitleShown(shown_);
        chart_.replot(QCustomPlot::rpQueuedReplot);
    }
    TitleForPicture(const TitleForPicture&) = delete;
    TitleForPicture& operator=(const TitleForPicture&) = delete;

private:
    KestraChart& chart_;
    bool shown_;
};

} // namespace

bool isChartPictureType(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("png") || suffix == QLatin1String("svg") || suffix == QLatin1String("pdf");
}

QSize chartPicturePixels(const ChartPictureSettings& settings)
{
    return QSize(static_cast<int>(std::lround(settings.widthMm * settings.dpi / kMmPerInch)),
        static_cast<int>(std::lround(settings.heightMm * settings.dpi / kMmPerInch)));
}

QString saveChartPicture(KestraChart& chart, const QString& path, const ChartPictureSettings& settings)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    QString kind;
    {
        const TitleForPicture title(chart, settings.includeTitle);
        if (suffix == QLatin1String("png")) {
            bytes = pngBytes(chart, settings);
            kind = QStringLiteral("PNG picture");
        } else if (suffix == QLatin1String("svg")) {
            bytes = svgBytes(chart, settings);
            kind = QStringLiteral("SVG picture");
        } else if (suffix == QLatin1String("pdf")) {
            bytes = pdfBytes(chart, settings);
            kind = QStringLiteral("PDF document");
        } else {
            return QStringLiteral("'%1' is not a PNG, SVG or PDF file name.").arg(path);
        }
    }
    if (bytes.isEmpty())
        return QStringLiteral("Cannot draw the plot as a %1.").arg(kind);
    return writeFileWhole(path, bytes);
}
