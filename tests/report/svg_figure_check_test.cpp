// A figure is accepted when it holds what Kestra's figure writer writes and
// nothing else: what Qt's SVG renderer would load from elsewhere, expand, or
// take long to draw is refused before the renderer sees it.

#include "report/render/svg_figure.h"
#include "report/render/svg_figure_check.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Declares both namespaces, so that a body using xlink:href is well formed. Without the xlink
// declaration the picture cases would be refused as broken XML and not for the reason each of them
// names.
const QByteArray kSvgStart = R"(<svg xmlns="http://www.w3.org/2000/svg" )"
                             R"(xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 100 100">)";

// Wraps a body in one svg root. The prologue goes ahead of the root because XML allows a
// declaration, a processing instruction for a style sheet and a document type there. The root is
// itself an element, which the limit tests have to count.
QByteArray figureOf(const QByteArray& body, const QByteArray& prologue = {})
{
    return prologue + kSvgStart + body + "</svg>";
}

// Encodes in memory: the buffer writes straight into the array, which holds the complete file once
// save returns. The format is named because a buffer has no file suffix to take it from.
QByteArray pngBytes(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The media type and the bytes are independent arguments, so a case can label a picture as
// something it is not, such as SVG text called image/png.
QByteArray imageOf(const QByteArray& type, const QByteArray& bytes)
{
    return R"(<image width="10" height="10" xlink:href="data:)" + type + ";base64," + bytes.toBase64() + R"("/>)";
}

QByteArray repeated(const QByteArray& part, int times)
{
    QByteArray all;
    all.reserve(part.size() * times);
    for (int i = 0; i < times; ++i)
        all += part;
    return all;
}

// Point i is (i % 100, i % 97), so point 100 is written as "0,3 ". The coordinates stay within the
// 100 × 100 view box, and the number of points is the one thing that can get the line refused.
QByteArray polylineOfPoints(qsizetype points)
{
    QByteArray coordinates;
    for (qsizetype i = 0; i < points; ++i)
        coordinates += QByteArray::number(i % 100) + ',' + QByteArray::number(i % 97) + ' ';
    return R"(<polyline fill="none" points=")" + coordinates + R"("/>)";
}

} // namespace

