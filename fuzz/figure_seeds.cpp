// Writes the seed corpus of figure_replay_fuzz: figures drawn the way a chart
// draws its report figure, each file the SVG document of one figure.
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
    for (int i = 1; i < 8; ++i)
        painter.drawLine(QPointF(plot.left() + i * 50, plot.top()), QPointF(plot.left() + i * 50, plot.bottom()));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    painter.setPen(Qt::black);
    for (int i = 0; i <= 4; ++i)
        painter.drawText(QRectF(plot.left() + i * 100 - 20, plot.bottom() + 4, 40, 14), Qt::AlignCenter,
            QStringLiteral("1e%1").arg(i));
    QFont title(QStringLiteral("DejaVu Serif"), 12, QFont::Bold);
    title.setItalic(true);
    painter.setFont(title);
    painter.drawText(QPointF(plot.left(), 14), QStringLiteral("σ_y(τ)"));

    painter.save();
    painter.setClipRect(plot);
    QPolygonF curve;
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
    painter.translate(300, 200);
    painter.rotate(30);
    painter.setPen(QPen(Qt::magenta, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(-40, -20, 80, 40));
}

// An image and a text block, wrapped and aligned in a rectangle.
void drawImageAndText(QPainter& painter)
{
    QImage image(16, 12, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 16, y * 20, 128, 200));
    painter.drawImage(QRectF(10, 10, 160, 120), image);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    painter.drawText(QRectF(200, 10, 260, 200), Qt::AlignRight | Qt::TextWordWrap,
        QStringLiteral("Allan deviation of clock A against the reference, τ₀ = 1 s, 4096 points"));
    painter.drawPoint(QPointF(240, 260));
    painter.drawArc(QRectF(300, 200, 80, 80), 30 * 16, 120 * 16);
}

void writeSeed(const QDir& directory, const char* name, const std::function<void(QPainter&)>& draw)
{
    const SvgFigure figure = SvgFigure::record(kFigureSize, 96, [&](QPaintDevice& device) {
        QPainter painter(&device);
        painter.setClipRect(QRectF(QPointF(0, 0), kFigureSize));
        draw(painter);
    });
    QFile file(directory.filePath(QString::fromLatin1(name)));
    if (!figure.isValid() || !file.open(QIODevice::WriteOnly) || file.write(figure.svg()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: figure_seeds <directory>\n");
        return 2;
    }
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    if (!directory.mkpath(QStringLiteral(".")))
        return 1;
    writeSeed(directory, "chart", drawChart);
    writeSeed(directory, "shapes", drawShapes);
    writeSeed(directory, "image-and-text", drawImageAndText);
    return 0;
}
