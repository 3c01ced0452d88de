/*
 * Records drawings as SVG figures and checks that clipping, pens and text colour survive when they
 * are drawn again, and that a document which is not SVG or refers outside itself is not a figure.
 * The clipping and pen tests paint the figure into an image at twice its size and read pixels
 * back. The text test replays it into a paint engine that notes the pen and brush of each shape,
 * since pixels would not tell a filling from an outline of the same colour. Each test builds its
 * own figures, so none depends on another.
 */
#include "report/render/metafile_drawing.h"
#include "report/render/svg_figure.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <functional>
#include <vector>

namespace {

// Figures are 100 × 100 units, painted at 2 pixels per unit.
constexpr double kScale = 2.0;

// The target rectangle is twice the figure's 100 units on each axis, which is where the scale
// comes from. The image starts white, so a white pixel means that nothing was drawn there.
QImage paintedAtTwice(const SvgFigure& figure)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    figure.paint(painter, QRectF(0, 0, 200, 200));
    return image;
}

// Takes figure units: (25, 50) reads pixel (50, 100). A coordinate of 100 would already fall
// outside the image, whose last pixel is 199.
QColor pixelAt(const QImage& image, QPointF units)
{
    return image.pixelColor((units * kScale).toPoint());
}

} // namespace

TEST(SvgFigure, KeepsTheClippingOfWhatWasDrawn)
{
    // Each shape reaches from inside the clip (20..80 on both axes) to
    // outside it: the part inside shows, the part outside does not.
    struct Case {
        const char* name;
        std::function<void(QPainter&)> draw;
        QPointF inside;
        // Lies on the unclipped shape too, so white here proves that the clip cut the shape and
        // not that the shape never reached this point.
        QPointF outside;
        QColor colour;
    };
    const Case cases[] = {
        { "line",
            [](QPainter& p) {
                p.setPen(QPen(Qt::red, 4));
                p.drawLine(QPointF(0, 50), QPointF(100, 50));
            },
            QPointF(25, 50), QPointF(10, 50), Qt::red },
        { "polyline",
            [](QPainter& p) {
                p.setPen(QPen(Qt::blue, 4));
                p.drawPolyline(QPolygonF({ QPointF(30, 0), QPointF(30, 60), QPointF(100, 60) }));
            },
            QPointF(30, 40), QPointF(90, 60), Qt::blue },
        { "filled rectangle", [](QPainter& p) { p.fillRect(QRectF(60, 60, 40, 40), Qt::green); }, QPointF(70, 70),
            QPointF(90, 90), Qt::green },
        { "ellipse",
            [](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::magenta);
                // Both test points are about 5.7 units from the centre and so within the radius of
                // 15. The clip's corner at (20, 20) is all that separates them.
                p.drawEllipse(QPointF(20, 20), 15, 15);
            },
            QPointF(24, 24), QPointF(16, 16), Qt::magenta },
        { "image",
            [](QPainter& p) {
                QImage image(4, 4, QImage::Format_RGB32);
                image.fill(Qt::cyan);
                p.drawImage(QRectF(60, 0, 40, 40), image);
            },
            QPointF(70, 30), QPointF(70, 10), Qt::cyan },
    };
    for (const Case& c : cases) {
        const SvgFigure figure = SvgFigure::record(QSizeF(100, 100), 96, [&](QPaintDevice& device) {
            QPainter painter(&device);
            // Has to come before the drawing, since a clip affects what is drawn after it.
            painter.setClipRect(QRectF(20, 20, 60, 60));
            c.draw(painter);
        });
        ASSERT_TRUE(figure.isValid()) << c.name;
        const QImage image = paintedAtTwice(figure);
        EXPECT_EQ(pixelAt(image, c.inside), c.colour) << c.name;
        EXPECT_EQ(pixelAt(image, c.outside), QColor(Qt::white)) << c.name;
    }
}