TEST(SvgFigureCheck, AcceptsWhatTheFigureWriterWrites)
{
    // Every kind of drawing a chart does, with every kind of pen and brush.
    const SvgFigure figure = SvgFigure::record(QSizeF(200, 150), 96, [](QPaintDevice& device) {
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(QPointF(0, 1), QPointF(200, 1));
        for (const Qt::PenStyle style : { Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine }) {
            painter.setPen(QPen(Qt::blue, 1.5, style, Qt::FlatCap, Qt::RoundJoin));
            painter.drawPolyline(QPolygonF({ QPointF(0, 10), QPointF(50, 30), QPointF(100, 12) }));
        }
        QPen custom(Qt::red, 2);
        // Dash lengths and the offset count in pen widths. At width 2 the pattern is 6 on, 2 off,
        // 1 on, 2 off, and the offset of 2 widths starts the outline 4 units into the first dash.
        custom.setDashPattern({ 3, 1, 0.5, 1 });
        custom.setDashOffset(2);
        painter.setPen(custom);
        painter.setBrush(QColor(0, 160, 0, 128));
        painter.drawEllipse(QRectF(10, 40, 60, 30));
        painter.drawRect(QRectF(80, 40, 30, 30));
        painter.drawRoundedRect(QRectF(120, 40, 30, 30), 5, 5);
        painter.drawPolygon(QPolygonF({ QPointF(160, 40), QPointF(190, 40), QPointF(175, 70) }), Qt::WindingFill);
        QLinearGradient linear(0, 80, 0, 140);
        linear.setColorAt(0, Qt::yellow);
        linear.setColorAt(1, Qt::red);
        // The custom dashed pen is still set here, so the path and the circle after it combine a
        // gradient filling with a dashed outline.
        painter.setBrush(linear);
        QPainterPath path;
        path.moveTo(10, 140);
        path.cubicTo(40, 80, 80, 150, 100, 90);
        path.closeSubpath();
        painter.drawPath(path);
        painter.setBrush(QRadialGradient(QPointF(150, 110), 20));
        painter.drawEllipse(QPointF(150, 110), 20, 20);
        painter.setBrush(QBrush(Qt::blue, Qt::DiagCrossPattern));
        painter.drawRect(QRectF(175, 90, 20, 20));
        QImage image(8, 6, QImage::Format_ARGB32);
        image.fill(QColor(10, 20, 30, 200));
        // The 8 × 6 picture has an alpha channel and is enlarged five times on both axes, which
        // makes the writer embed a scaled, partly transparent picture.
        painter.drawImage(QRectF(110, 120, 40, 30), image);
        painter.drawPixmap(QPointF(160, 120), QPixmap::fromImage(image));
        painter.setPen(Qt::darkGreen);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        painter.drawText(QRectF(0, 100, 100, 20), Qt::AlignCenter, QStringLiteral("σ_y(τ) 1e-12"));
        painter.drawPoint(QPointF(5, 5));
        painter.translate(100, 75);
        painter.rotate(30);
        // Qt takes arc angles in sixteenths of a degree: this one starts at 30 degrees and spans
        // 120, under a translation and a rotation that the figure has to carry as well.
        painter.drawArc(QRectF(-20, -20, 40, 40), 30 * 16, 120 * 16);
    });
    // An empty fault means the figure is accepted. Comparing with an empty string, and not just
    // asking isValid, prints the reason when the check refuses something the writer produces.
    EXPECT_EQ(svgFigureFault(figure.svg()), QString());
    EXPECT_TRUE(figure.isValid());
}

