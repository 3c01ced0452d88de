#include "report/gui/report_printing.h"
#include "sample_report.h"

#include "report/render/report_export.h"
#include "report/render/sheet_painter.h"
#include "support/emf_records.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QRectF chartRect(const Sheet& sheet, int nth)
{
    int seen = 0;
    for (const SheetItem& item : sheet.items)
        if (const auto* picture = std::get_if<PictureItem>(&item); picture && seen++ == nth)
            return picture->rect;
    return {};
}

QColor pixelAt(const QImage& image, QPointF points, double dpi)
{
    return image.pixelColor((points * dpi / 72.0).toPoint());
}

class ReportExport : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const PreparedReport report = sampleReport(10);
    const int sheets = int(report.sheets.size());
};

} // namespace

TEST_F(ReportExport, PdfHoldsTheTextsAsTextOnA4Pages)
{
    const QString path = dir.filePath("report.pdf");
    ASSERT_EQ(exportPdf(report, path), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));

    const QString info = run("pdfinfo", { path });
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Kestra\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(sheets))));
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")));

    const QString text = run("pdftotext", { "-layout", path, "-" });
    const char* expected[] = {
        "/tmp/kestra-data/clock_a.dat",
        "Kestra generated report",
        "Column # 1 was processed",
        "The Stanadrd Deviation of the processed data = 1.25e-09",
        "The error bars were computed for a : White Frequency noise",
        "ADEV(tau) was fitted to a line :",
        "Figure 3 : Allan Standard Deviation",
        "ADEV_Min",
        "0.00012346",
        "0.0012346",
    };
    for (const char* fragment : expected)
        EXPECT_TRUE(text.contains(fragment)) << fragment;
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(sheets)));
    // The sheets stay in order: a form feed ends each of them.
    EXPECT_EQ(text.count('\f'), sheets);
    EXPECT_LT(text.indexOf("Figure 1 : Processed Data"), text.indexOf("ADEV_Min"));
}

TEST_F(ReportExport, OnePicturePerSheetAtTheSheetSize)
{
    const QSize a4At96(qRound(210 / 25.4 * 96), qRound(297 / 25.4 * 96));
    for (const char* format : { "PNG", "JPEG", "BMP" }) {
        const QString path = dir.filePath(QStringLiteral("report.%1").arg(QString(format).toLower()));
        ASSERT_EQ(exportImages(report, path, format), QString()) << format;
        const QStringList names = sheetFileNames(path, sheets);
        ASSERT_EQ(names.size(), sheets);
        EXPECT_TRUE(names.last().endsWith(QStringLiteral("report_%1.%2").arg(sheets).arg(QString(format).toLower())));
        for (const QString& name : names) {
            QImage image(name, format);
            ASSERT_FALSE(image.isNull()) << name.toStdString();
            EXPECT_EQ(image.size(), a4At96) << name.toStdString();
        }
    }
    EXPECT_EQ(sheetFileNames("/x/one.png", 1), QStringList { "/x/one.png" });

    const QString gif = dir.filePath("report.gif");
    const mode_t previousMask = umask(022);
    ASSERT_EQ(exportGif(report, gif), QString());
    umask(previousMask);
    const QStringList gifs = sheetFileNames(gif, sheets);
    for (const QString& name : gifs) {
        // Readable by everyone under a 022 mask, as every other export is.
        EXPECT_EQ(QFileInfo(name).permissions() & (QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther),
            QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)
            << name.toStdString();
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(file.read(6).startsWith("GIF8")) << name.toStdString();
        file.close();
        const QImage image(name, "GIF");
        EXPECT_EQ(image.size(), a4At96) << name.toStdString();
    }
    // The figure of the first sheet keeps its colour through the palette.
    const QImage first(gifs.first(), "GIF");
    EXPECT_EQ(pixelAt(first, chartRect(report.sheets[0], 0).center(), 96), kFigureColours[0]);
}

TEST_F(ReportExport, SvgFilesParse)
{
    const QString path = dir.filePath("report.svg");
    ASSERT_EQ(exportSvg(report, path), QString());
    for (const QString& name : sheetFileNames(path, sheets)) {
        QSvgRenderer renderer(name);
        EXPECT_TRUE(renderer.isValid()) << name.toStdString();
        EXPECT_NEAR(renderer.viewBoxF().width(), report.sheets[0].size.width(), 1e-3);
    }
}