TEST(SvgFigure, ClippingEndsWithTheClipAndFollowsTheTransform)
{
    const SvgFigure figure = SvgFigure::record(QSizeF(100, 100), 96, [](QPaintDevice& device) {
        QPainter painter(&device);
        // A clip set under a translation stays where it was set.
        painter.translate(50, 0);
        // Set while the origin is at x = 50, so it covers 50 to 100 across and 0 to 50 down.
        // Moving the origin back changes later coordinates but not this region, and the red line
        // shows in its right half alone.
        painter.setClipRect(QRectF(0, 0, 50, 50));
        painter.translate(-50, 0);
        painter.setPen(QPen(Qt::red, 4));
        painter.drawLine(QPointF(0, 25), QPointF(100, 25));
        // The blue line at y = 75 lies wholly below the old clip. If the clip outlived this call,
        // the line would vanish, which the samples near both of its ends would show.
        painter.setClipping(false);
        painter.setPen(QPen(Qt::blue, 4));
        painter.drawLine(QPointF(0, 75), QPointF(100, 75));
    });
    const QImage image = paintedAtTwice(figure);
    EXPECT_EQ(pixelAt(image, QPointF(75, 25)), QColor(Qt::red));
    EXPECT_EQ(pixelAt(image, QPointF(25, 25)), QColor(Qt::white));
    EXPECT_EQ(pixelAt(image, QPointF(10, 75)), QColor(Qt::blue));
    EXPECT_EQ(pixelAt(image, QPointF(90, 75)), QColor(Qt::blue));
}

TEST(SvgFigure, PensKeepTheirKindWhenTheFigureIsScaled)
{
    // At twice the size, a cosmetic pen stays one device pixel wide, a pen of
    // 4 units becomes 8 pixels wide, and a dotted pen leaves gaps.
    const SvgFigure figure = SvgFigure::record(QSizeF(100, 100), 96, [](QPaintDevice& device) {
        QPainter painter(&device);
        // Width 0 is Qt's cosmetic pen, which ignores scaling.
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(QPointF(0, 20), QPointF(100, 20));
        painter.setPen(QPen(Qt::red, 4));
        painter.drawLine(QPointF(0, 50), QPointF(100, 50));
        painter.setPen(QPen(Qt::blue, 4, Qt::DotLine, Qt::FlatCap));
        painter.drawLine(QPointF(0, 80), QPointF(100, 80));
    });
    const QImage image = paintedAtTwice(figure);
    // Counts the rows in [from, to) that are not white in the column x = 100. Partly covered rows
    // count too, so smoothed edges can make a line look slightly thicker.
    const auto rowsCovered = [&image](int from, int to) {
        int rows = 0;
        for (int y = from; y < to; ++y)
            rows += image.pixelColor(100, y) != QColor(Qt::white);
        return rows;
    };
    // The line at 20 units lands on row 40. Smoothing may spread one pixel over two rows, while a
    // pen that scaled from one unit to two pixels would be hard to tell apart only at its upper
    // bound.
    EXPECT_GE(rowsCovered(30, 50), 1);
    EXPECT_LE(rowsCovered(30, 50), 2);
    // A width of 4 units is 8 pixels around row 100. The two extra rows allow for a partly covered
    // edge on either side.
    EXPECT_GE(rowsCovered(85, 115), 8);
    EXPECT_LE(rowsCovered(85, 115), 10);
    int dots = 0;
    int gaps = 0;
    for (int x = 0; x < 200; ++x) {
        // Row 160 is the middle of the dotted line. A dot is one pen width and a gap two, so 8
        // blue pixels alternate with 16 white ones, giving about 72 and 128 over the row. Blended
        // pixels count as neither, and the bounds of 40 leave room for them.
        const QColor colour = image.pixelColor(x, 160);
        dots += colour == QColor(Qt::blue);
        gaps += colour == QColor(Qt::white);
    }
    EXPECT_GT(dots, 40);
    EXPECT_GT(gaps, 40);
}

// What a vector output (PDF, EMF, WMF) is given to draw: the pen and brush of
// every shape.
class ShapeRecorder : public QPaintEngine {
public:
    struct Shape {
        Qt::PenStyle pen;
        QColor fill;
    };
    std::vector<Shape> shapes;

