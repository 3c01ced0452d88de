// Writes the seed corpus of figure_replay_fuzz: figures drawn the way a chart
// draws its report figure, and hostile figures that the reader refuses, each
// file the SVG document of one figure.
// Usage: figure_seeds <directory>.

#include "report/render/svg_figure.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr QSizeF kFigureSize(480, 300);

// A sigma-tau chart: frame, dotted grid, axis labels in two fonts, a log-log
// curve as a polyline, error bars and a clipped plot area.
void drawChart(QPainter& painter)
{
    const QRectF plot(60, 20, 400, 240);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawRect(plot);
    painter.setPen(QPen(Qt::gray, 0.5, Qt::DotLine));
    // Seven lines at x = 110 to 410; the frame already draws both edges.
    for (int i = 1; i < 8; ++i)
        painter.drawLine(QPointF(plot.left() + i * 50, plot.top()), QPointF(plot.left() + i * 50, plot.bottom()));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    painter.setPen(Qt::black);
    // The labels are 40 wide and centred on every second grid position; the last spans x = 440 to
    // 480 and so ends exactly at the figure's right edge.
    for (int i = 0; i <= 4; ++i)
        painter.drawText(QRectF(plot.left() + i * 100 - 20, plot.bottom() + 4, 40, 14), Qt::AlignCenter,
            QStringLiteral("1e%1").arg(i));
    QFont title(QStringLiteral("DejaVu Serif"), 12, QFont::Bold);
    title.setItalic(true);
    painter.setFont(title);
    painter.drawText(QPointF(plot.left(), 14), QStringLiteral("σ_y(τ)"));

    // The clip set below replaces the one from writeSeed, and restore() brings that one back.
    painter.save();
    painter.setClipRect(plot);
    QPolygonF curve;
    // The points run from (60, 240) to about (469.5, 48). The last lies beyond the plot's right
    // edge at 460, so the clip has something to cut.
    for (int i = 0; i < 40; ++i)
        curve << QPointF(plot.left() + i * 10.5, plot.top() + 20 + 200 * std::exp(-i / 12.0));
    painter.setPen(QPen(QColor(0, 0, 220), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(curve);
    painter.setPen(QPen(QColor(200, 0, 0), 1));
    for (const QPointF& point : curve)
        painter.drawLine(point - QPointF(0, 6), point + QPointF(0, 6));
    painter.restore();
}

// Filled shapes: solid, pattern and gradient brushes, a path, an ellipse and a
// rounded rectangle under a rotation.
void drawShapes(QPainter& painter)
{
    painter.setBrush(QColor(0, 160, 0, 128));
    painter.setPen(QPen(Qt::darkGreen, 3, Qt::DashDotLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawEllipse(QRectF(20, 20, 160, 100));
    painter.setBrush(QBrush(Qt::blue, Qt::DiagCrossPattern));
    painter.drawRoundedRect(QRectF(200, 20, 160, 100), 12, 12);
    // The gradient's end points are in the painter's coordinates, not relative to the path, so
    // they have to span the path's own y range.
    QLinearGradient gradient(0, 150, 0, 280);
    gradient.setColorAt(0, Qt::yellow);
    gradient.setColorAt(1, Qt::red);
    painter.setBrush(gradient);
    QPainterPath path;
    path.moveTo(20, 280);
    path.cubicTo(120, 140, 240, 300, 400, 160);
    path.lineTo(400, 280);
    path.closeSubpath();
    painter.drawPath(path);
    // Translating before rotating turns the rectangle about (300, 200). As it is centred on the
    // origin, it spins about its own middle.
    painter.translate(300, 200);
    painter.rotate(30);
    painter.setPen(QPen(Qt::magenta, 1, Qt::DashLine));
    // Without this the rectangle would be filled with the gradient still set from the path.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(-40, -20, 80, 40));
}

// An image and a text block, wrapped and aligned in a rectangle.
void drawImageAndText(QPainter& painter)
{
    QImage image(16, 12, QImage::Format_ARGB32);
    // The loop sets every pixel, which a new QImage leaves uninitialised. The colours stay within
    // 255: red reaches 15 * 16 = 240 and green 11 * 20 = 220.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 16, y * 20, 128, 200));
    painter.drawImage(QRectF(10, 10, 160, 120), image);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    painter.drawText(QRectF(200, 10, 260, 200), Qt::AlignRight | Qt::TextWordWrap,
        QStringLiteral("Allan deviation of clock A against the reference, τ₀ = 1 s, 4096 points"));
    painter.drawPoint(QPointF(240, 260));
    // drawArc takes sixteenths of a degree: the arc starts at 30° and sweeps 120°
    // counter-clockwise.
    painter.drawArc(QRectF(300, 200, 80, 80), 30 * 16, 120 * 16);
}

// Ends the program with status 1 at the first file that cannot be opened or written; seeds written
// before it stay in the directory.
void writeBytes(const QDir& directory, const char* name, const QByteArray& bytes)
{
    QFile file(directory.filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// Records what `draw` paints and stores it only if the figure is valid, so a drawing that the
// check refuses stops the program instead of becoming a seed. The painter lives inside the
// callback and has therefore finished before the recording is used.
void writeSeed(const QDir& directory, const char* name, const std::function<void(QPainter&)>& draw)
{
    const SvgFigure figure = SvgFigure::record(kFigureSize, 96, [&](QPaintDevice& device) {
        QPainter painter(&device);
        painter.setClipRect(QRectF(QPointF(0, 0), kFigureSize));
        draw(painter);
    });
    if (!figure.isValid()) {
        std::fprintf(stderr, "the figure %s is refused: %s\n", name, qPrintable(figure.fault()));
        std::exit(1);
    }
    writeBytes(directory, name, figure.svg());
}

// Figures that Qt's SVG renderer would read more of than Kestra writes: the
// reader refuses each, and mutations of them probe the edges of that check.
void writeHostileSeeds(const QDir& directory)
{
    // Leaves the svg element open; each seed below adds its content and the closing tag. These go
    // straight to writeBytes, since writeSeed would stop at a figure that is refused.
    const QByteArray start = R"(<svg xmlns="http://www.w3.org/2000/svg" )"
                             R"(xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 100 100">)";
    // A complete document that refers to a local file. Two of the seeds embed it in base64, once
    // declared as SVG and once as PNG, so the declared type alone does not tell what the data
    // holds.
    const QByteArray fileImage = start + R"(<image width="10" height="10" xlink:href="/etc/hostname"/></svg>)";
    const auto repeated = [](const QByteArray& part, int times) {
        QByteArray all;
        for (int i = 0; i < times; ++i)
            all += part;
        return all;
    };
    // The stylesheet instruction belongs before the root element, hence its place ahead of
    // `start`.
    writeBytes(directory, "hostile-stylesheet",
        R"(<?xml version="1.0"?><?xml-stylesheet type="text/css" href="/dev/zero"?>)" + start
            + R"(<rect width="10" height="10"/></svg>)");
    writeBytes(directory, "hostile-nested-svg",
        start + R"(<image width="10" height="10" xlink:href="data:image/svg+xml;base64,)" + fileImage.toBase64()
            + R"("/></svg>)");
    writeBytes(directory, "hostile-svg-called-png",
        start + R"(<image width="10" height="10" xlink:href="data:image/png;base64,)" + fileImage.toBase64()
            + R"("/></svg>)");
    // Entities expand in two levels: b is eight copies of a, and the title holds four of b, so a
    // few bytes become 32 copies of a.
    writeBytes(directory, "hostile-entities",
        R"(<!DOCTYPE svg [<!ENTITY a "aaaaaaaaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>)" + start
            + "<title>&b;&b;&b;&b;</title></svg>");
    // The x delimiter is needed because the text itself contains a parenthesis followed by a
    // quote, after #g, which would end a plain raw string.
    writeBytes(directory, "hostile-gradient-stops",
        start + R"(<linearGradient id="g">)" + repeated(R"(<stop offset="0.5" stop-color="red"/>)", 300)
            + R"x(</linearGradient><rect width="10" height="10" fill="url(#g)"/></svg>)x");
    writeBytes(directory, "hostile-deep-groups", start + repeated("<g>", 200) + repeated("</g>", 200) + "</svg>");
    // A dash and its gap cover 0.000002 units, so the line of 100 units asks for 50 million
    // dashes.
    writeBytes(directory, "hostile-fine-dashes",
        start
            + R"(<polyline fill="none" stroke="black" stroke-dasharray="0.000001,0.000001" )"
              R"(points="0,50 100,50"/></svg>)");
}

} // namespace

// The platform has to be set before QGuiApplication is constructed, which reads it; the
// application in turn must exist before text is painted. Arguments are counted afterwards, because
// Qt removes its own from argc. The exit status is 2 for wrong usage and 1 when the directory or a
// seed fails.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: figure_seeds <directory>\n");
        return 2;
    }
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    // Creates the directory with its missing parents, and also succeeds if it already exists.
    if (!directory.mkpath(QStringLiteral(".")))
        return 1;
    writeSeed(directory, "chart", drawChart);
    writeSeed(directory, "shapes", drawShapes);
    writeSeed(directory, "image-and-text", drawImageAndText);
    writeHostileSeeds(directory);
    return 0;
}