TEST_F(ReportExport, EmfFilesAreWellFormedMetafilesWithTheTexts)
{
    const QString path = dir.filePath("report.emf");
    ASSERT_EQ(exportEmf(report, path), QString());
    const QStringList names = sheetFileNames(path, sheets);
    for (const QString& name : names) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray emf = file.readAll();
        const EmfRecords records = parseEmf(std::string_view(emf.constData(), static_cast<std::size_t>(emf.size())));
        EXPECT_TRUE(records.wellFormed) << name.toStdString();
        EXPECT_GT(records.count(kEmrExtTextOutW), 0) << name.toStdString();
        // The sheet's pixels at 96 dpi map onto the device pixels of the bounds,
        // by which readers size the picture: nothing of the sheet falls outside.
        EXPECT_EQ(records.mapMode, kMmAnisotropic);
        EXPECT_EQ(records.windowExtent[0], qRound(report.sheets[0].size.width() * 96 / 72));
        EXPECT_EQ(records.windowExtent[1], qRound(report.sheets[0].size.height() * 96 / 72));
        EXPECT_NEAR(records.viewportExtent[0], records.bounds[2] - records.bounds[0], 1);
        EXPECT_NEAR(records.viewportExtent[1], records.bounds[3] - records.bounds[1], 1);
        // The page footer is text.
        const QString page = QStringLiteral("Page %1 of %2").arg(names.indexOf(name) + 1).arg(sheets);
        EXPECT_TRUE(emf.contains(QByteArray(reinterpret_cast<const char*>(page.utf16()), page.size() * 2)))
            << name.toStdString();
    }
}

TEST_F(ReportExport, NothingToExportIsSaid)
{
    EXPECT_FALSE(exportPdf(PreparedReport {}, dir.filePath("empty.pdf")).isEmpty());
    EXPECT_FALSE(exportImages(PreparedReport {}, dir.filePath("empty.png"), "PNG").isEmpty());
    EXPECT_FALSE(exportImages(report, dir.filePath("no-folder/x.png"), "PNG").isEmpty());
}

TEST(SheetPainter, FiguresAndFillsLandWhereTheyBelongAtAnyResolution)
{
    const PreparedReport report = sampleReport(3);
    const Sheet& first = report.sheets[0];
    const QRectF title = textItems(first, "Kestra generated report").at(0).rect;
    for (const double dpi : { 96.0, 200.0 }) {
        const QImage image = renderSheet(first, dpi);
        EXPECT_EQ(pixelAt(image, chartRect(first, 0).center(), dpi), kFigureColours[0]) << dpi;
        EXPECT_EQ(pixelAt(image, chartRect(first, 1).center(), dpi), kFigureColours[1]) << dpi;
        EXPECT_EQ(pixelAt(image, chartRect(first, 0).topLeft() - QPointF(3, -3), dpi), QColor(Qt::white)) << dpi;
        EXPECT_EQ(pixelAt(image, title.topLeft() + QPointF(3, 3), dpi), QColor(235, 235, 235)) << dpi;
        EXPECT_EQ(pixelAt(image, QPointF(5, 5), dpi), QColor(Qt::white)) << dpi;
    }
    const QImage second = renderSheet(report.sheets[1], 96);
    EXPECT_EQ(pixelAt(second, chartRect(report.sheets[1], 0).center(), 96), kFigureColours[2]);
}