TEST(SvgFigureCheck, RefusesWhatWouldReadOtherFilesOrGrowWithoutBound)
{
    // Names a file of its own, so it stands for a picture that would lead the renderer on to
    // another document if it were accepted as embedded data.
    const QByteArray nestedSvg = figureOf(R"(<image width="10" height="10" xlink:href="/etc/passwd"/>)");
    // A genuine PNG. The JPEG case is therefore refused for its label alone, and the case with a
    // second data address starts with good picture data, so the part after the comma is what
    // damages it.
    const QByteArray png = pngBytes(QImage(4, 4, QImage::Format_RGB32));
    struct Case {
        const char* name;
        QByteArray svg;
        // A fragment of the message. Matching part of it proves that the case failed for the
        // intended reason and not through some other rule.
        const char* fault;
    };
    // The counts sit just past their limits where the limit is the point: 50000 rectangles and the
    // root make 50001 elements. In "-1-1" the second minus sign starts a new number without a
    // separator, so each repeat is one point and 50001 repeats exceed 50000, though the path data
    // holds no blank or comma to count by.
    const Case cases[] = {
        { "style sheet instruction",
            figureOf("<rect width=\"10\" height=\"10\"/>",
                R"(<?xml version="1.0"?><?xml-stylesheet type="text/css" href="/dev/zero"?>)"),
            "processing instruction" },
        { "internal entity", figureOf("<title>&a;&a;&a;</title>", R"(<!DOCTYPE svg [<!ENTITY a "aaaaaaaaaa">]>)"),
            "document type or entities" },
        { "document type", figureOf("", "<!DOCTYPE svg>"), "document type or entities" },
        { "SVG picture", figureOf(imageOf("image/svg+xml", nestedSvg)), "not an embedded PNG picture" },
        { "SVG picture called PNG", figureOf(imageOf("image/png", nestedSvg)), "damaged embedded picture" },
        { "JPEG picture", figureOf(imageOf("image/jpeg", png)), "not an embedded PNG picture" },
        { "second data address",
            figureOf(R"(<image width="10" height="10" xlink:href="data:image/png;base64,)" + png.toBase64()
                + ",data:image/svg+xml;base64," + nestedSvg.toBase64() + R"("/>)"),
            "damaged embedded picture" },
        { "file picture", figureOf(R"(<image width="10" height="10" xlink:href="picture.png"/>)"),
            "not an embedded PNG picture" },
        { "bare href",
            figureOf(R"(<image width="10" height="10" href="data:image/png;base64,)" + png.toBase64() + R"("/>)"),
            "attribute 'href'" },
        { "style element", figureOf("<style>@import url(/dev/zero);</style>"), "element <style>" },
        { "style attribute", figureOf(R"(<rect width="10" height="10" style="fill:red"/>)"), "attribute 'style'" },
        { "use of a part", figureOf(R"(<rect id="a" width="1" height="1"/><use xlink:href="#a"/>)"), "element <use>" },
        { "paint from elsewhere", figureOf(R"x(<rect width="10" height="10" fill="url(other.svg#g)"/>)x"),
            "outside itself" },
        { "arc in a path", figureOf(R"(<path d="M 0 0 A 10 10 0 0 1 20 20"/>)"), "path data" },
        { "deep groups", figureOf(repeated("<g>", 10'000) + repeated("</g>", 10'000)), "nested more than" },
        { "many gradient stops",
            figureOf("<linearGradient id=\"g\">" + repeated(R"(<stop offset="0.5" stop-color="red"/>)", 300)
                + "</linearGradient>"),
            "more than 256 stops" },
        { "many elements", figureOf(repeated(R"(<rect width="1" height="1"/>)", kMaxFigureElements)),
            "more than 50000 elements" },
        { "long line", figureOf(polylineOfPoints(kMaxFigurePathPoints + 1)), "more than 50000 points" },
        { "numbers run together",
            figureOf(R"(<path d="M)" + repeated("-1-1", int(kMaxFigurePathPoints) + 1) + R"(1"/>)"),
            "more than 50000 points" },
        { "not well formed", figureOf("<rect>"), "not a well-formed" },
    };
    for (const Case& c : cases) {
        const QString fault = svgFigureFault(c.svg);
        EXPECT_TRUE(fault.contains(QLatin1String(c.fault))) << c.name << ": " << fault.toStdString();
        // Constructing a figure from the same bytes has to run the same check and keep its
        // message, so that no caller can hold a valid figure that the check refuses.
        const SvgFigure figure(c.svg);
        EXPECT_FALSE(figure.isValid()) << c.name;
        EXPECT_EQ(figure.fault(), fault) << c.name;
    }
}

TEST(SvgFigureCheck, LimitsHoldAtTheirBound)
{
    // Just within each limit a figure is still a figure; the picture's size
    // is read from its header, so a large one is refused before decoding.
    QImage largest(4096, 4096, QImage::Format_Mono);
    largest.fill(0);
    // One column more gives 4097 × 4096 = 16781312 pixels, 4096 over the limit. One bit per pixel
    // keeps each picture near 2 MB in memory, where 32 bits would take 64 MB.
    QImage wider(4097, 4096, QImage::Format_Mono);
    wider.fill(0);
    EXPECT_EQ(svgFigureFault(figureOf(imageOf("image/png", pngBytes(largest)))), QString());
    EXPECT_TRUE(svgFigureFault(figureOf(imageOf("image/png", pngBytes(wider)))).contains("more than 16777216 pixels"));
    EXPECT_EQ(svgFigureFault(figureOf(polylineOfPoints(kMaxFigurePathPoints))), QString());
    // One rectangle fewer than the limit, because the svg root takes the remaining place. The
    // groups below leave a level for the root in the same way.
    EXPECT_EQ(svgFigureFault(figureOf(repeated(R"(<rect width="1" height="1"/>)", kMaxFigureElements - 1))), QString());
    EXPECT_EQ(svgFigureFault(figureOf(repeated("<g>", kMaxFigureDepth - 1) + repeated("</g>", kMaxFigureDepth - 1))),
        QString());
}
