#include "report/render/report_export.h"

#include "report/render/sheet_painter.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>

#include <QtMath>

#include <cmath>

namespace {

constexpr int kPdfDpi = 1200;
constexpr double kInchesPerMetre = 39.37007874015748;
constexpr int kJpegQuality = 90;

QString noSheets(const QString& path)
{
    return QStringLiteral("The report has no pages to write to '%1'.").arg(path);
}

} // namespace

QString exportPdf(const PreparedReport& report, const QString& path)
{
    if (report.sheets.empty())
        return noSheets(path);
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Kestra"));
    writer.setResolution(kPdfDpi);
    const auto pageLayout = [](const Sheet& sheet) {
        return QPageLayout(QPageSize(sheet.size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    };
    writer.setPageLayout(pageLayout(report.sheets.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("Cannot write the PDF file '%1'.").arg(path);
    for (std::size_t i = 0; i < report.sheets.size(); ++i) {
        const Sheet& sheet = report.sheets[i];
        if (i > 0) {
            writer.setPageLayout(pageLayout(sheet));
            writer.newPage();
        }
        const double scale = kPdfDpi / 72.0;
        paintSheet(painter, sheet, QRectF(0, 0, sheet.size.width() * scale, sheet.size.height() * scale));
    }
    if (!painter.end())
        return QStringLiteral("Cannot write the PDF file '%1'.").arg(path);
    return {};
}

QStringList sheetFileNames(const QString& path, int sheetCount)
{
    if (sheetCount == 1)
        return {path};
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    const QString stem = path.left(path.size() - suffix.size());
    QStringList names;
    for (int i = 1; i <= sheetCount; ++i)
        names << QStringLiteral("%1_%2%3").arg(stem).arg(i).arg(suffix);
    return names;
}

QImage renderSheet(const Sheet& sheet, double dpi)
{
    const QSize size(qRound(sheet.size.width() * dpi / 72.0), qRound(sheet.size.height() * dpi / 72.0));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi * kInchesPerMetre));
    image.setDotsPerMeterY(qRound(dpi * kInchesPerMetre));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintSheet(painter, sheet, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QString exportImages(const PreparedReport& report, const QString& path, const char* format, double dpi)
{
    if (report.sheets.empty())
        return noSheets(path);
    const QStringList names = sheetFileNames(path, int(report.sheets.size()));
    for (std::size_t i = 0; i < report.sheets.size(); ++i) {
        QImageWriter writer(names[int(i)], format);
        if (QByteArray(format) == "JPEG")
            writer.setQuality(kJpegQuality);
        if (!writer.write(renderSheet(report.sheets[i], dpi)))
            return QStringLiteral("Cannot write the picture '%1': %2").arg(names[int(i)], writer.errorString());
    }
    return {};
}

QString exportSvg(const PreparedReport& report, const QString& path)
{
    if (report.sheets.empty())
        return noSheets(path);
    const QStringList names = sheetFileNames(path, int(report.sheets.size()));
    for (std::size_t i = 0; i < report.sheets.size(); ++i) {
        const Sheet& sheet = report.sheets[i];
        QSvgGenerator generator;
        generator.setFileName(names[int(i)]);
        generator.setTitle(QStringLiteral("Kestra report, page %1").arg(i + 1));
        generator.setResolution(72);
        generator.setSize(QSize(qCeil(sheet.size.width()), qCeil(sheet.size.height())));
        generator.setViewBox(QRectF(QPointF(0, 0), sheet.size));
        QPainter painter;
        if (!painter.begin(&generator))
            return QStringLiteral("Cannot write the SVG file '%1'.").arg(names[int(i)]);
        paintSheet(painter, sheet, QRectF(QPointF(0, 0), sheet.size));
        painter.end();
    }
    return {};
}

QString printReport(const PreparedReport& report, QPrinter& printer)
{
    if (report.sheets.empty())
        return QStringLiteral("The report has no pages to print.");
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("The printer cannot be started.");
    for (std::size_t i = 0; i < report.sheets.size(); ++i) {
        if (i > 0)
            printer.newPage();
        paintSheet(painter, report.sheets[i], printer.pageLayout().paintRectPixels(printer.resolution()));
    }
    if (!painter.end())
        return QStringLiteral("The printer cannot finish the report.");
    return {};
}