TEST(SheetPainter, AFigureFillsItsRectangleOnADeviceOfAnyResolution)
{
    // A figure whose left half is red and right half blue, recorded at 96 dots
    // per inch, on a sheet painted into an image that says it has 300 dots per
    // inch, as a printer or PDF writer does: the figure fills its rectangle,
    // whatever the two resolutions.
    const SvgFigure figure = SvgFigure::record(QSizeF(200, 100), 96, [](QPaintDevice& device) {
        QPainter painter(&device);
        painter.fillRect(QRectF(0, 0, 100, 100), Qt::red);
        painter.fillRect(QRectF(100, 0, 100, 100), Qt::blue);
    });
    Sheet sheet;
    sheet.size = QSizeF(400, 300);
    const QRectF rect(100, 100, 200, 100);
    sheet.items.push_back(PictureItem { rect, figure });

    constexpr double dpi = 300;
    QImage image((sheet.size * dpi / 72).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    {
        QPainter painter(&image);
        paintSheet(painter, sheet, QRectF(QPointF(0, 0), image.size()));
    }
    EXPECT_EQ(pixelAt(image, rect.topLeft() + QPointF(50, 50), dpi), QColor(Qt::red));
    EXPECT_EQ(pixelAt(image, rect.topLeft() + QPointF(150, 50), dpi), QColor(Qt::blue));
}

TEST_F(ReportExport, HtmlHoldsEverySheetAsSvgWithLinksBetweenThem)
{
    const QString path = dir.filePath("report.html");
    ASSERT_EQ(exportHtml(report, path), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains("<meta name=\"generator\" content=\"Kestra\">"));

    qsizetype from = 0;
    for (int k = 1; k <= sheets; ++k) {
        const qsizetype anchor = html.indexOf(QStringLiteral("id=\"sheet%1\"").arg(k), from);
        ASSERT_GE(anchor, 0) << k;
        const qsizetype start = html.indexOf("<svg", anchor);
        const qsizetype end = html.indexOf("</svg>", start);
        ASSERT_GT(end, start) << k;
        const QString navigation = html.mid(anchor, start - anchor);
        EXPECT_TRUE(
            navigation.contains(QStringLiteral("href=\"#sheet%1\" title=\"Next page\"").arg(std::min(k + 1, sheets))));
        EXPECT_TRUE(
            navigation.contains(QStringLiteral("href=\"#sheet%1\" title=\"Previous page\"").arg(std::max(k - 1, 1))));
        EXPECT_TRUE(navigation.contains(QStringLiteral("href=\"#sheet%1\" title=\"Last page\"").arg(sheets)));
        const QString svg = html.mid(start, end + 6 - start);
        EXPECT_TRUE(QSvgRenderer(svg.toUtf8()).isValid()) << k;
        EXPECT_TRUE(svg.contains(QStringLiteral("Page %1 of %2").arg(k).arg(sheets))) << k;
        from = end;
    }
    EXPECT_EQ(html.count("<svg"), sheets);
    EXPECT_TRUE(html.contains("/tmp/kestra-data/clock_a.dat"));
    EXPECT_TRUE(html.contains("0.00012346"));
}

TEST_F(ReportExport, RtfPlacesTextsAndJpegFiguresPageByPage)
{
    const QString path = dir.filePath("report.rtf");
    ASSERT_EQ(exportRtf(report, path), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("{\\*\\generator Kestra;}"));
    // One group holds the whole document: braces balance and the outer group
    // closes only at the end.
    const qsizetype lastBrace = rtf.lastIndexOf('}');
    int depth = 0;
    bool balanced = true;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i; // an escaped brace or backslash
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        balanced = balanced && (depth > 0 || i >= lastBrace);
    }
    EXPECT_TRUE(balanced);
    EXPECT_EQ(depth, 0);
    // A section per sheet, a page break before each but the first.
    EXPECT_EQ(rtf.count("\\sectd\\sbkpage"), sheets);
    EXPECT_EQ(rtf.count("\\sect\\sectd"), sheets - 1);
    EXPECT_EQ(rtf.count("{\\pict\\jpegblip"), 3);
    // Each picture's hex data starts with a JPEG's start-of-image marker.
    EXPECT_EQ(rtf.count("\nffd8ff"), 3);
    for (const char* text : { "Kestra generated report", "/tmp/kestra-data/clock_a.dat", "0.00012346  ",
             "ADEV(tau) was fitted to a line :" })
        EXPECT_TRUE(rtf.contains(text)) << text;
    EXPECT_TRUE(rtf.contains(QStringLiteral("Page %1 of %1").arg(sheets).toUtf8()));
}

TEST_F(ReportExport, RtfRefusesAFigureItCannotHoldInsteadOfDroppingIt)
{
    // A figure's picture is drawn at 150 dpi: a frame larger than any page
    // would be billions of pixels, one wider than 65535 pixels no JPEG holds.
    const SvgFigure figure = SvgFigure::record(
        QSizeF(100, 50), 96, [](QPaintDevice& device) { QPainter(&device).fillRect(QRectF(0, 0, 100, 50), Qt::red); });
    struct Case {
        QRectF frame;
        const char* message;
    };
    const Case cases[] = {
        { QRectF(0, 0, 1e6, 1e6), "a figure of 1e+06 × 1e+06 points is larger than any page" },
        { QRectF(0, 0, 40000, 10), "a figure cannot be coded as a JPEG picture" },
    };
    for (const Case& c : cases) {
        Sheet sheet { QSizeF(595.28, 841.89), {} };
        sheet.items.emplace_back(PictureItem { c.frame, figure });
        const QString path = dir.filePath("figure.rtf");
        EXPECT_EQ(exportRtf(PreparedReport { { sheet } }, path),
            QStringLiteral("Cannot write '%1': %2").arg(path, QString::fromUtf8(c.message)));
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(ReportExport, PrintingPutsOneSheetOnEachPrinterPage)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = dir.filePath("printed.pdf");
    printer.setOutputFileName(path);
    ASSERT_EQ(printReport(report, printer), QString());
    const QString info = run("pdfinfo", { path });
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(sheets)))) << info.toStdString();
    EXPECT_TRUE(run("pdftotext", { path, "-" }).contains("Figure 3 : Allan Standard Deviation"));
}