    // Claiming all features makes QPainter pass shapes on as they are. For a feature an engine
    // lacks, it would emulate the drawing and the recorded pens and brushes would no longer be
    // those of the figure.
    ShapeRecorder()
        : QPaintEngine(AllFeatures)
    {
    }
    // QPainter does not start on an engine whose begin returns false.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    // The draw calls carry no pen or brush, so the last ones announced are kept here. A state is
    // read only when its dirty flag is set, because the others did not change.
    void updateState(const QPaintEngineState& changed) override
    {
        if (changed.state() & DirtyPen)
            pen_ = changed.pen();
        if (changed.state() & DirtyBrush)
            brush_ = changed.brush();
    }
    void drawPath(const QPainterPath&) override { shapes.push_back({ pen_.style(), brush_.color() }); }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override
    {
        shapes.push_back({ pen_.style(), brush_.color() });
    }
    // Pure virtual in QPaintEngine, so it needs a body. Pictures have neither pen nor brush to
    // record.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }

private:
    QPen pen_;
    QBrush brush_;
};

// Text reaches a vector output filled in its colour and not outlined: an
// outline thickens the letters and, drawn with the SVG renderer's default
// pen, turns coloured text black.
TEST(SvgFigure, TextIsFilledInItsColourWithoutAnOutline)
{
    const SvgFigure figure = SvgFigure::record(QSizeF(100, 100), 96, [](QPaintDevice& device) {
        QPainter painter(&device);
        QFont font(QStringLiteral("Liberation Sans"));
        // A size in pixels does not depend on the resolution of the device.
        font.setPixelSize(20);
        painter.setFont(font);
        painter.setPen(Qt::red);
        painter.drawText(QPointF(5, 60), QStringLiteral("ADEV"));
    });
    ShapeRecorder recorder;
    {
        // The inner scope ends the painter before its device and both before the shapes are read.
        // The recorder is declared outside because the device draws through it.
        MetafilePaintDevice device(recorder, QSize(200, 200));
        QPainter painter(&device);
        figure.paint(painter, QRectF(0, 0, 200, 200));
    }
    // Without this, a figure that drew nothing would pass the loop below.
    ASSERT_FALSE(recorder.shapes.empty());
    for (const ShapeRecorder::Shape& shape : recorder.shapes) {
        EXPECT_EQ(shape.pen, Qt::NoPen);
        EXPECT_EQ(shape.fill, QColor(Qt::red));
    }
}

TEST(SvgFigure, AnythingButAnSvgDocumentIsNotAFigure)
{
    EXPECT_FALSE(SvgFigure().isValid());
    EXPECT_FALSE(SvgFigure("").isValid());
    EXPECT_FALSE(SvgFigure("QPIC\x12\x34").isValid());
    EXPECT_FALSE(SvgFigure("<svg").isValid());
    // A recording in which no painter is ever opened is still a figure, with its size kept as the
    // view box.
    const SvgFigure figure = SvgFigure::record(QSizeF(40, 30), 96, [](QPaintDevice&) {});
    EXPECT_TRUE(figure.isValid());
    EXPECT_EQ(QSvgRenderer(figure.svg()).viewBoxF(), QRectF(0, 0, 40, 30));
}

TEST(SvgFigure, RefersToNothingOutsideItself)
{
    // An embedded image is part of the figure; an image named by a path or an
    // address, which the renderer would load, is not.
    const auto withImage = [](const char* href) {
        // Only the address varies between the calls, so a refusal can come from nothing else in
        // the document.
        return SvgFigure(QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" )"
                                    R"(xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 10 10">)"
                                    R"(<image width="10" height="10" xlink:href=")")
            + href + R"("/></svg>)");
    };
    EXPECT_TRUE(withImage("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk"
                          "+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==")
                    .isValid());
    // Covers absolute and relative paths, a file URL, a network address and a device. The leading
    // blank in one of them must not make it pass for something other than a path.
    for (const char* href :
        { "/tmp/picture.png", "file:///tmp/picture.png", " picture.png", "http://example.org/a.png", "/dev/stdin" })
        EXPECT_FALSE(withImage(href).isValid()) << href;
}
