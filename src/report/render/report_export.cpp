#include "report/render/report_export.h"

#include "report/render/emf_writer.h"
#include "report/render/wmf_writer.h"

#include "report/render/sheet_painter.h"
#include "report/render/whole_files.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <QtMath>

#include <algorithm>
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
    return writeFilesWhole({ path }, [&report](QIODevice& file, int) {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Kestra"));
        writer.setResolution(kPdfDpi);
        const auto pageLayout = [](const Sheet& sheet) {
            return QPageLayout(QPageSize(sheet.size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        };
        writer.setPageLayout(pageLayout(report.sheets.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            return QStringLiteral("the PDF could not be started");
        for (std::size_t i = 0; i < report.sheets.size(); ++i) {
            const Sheet& sheet = report.sheets[i];
            if (i > 0) {
                writer.setPageLayout(pageLayout(sheet));
                writer.newPage();
            }
            const double scale = kPdfDpi / 72.0;
            paintSheet(painter, sheet, QRectF(0, 0, sheet.size.width() * scale, sheet.size.height() * scale));
        }
        return painter.end() ? QString() : QStringLiteral("the PDF could not be finished");
    });
}

QStringList sheetFileNames(const QString& path, int sheetCount)
{
    if (sheetCount == 1)
        return { path };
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

QString writeSheetFiles(const PreparedReport& report, const QString& path, const SheetWriter& write)
{
    if (report.sheets.empty())
        return noSheets(path);
    // Several sheets are several files named after `path`, which a FIFO or a
    // device cannot give.
    if (const QString kind = specialFileKind(path); !kind.isEmpty() && report.sheets.size() > 1)
        return QStringLiteral("Cannot write '%1': it is %2, and a report of %3 pages is written as one file per page")
            .arg(path, kind)
            .arg(report.sheets.size());
    return writeFilesWhole(
        sheetFileNames(path, int(report.sheets.size())), [&report, &write](QIODevice& file, int index) {
            return write(report.sheets[std::size_t(index)], index, file);
        });
}

QString exportImages(const PreparedReport& report, const QString& path, const char* format, double dpi)
{
    return writeSheetFiles(report, path, [format, dpi](const Sheet& sheet, int, QIODevice& file) {
        QImageWriter writer(&file, format);
        if (QByteArray(format) == "JPEG")
            writer.setQuality(kJpegQuality);
        return writer.write(renderSheet(sheet, dpi)) ? QString() : writer.errorString();
    });
}

QString exportSvg(const PreparedReport& report, const QString& path)
{
    return writeSheetFiles(report, path, [](const Sheet& sheet, int index, QIODevice& file) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setTitle(QStringLiteral("Kestra report, page %1").arg(index + 1));
        generator.setResolution(72);
        generator.setSize(QSize(qCeil(sheet.size.width()), qCeil(sheet.size.height())));
        generator.setViewBox(QRectF(QPointF(0, 0), sheet.size));
        QPainter painter;
        if (!painter.begin(&generator))
            return QStringLiteral("the SVG picture could not be started");
        paintSheet(painter, sheet, QRectF(QPointF(0, 0), sheet.size));
        return painter.end() ? QString() : QStringLiteral("the SVG picture could not be finished");
    });
}

namespace {

using MetafileRenderer = MetafileBytes (*)(const QSize&, const std::function<void(QPaintDevice&)>&);

// One metafile per sheet, drawn by `render` at kExportImageDpi.
QString exportMetafiles(const PreparedReport& report, const QString& path, MetafileRenderer render)
{
    return writeSheetFiles(report, path, [render](const Sheet& sheet, int, QIODevice& file) {
        const QSizeF pixels = sheet.size * (kExportImageDpi / 72.0);
        const MetafileBytes metafile = render(pixels.toSize(), [&sheet, pixels](QPaintDevice& device) {
            QPainter painter(&device);
            paintSheet(painter, sheet, QRectF(QPointF(0, 0), pixels));
        });
        if (!metafile.refusal.isEmpty())
            return metafile.refusal;
        if (metafile.bytes.isEmpty())
            return QStringLiteral("the metafile could not be drawn");
        return file.write(metafile.bytes) == metafile.bytes.size() ? QString() : file.errorString();
    });
}

} // namespace

QString exportEmf(const PreparedReport& report, const QString& path)
{
    return exportMetafiles(report, path, [](const QSize& size, const std::function<void(QPaintDevice&)>& paint) {
        return MetafileBytes { renderEmf(size, paint), {} };
    });
}

QString exportWmf(const PreparedReport& report, const QString& path)
{
    return exportMetafiles(report, path, renderWmf);
}

namespace {

QByteArray sheetSvg(const Sheet& sheet, int number)
{
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setTitle(QStringLiteral("Page %1").arg(number));
    generator.setResolution(72);
    generator.setSize(QSize(qCeil(sheet.size.width()), qCeil(sheet.size.height())));
    generator.setViewBox(QRectF(QPointF(0, 0), sheet.size));
    QPainter painter(&generator);
    paintSheet(painter, sheet, QRectF(QPointF(0, 0), sheet.size));
    painter.end();
    // Inline in HTML the element starts at <svg>, without the XML declaration.
    return svg.mid(svg.indexOf("<svg"));
}

// Links to the first, previous, next and last sheet, as arrows from the
// geometric shapes that every usual sans serif font has.
QString navigationLinks(int number, int count)
{
    const auto link = [](int target, const char* symbol, const char* title) {
        return QStringLiteral("<a href=\"#sheet%1\" title=\"%2\">%3</a>").arg(target).arg(title).arg(symbol);
    };
    return QStringLiteral("<div class=\"nav\">%1 %2 %3 %4 <span>%5 / %6</span></div>\n")
        .arg(link(1, "&#x25C0;&#x25C0;", "First page"), link(std::max(1, number - 1), "&#x25C0;", "Previous page"),
            link(std::min(count, number + 1), "&#x25B6;", "Next page"), link(count, "&#x25B6;&#x25B6;", "Last page"))
        .arg(number)
        .arg(count);
}

} // namespace

QString exportHtml(const PreparedReport& report, const QString& path)
{
    if (report.sheets.empty())
        return noSheets(path);
    const int count = int(report.sheets.size());
    QByteArray html = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta name=\"generator\" content=\"Kestra\">\n<title>Kestra generated report</title>\n"
                      "<style>\n"
                      "body { background: #808080; margin: 0; }\n"
                      ".nav { text-align: center; padding: 4px; }\n"
                      ".nav a { font-size: 24px; color: blue; text-decoration: none; }\n"
                      ".nav span { color: white; }\n"
                      ".sheet { display: block; margin: 0 auto 16px; background: white; }\n"
                      "</style>\n</head>\n<body>\n";
    for (int i = 0; i < count; ++i) {
        html += QStringLiteral("<a id=\"sheet%1\"></a>\n").arg(i + 1).toUtf8();
        html += navigationLinks(i + 1, count).toUtf8();
        QByteArray svg = sheetSvg(report.sheets[std::size_t(i)], i + 1);
        svg.replace("<svg", "<svg class=\"sheet\"");
        html += svg;
        html += "\n";
    }
    html += "</body>\n</html>\n";
    return writeFileWhole(path, html);
}

namespace {

constexpr double kTwipsPerPoint = 20.0;
// Figures of an RTF export are drawn at this resolution before JPEG coding.
constexpr double kRtfPictureDpi = 150.0;
// The largest picture: a figure that covers the largest sheet a report file
// holds (3400 points a side), about 50 million pixels.
constexpr qint64 kMaxRtfPicturePixels = qint64(7084) * 7084;

int twips(double points)
{
    return qRound(points * kTwipsPerPoint);
}

// The text escaped for RTF: control characters of RTF and non-ASCII characters
// as \uN? (N a signed 16-bit code unit).
QByteArray rtfText(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + "?";
        }
    }
    return out;
}

class RtfWriter {
public:
    // The whole document, or nothing when a figure could not go in; refusal()
    // then says why.
    QByteArray document(const PreparedReport& report)
    {
        // One section per sheet: a frame placed on the page belongs to the page
        // of its section, where a page break between frames alone would leave
        // readers free to pile the frames of several sheets onto one page.
        QByteArray body;
        for (std::size_t i = 0; i < report.sheets.size(); ++i) {
            const Sheet& sheet = report.sheets[i];
            if (i > 0)
                body += "\\sect";
            body += "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(twips(sheet.size.width())) + "\\pghsxn"
                + QByteArray::number(twips(sheet.size.height())) + "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n";
            for (const SheetItem& item : sheet.items) {
                body += std::visit(*this, item);
                if (!refusal_.isEmpty())
                    return {};
            }
        }
        const QSizeF page = report.sheets.front().size;
        QByteArray rtf = "{\\rtf1\\ansi\\deff0\n{\\fonttbl";
        for (int f = 0; f < fonts_.size(); ++f)
            rtf += "{\\f" + QByteArray::number(f) + "\\fswiss " + rtfText(fonts_[f]) + ";}";
        rtf += "}\n{\\colortbl;";
        for (const QColor& colour : colours_)
            rtf += "\\red" + QByteArray::number(colour.red()) + "\\green" + QByteArray::number(colour.green())
                + "\\blue" + QByteArray::number(colour.blue()) + ";";
        rtf += "}\n{\\*\\generator Kestra;}\n{\\info{\\title Kestra generated report}{\\author Kestra}}\n";
        rtf += "\\paperw" + QByteArray::number(twips(page.width())) + "\\paperh"
            + QByteArray::number(twips(page.height())) + "\\margl0\\margr0\\margt0\\margb0\n";
        rtf += body;
        rtf += "}\n";
        return rtf;
    }

    const QString& refusal() const { return refusal_; }

    QByteArray operator()(const TextItem& item)
    {
        QByteArray rtf = frame(item.rect);
        if (item.alignment & Qt::AlignRight)
            rtf += "\\qr";
        else if (item.alignment & Qt::AlignHCenter)
            rtf += "\\qc";
        if (item.frameWidth > 0)
            rtf += "\\box\\brdrs\\brdrw" + QByteArray::number(std::clamp(twips(item.frameWidth), 1, 255));
        if (item.fill) {
            // At 100 % shading the pattern colour fills the paragraph; LibreOffice
            // reads only the background colour, so both name the fill.
            const QByteArray fill = QByteArray::number(colour(*item.fill));
            rtf += "\\shading10000\\cfpat" + fill + "\\cbpat" + fill;
        }
        rtf += "\\f" + QByteArray::number(font(item.fontFamily)) + "\\fs"
            + QByteArray::number(qRound(item.pointSize * 2)) + (item.bold ? "\\b" : "") + "\\cf"
            + QByteArray::number(colour(item.colour)) + " " + rtfText(item.text) + "\\par\n";
        return rtf;
    }

    QByteArray operator()(const LineItem& item)
    {
        const QRectF box = QRectF(item.line.p1(), item.line.p2()).normalized();
        return frame(QRectF(box.left(), box.top(), std::max(box.width(), 1.0), std::max(box.height(), 1.0)))
            + "\\brdrt\\brdrs\\brdrw" + QByteArray::number(std::clamp(twips(item.width), 1, 255)) + "\\brdrcf"
            + QByteArray::number(colour(item.colour)) + "\\fs2 \\par\n";
    }

    QByteArray operator()(const PictureItem& item)
    {
        const double width = std::max(1.0, std::round(item.rect.width() * kRtfPictureDpi / 72));
        const double height = std::max(1.0, std::round(item.rect.height() * kRtfPictureDpi / 72));
        if (width * height > double(kMaxRtfPicturePixels)) {
            refusal_ = QStringLiteral("a figure of %1 × %2 points is larger than any page")
                           .arg(item.rect.width())
                           .arg(item.rect.height());
            return {};
        }
        const QSize pixels { int(width), int(height) };
        QImage image(pixels, QImage::Format_RGB32);
        if (image.isNull()) {
            refusal_ = QStringLiteral("there is not enough memory for the picture of a figure");
            return {};
        }
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            Sheet alone { item.rect.size(), {} };
            PictureItem moved = item;
            moved.rect.moveTopLeft(QPointF(0, 0));
            alone.items.emplace_back(moved);
            paintSheet(painter, alone, QRectF(QPointF(0, 0), QSizeF(pixels)));
        }
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPEG", kJpegQuality)) {
            refusal_ = QStringLiteral("a figure cannot be coded as a JPEG picture");
            return {};
        }
        return frame(item.rect) + "{\\pict\\jpegblip\\picw" + QByteArray::number(pixels.width()) + "\\pich"
            + QByteArray::number(pixels.height()) + "\\picwgoal" + QByteArray::number(twips(item.rect.width()))
            + "\\pichgoal" + QByteArray::number(twips(item.rect.height())) + "\n" + jpeg.toHex() + "}\\par\n";
    }

private:
    // A paragraph in a frame at an exact place and size on the page.
    static QByteArray frame(const QRectF& rect)
    {
        return "\\pard\\plain\\phpg\\pvpg\\posx" + QByteArray::number(twips(rect.left())) + "\\posy"
            + QByteArray::number(twips(rect.top())) + "\\absw" + QByteArray::number(twips(rect.width())) + "\\absh-"
            + QByteArray::number(twips(rect.height()));
    }

    int font(const QString& family)
    {
        if (!fonts_.contains(family))
            fonts_ << family;
        return int(fonts_.indexOf(family));
    }

    // Index in the colour table, where 0 is the default colour.
    int colour(const QColor& c)
    {
        const QColor opaque = QColor(c.rgb());
        if (!colours_.contains(opaque))
            colours_ << opaque;
        return int(colours_.indexOf(opaque)) + 1;
    }

    QStringList fonts_;
    QList<QColor> colours_;
    QString refusal_; // why a figure could not go in, which ends the export
};

} // namespace

QString exportRtf(const PreparedReport& report, const QString& path)
{
    if (report.sheets.empty())
        return noSheets(path);
    RtfWriter writer;
    const QByteArray rtf = writer.document(report);
    if (!writer.refusal().isEmpty())
        return QStringLiteral("Cannot write '%1': %2").arg(path, writer.refusal());
    return writeFileWhole(path, rtf);
}
