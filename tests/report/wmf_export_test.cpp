/*
 * Writes reports and single drawings as WMF, parses the bytes again and plays the records, then
 * compares what they draw with what was asked for. There are two ways in: exportWmf writes files
 * that are read back from a temporary folder, and drawn() renders one painter callback in memory.
 * Both end in a Metafile, which holds the parsed records and the strokes, shapes and texts found
 * by playing them. Positions there are in the file's logical units, so expected values given in
 * points or pixels are converted first.
 */
#include "sample_report.h"

#include "report/render/line_dashes.h"
#include "report/render/report_export.h"
#include "report/render/text_metrics.h"
#include "report/render/wmf_writer.h"
#include "support/wmf_records.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>

namespace {

// The bytes of a metafile, read back and played.
class Metafile {
public:
    // Runs in the order the members are declared: the bytes, the file parsed from them, then its
    // playback. Each step reads the one before it.
    explicit Metafile(QByteArray bytes)
        : bytes_(std::move(bytes))
        , file(parseWmf(std::string_view(bytes_.constData(), static_cast<std::size_t>(bytes_.size()))))
        , played(playWmf(file))
    {
    }

    // A file that cannot be opened gives an empty array and no error of its own, so callers depend
    // on their checks of the parsed file.
    static QByteArray read(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    qsizetype size() const { return bytes_.size(); }

    // Sheet points as the file's logical units.
    double units(double points) const { return points * file.unitsPerInch / 72.0; }
    // Device pixels (96 to the inch) as logical units.
    double pixelUnits(double pixels) const { return pixels * file.unitsPerInch / 96.0; }

private:
    // Has to stay declared above file, which is parsed from a view of this array. Moving it below
    // would let the parser read an array that is not yet constructed.
    QByteArray bytes_;

public:
    const WmfFile file;
    const WmfPlayback played;
};

// Windows keeps red in the lowest byte and blue in the third: QColor(10, 20, 200) becomes
// 0x00C8140A. Alpha is dropped.
std::uint32_t colourRef(const QColor& colour)
{
    return static_cast<std::uint32_t>(colour.red()) | static_cast<std::uint32_t>(colour.green()) << 8
        | static_cast<std::uint32_t>(colour.blue()) << 16;
}

constexpr int kPenNull = 5;
// The low four bits of a pen style give the kind of line, 0 being solid, and the end cap is in
// higher bits. Styles are therefore masked before they are compared.
constexpr int kPenLineStyleMask = 0x000F;
constexpr int kPenEndCapFlat = 0x0200;
constexpr int kBrushSolid = 0;

// The painter lives inside the callback, so its drawing has ended before renderWmf completes the
// file.
Metafile drawn(const QSize& size, const std::function<void(QPainter&)>& draw)
{
    return Metafile(renderWmf(size, [&draw](QPaintDevice& device) {
        QPainter painter(&device);
        draw(painter);
    }).bytes);
}

// The stroke whose points are `expected` (logical units) within a unit.
const WmfStroke* strokeAlong(const WmfPlayback& played, const std::vector<QPointF>& expected)
{
    // Points are compared in order, so a stroke drawn from the other end does not match. The first
    // match is returned as a pointer into played, valid as long as the Metafile lives.
    for (const WmfStroke& stroke : played.strokes) {
        if (stroke.points.size() != expected.size())
            continue;
        // One unit of slack on each axis allows for rounding to whole logical units.
        bool same = true;
        for (std::size_t i = 0; i < expected.size(); ++i)
            same = same && std::abs(stroke.points[i].x - expected[i].x()) <= 1
                && std::abs(stroke.points[i].y - expected[i].y()) <= 1;
        if (same)
            return &stroke;
    }
    return nullptr;
}

// Each test gets a new folder, which is removed with its files when the test ends.
class WmfExport : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

} // namespace

TEST_F(WmfExport, EverySheetIsAWellFormedPlaceableMetafileOfTheSheetSize)
{
    const PreparedReport report = sampleReport(10);
    const QString path = dir.filePath("report.wmf");
    ASSERT_EQ(exportWmf(report, path), QString());
    const QStringList names = sheetFileNames(path, int(report.sheets.size()));
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const Metafile wmf(Metafile::read(names[i]));
        const WmfFile& file = wmf.file;
        ASSERT_TRUE(file.walked);
        // The key that marks a placeable metafile. The checksum after it is the XOR of the 16-bit
        // words before it in that header.
        EXPECT_EQ(file.key, 0x9AC6CDD7u);
        EXPECT_EQ(file.checksum, file.wordsXor);
        // The bounding box is the sheet, at the file's units to the inch.
        const QSizeF sheet = report.sheets[std::size_t(i)].size;
        EXPECT_EQ(file.left, 0);
        EXPECT_EQ(file.top, 0);
        // The tolerance is one device pixel, 10 units when the file has 960 to the inch.
        EXPECT_NEAR(file.right, wmf.units(sheet.width()), wmf.pixelUnits(1));
        EXPECT_NEAR(file.bottom, wmf.units(sheet.height()), wmf.pixelUnits(1));

        EXPECT_TRUE(file.type == 1 || file.type == 2); // in memory or on disk
        // Sizes in the standard header count 16-bit words, so 9 means 18 bytes.
        EXPECT_EQ(file.headerWords, 9);
        EXPECT_EQ(file.version, 0x0300);
        // The placeable header takes 22 bytes and is not part of the size the standard header
        // gives. Adding it to twice the word count has to give the file's length, with nothing
        // left over behind the last record.
        EXPECT_EQ(22 + 2 * qsizetype(file.sizeWords), wmf.size());
        ASSERT_FALSE(file.records.empty());
        EXPECT_EQ(file.records.back().function, kMetaEof);
        // Together with the check on the last record, a count of one means that no earlier end
        // record cuts the playback short.
        EXPECT_EQ(std::count_if(file.records.begin(), file.records.end(),
                      [](const WmfRecord& r) { return r.function == kMetaEof; }),
            1);
        std::uint32_t largest = 9;
        for (const WmfRecord& record : file.records)
            largest = std::max(largest, record.words);
        EXPECT_EQ(file.maxRecordWords, largest);

        // The window is the bounding box, given as height then width.
        const auto window = std::find_if(file.records.begin(), file.records.end(),
            [](const WmfRecord& r) { return r.function == kMetaSetWindowExt; });
        ASSERT_NE(window, file.records.end());
        EXPECT_EQ(window->word(0), file.bottom);
        EXPECT_EQ(window->word(1), file.right);

        // Objects are selected only while they exist, and the header gives the
        // table's size: a pen, a brush and a font, and one more while one of
        // them is being replaced.
        EXPECT_TRUE(wmf.played.objectsAlive);
        EXPECT_EQ(file.objects, wmf.played.peakObjects);
        EXPECT_LE(file.objects, 4);
    }
}

TEST_F(WmfExport, TheTextsOfASheetAreTextRecordsInTheirFontAndColourInsideTheirBoxes)
{
    const PreparedReport report = sampleReport(10);
    const QString path = dir.filePath("texts.wmf");
    ASSERT_EQ(exportWmf(report, path), QString());
    const Sheet& sheet = report.sheets[0];
    const Metafile wmf(Metafile::read(sheetFileNames(path, int(report.sheets.size())).first()));
    ASSERT_TRUE(wmf.file.walked);

    int lines = 0;
    bool sawBold = false;
    for (const SheetItem& item : sheet.items) {
        // Sheet items are variants. get_if gives null for rules and pictures, which are skipped.
        const auto* box = std::get_if<TextItem>(&item);
        if (!box)
            continue;
        const QRectF area(wmf.units(box->rect.left()), wmf.units(box->rect.top()), wmf.units(box->rect.width()),
            wmf.units(box->rect.height()));
        // A text of several lines is looked up as one record per line, and blank lines need none.
        for (const QString& line : box->text.split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            SCOPED_TRACE(line.toStdString());
            ++lines;
            // Looks for the text and the place together, since the same words may appear in more
            // than one box. The position has to lie inside this item's own box.
            const auto text = std::find_if(wmf.played.texts.begin(), wmf.played.texts.end(), [&](const WmfText& t) {
                return t.text == line.toLatin1().toStdString() && area.contains(QPointF(t.at.x, t.at.y));
            });
            ASSERT_NE(text, wmf.played.texts.end());
            // The face is compared with what reportFont gives for the item, the same font that the
            // width below is measured with.
            EXPECT_EQ(text->font.face, reportFont(box->fontFamily, box->pointSize, box->bold).family().toStdString());
            // A negative height in a Windows font asks for the size of the characters and not of
            // the line cell, so its opposite matches the point size: 9 points at 960 units to the
            // inch are 120.
            EXPECT_NEAR(-text->font.height, wmf.units(box->pointSize), 1.0);
            EXPECT_EQ(text->font.weight, box->bold ? 700 : 400);
            EXPECT_FALSE(text->font.italic);
            EXPECT_EQ(text->colour, colourRef(box->colour));
            // The characters' advances add up to the line's width as the
            // layout measured it, but for the rounding of advances at the
            // font's smaller size on the sheet's device.
            ASSERT_EQ(text->advances.size(), std::size_t(line.size()));
            const double width = wmf.units(textWidth(reportFont(box->fontFamily, box->pointSize, box->bold), line));
            EXPECT_NEAR(std::accumulate(text->advances.begin(), text->advances.end(), 0), width, 0.005 * width);
            sawBold = sawBold || box->bold;
        }
    }
    // Guards against a sheet with hardly any text or no bold text, for which the loop would have
    // proved little.
    EXPECT_GT(lines, 10);
    EXPECT_TRUE(sawBold);
}

TEST_F(WmfExport, RulesAndFigureLinesArePolylinesWithTheirPens)
{
    // A figure drawn at 100 × 50 of its own units into a box twice as large.
    const SvgFigure figure = SvgFigure::record(QSizeF(100, 50), 96, [](QPaintDevice& device) {
        QPainter painter(&device);
        painter.setPen(QPen(QColor(0, 128, 0), 1));
        painter.drawPolyline(QPolygonF({ QPointF(0, 0), QPointF(50, 40), QPointF(100, 10) }));
    });
    // One horizontal and one vertical rule, with different widths and colours, so that swapped
    // axes or a pen carried over from the first would be noticed.
    const LineItem rules[] = { { QLineF(36, 72, 360, 72), 2.0, QColor(10, 20, 200) },
        { QLineF(50, 100, 50, 250), 0.75, QColor(220, 0, 0) } };
    Sheet sheet;
    sheet.size = QSizeF(400, 300);
    for (const LineItem& rule : rules)
        sheet.items.emplace_back(rule);
    const QRectF box(150, 120, 200, 100);
    sheet.items.emplace_back(PictureItem { box, figure });
    PreparedReport report;
    report.sheets.push_back(sheet);

    const QString path = dir.filePath("lines.wmf");
    ASSERT_EQ(exportWmf(report, path), QString());
    // A report of a single sheet is written under the given name itself, without a number, so path
    // can be read directly.
    const Metafile wmf(Metafile::read(path));
    ASSERT_TRUE(wmf.file.walked);
    const auto at = [&wmf](QPointF points) { return QPointF(wmf.units(points.x()), wmf.units(points.y())); };

    for (const LineItem& rule : rules) {
        // The stroke is found by its end points alone. Its pen is checked afterwards, so a wrong
        // pen is reported as such and not as a missing line.
        const WmfStroke* stroke = strokeAlong(wmf.played, { at(rule.line.p1()), at(rule.line.p2()) });
        ASSERT_NE(stroke, nullptr) << rule.width;
        EXPECT_EQ(stroke->pen.colour, colourRef(rule.colour));
        // At 960 units to the inch, 2 points are 26.7 units and 0.75 points are 10.
        EXPECT_NEAR(stroke->pen.width, wmf.units(rule.width), 1.0);
        EXPECT_EQ(stroke->pen.style & kPenLineStyleMask, 0);
        // A flat cap ends the rule at its end point. Other caps would lengthen it by half its
        // width.
        EXPECT_TRUE(stroke->pen.style & kPenEndCapFlat);
    }

    // The figure's line, scaled by two into its box, keeps its colour; its
    // width scales with it.
    const WmfStroke* curve = strokeAlong(
        wmf.played, { at(box.topLeft()), at(box.topLeft() + QPointF(100, 80)), at(box.topLeft() + QPointF(200, 20)) });
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->pen.colour, colourRef(QColor(0, 128, 0)));
    EXPECT_EQ(curve->pen.style & kPenLineStyleMask, 0);
    // The pen was one figure unit wide and the box doubles it to 2 points.
    EXPECT_NEAR(curve->pen.width, wmf.units(2), 1.0);

    // The white paper first: a rectangle over the whole sheet, without outline.
    ASSERT_FALSE(wmf.played.shapes.empty());
    // Shapes are in drawing order. The paper has to be first, or it would cover what was drawn
    // before it.
    const WmfShape& paper = wmf.played.shapes.front();
    EXPECT_EQ(paper.function, kMetaRectangle);
    EXPECT_EQ(paper.points.front(), (WmfPoint { 0, 0 }));
    EXPECT_NEAR(paper.points.back().x, wmf.units(400), 1.0);
    EXPECT_NEAR(paper.points.back().y, wmf.units(300), 1.0);
    EXPECT_EQ(paper.pen.style, kPenNull);
    EXPECT_EQ(paper.brush.style, kBrushSolid);
    EXPECT_EQ(paper.brush.colour, colourRef(Qt::white));
}

TEST(WmfWriter, ShapesFollowThePaintersTransform)
{
    const QColor fill(30, 60, 90);
    const Metafile wmf = drawn(QSize(200, 200), [fill](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.translate(10, 20);
        painter.scale(2, 2);
        painter.drawRect(QRectF(5, 5, 10, 10)); // (20, 30) to (40, 50) on the device
        painter.resetTransform();
        painter.translate(100, 100);
        painter.rotate(90);
        painter.drawRect(QRectF(0, 0, 20, 10)); // turned to (100, 100), (100, 120), (90, 120), (90, 100)
        painter.resetTransform();
        painter.setPen(QPen(Qt::black, 0));
        // The brush set at the start is still in force, so the ellipse is both filled and
        // outlined. The writer has to produce a shape and a stroke for it.
        painter.drawEllipse(QPointF(150, 60), 30, 20);
        QLinearGradient gradient(0, 0, 0, 20);
        gradient.setColorAt(0, QColor(250, 200, 0));
        gradient.setColorAt(1, Qt::white);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        // The rectangle lies below the end of the gradient at y = 20, where Qt itself would paint
        // white. The expected colour is nevertheless that of the first stop, wherever the shape
        // is.
        painter.drawRect(QRectF(0, 150, 20, 20));
    });
    ASSERT_TRUE(wmf.file.walked);
    const auto unit = [&wmf](double pixels) { return wmf.pixelUnits(pixels); };
    const std::vector<WmfShape>& shapes = wmf.played.shapes;
    ASSERT_EQ(shapes.size(), 4u);

    // Scaling and moving keep the shape an upright rectangle, so two corners suffice: (200, 300)
    // and (400, 500) at 10 units to the pixel.
    EXPECT_EQ(shapes[0].function, kMetaRectangle);
    EXPECT_EQ(shapes[0].points,
        (std::vector<WmfPoint> { { int(unit(20)), int(unit(30)) }, { int(unit(40)), int(unit(50)) } }));
    EXPECT_EQ(shapes[0].pen.style, kPenNull);
    EXPECT_EQ(shapes[0].brush.colour, colourRef(fill));

    // After a quarter turn the sides are still parallel to the axes, but the writer uses a
    // polygon. Its four corners come in the order in which the painter went round the rectangle.
    EXPECT_EQ(shapes[1].function, kMetaPolygon);
    const std::vector<WmfPoint> turned { { int(unit(100)), int(unit(100)) }, { int(unit(100)), int(unit(120)) },
        { int(unit(90)), int(unit(120)) }, { int(unit(90)), int(unit(100)) } };
    EXPECT_EQ(shapes[1].points, turned);

    // The ellipse, flattened: filled as a polygon and outlined as a polyline,
    // every point on the ellipse.
    EXPECT_EQ(shapes[2].function, kMetaPolygon);
    EXPECT_EQ(shapes[2].brush.colour, colourRef(fill));
    ASSERT_EQ(wmf.played.strokes.size(), 1u);
    const std::vector<WmfPoint>& outline = wmf.played.strokes[0].points;
    EXPECT_GT(outline.size(), 12u);
    // Takes each point relative to the centre and divides by the radius on each axis, which turns
    // the ellipse into a unit circle. The point (180, 60) gives 30 / 30 and 0 / 20, a distance of
    // 1, and one percent of error is accepted.
    for (const std::vector<WmfPoint>* points : { &shapes[2].points, &outline })
        for (const WmfPoint& p : *points)
            EXPECT_NEAR(std::hypot((p.x - unit(150)) / unit(30), (p.y - unit(60)) / unit(20)), 1.0, 0.01)
                << p.x << ", " << p.y;
    // A polyline does not close itself, so the outline has to repeat its first point.
    EXPECT_EQ(outline.front(), outline.back());

    // A gradient fills with its first colour.
    EXPECT_EQ(shapes[3].brush.colour, colourRef(QColor(250, 200, 0)));
}

TEST(WmfWriter, DashedLinesAreSolidPiecesAfterQtsDashPattern)
{
    // Qt's patterns in pen widths: dash 4 gap 2, dot 1 gap 2, dash 4 gap 2 dot 1 gap 2.
    struct Case {
        Qt::PenStyle style;
        double width;
        std::vector<QPointF> line;
        std::vector<std::vector<QPointF>> pieces;
    };
    // At width 2, a dash is 8 pixels and its gap 4, so a line of 30 has dashes from 0 to 8 and 12
    // to 20, and one cut short from 24 to 30. In the last case the first dash uses 4 pixels up to
    // the corner and 4 beyond it, staying one piece of three points, and the next starts 4 further
    // down.
    const std::vector<Case> cases {
        { Qt::DashLine, 2, { { 0, 10 }, { 30, 10 } },
            { { { 0, 10 }, { 8, 10 } }, { { 12, 10 }, { 20, 10 } }, { { 24, 10 }, { 30, 10 } } } },
        { Qt::DotLine, 2, { { 0, 10 }, { 20, 10 } },
            { { { 0, 10 }, { 2, 10 } }, { { 6, 10 }, { 8, 10 } }, { { 12, 10 }, { 14, 10 } },
                { { 18, 10 }, { 20, 10 } } } },
        { Qt::DashDotLine, 2, { { 0, 10 }, { 30, 10 } },
            { { { 0, 10 }, { 8, 10 } }, { { 12, 10 }, { 14, 10 } }, { { 18, 10 }, { 26, 10 } } } },
        // A dash goes round a corner.
        { Qt::DashLine, 2, { { 0, 0 }, { 4, 0 }, { 4, 16 } },
            { { { 0, 0 }, { 4, 0 }, { 4, 4 } }, { { 4, 8 }, { 4, 16 } } } },
    };
    const QColor colour(120, 0, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        const Metafile wmf = drawn(QSize(100, 100), [&c, colour](QPainter& painter) {
            painter.setPen(QPen(colour, c.width, c.style, Qt::FlatCap));
            painter.drawPolyline(c.line.data(), int(c.line.size()));
        });
        const std::vector<WmfStroke>& strokes = wmf.played.strokes;
        // Checked first, because the search below finds each expected piece but would not notice a
        // surplus one.
        ASSERT_EQ(strokes.size(), c.pieces.size());
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            std::vector<QPointF> expected;
            for (const QPointF& p : c.pieces[i])
                expected.push_back(p * wmf.pixelUnits(1));
            // Searches all strokes, so the order of the pieces is left open here.
            EXPECT_NE(strokeAlong(wmf.played, expected), nullptr) << i;
            // The pieces have to be solid. A dashed pen on top of them would break them up a
            // second time.
            EXPECT_EQ(strokes[i].pen.style & kPenLineStyleMask, 0);
            EXPECT_EQ(strokes[i].pen.colour, colourRef(colour));
        }
    }
}

TEST(WmfWriter, ADashedOutlineIsDrawnInPiecesAroundItsFilling)
{
    const Metafile wmf = drawn(QSize(100, 100), [](QPainter& painter) {
        painter.setPen(QPen(Qt::black, 2, Qt::DashLine, Qt::FlatCap));
        painter.setBrush(QColor(0, 0, 255));
        painter.drawRect(QRectF(10, 10, 10, 10));
    });
    ASSERT_EQ(wmf.played.shapes.size(), 1u);
    // The filling has no pen of its own. Otherwise a solid outline would show through the gaps of
    // the dashed one.
    EXPECT_EQ(wmf.played.shapes[0].function, kMetaPolygon);
    EXPECT_EQ(wmf.played.shapes[0].pen.style, kPenNull);
    EXPECT_EQ(wmf.played.shapes[0].brush.colour, colourRef(QColor(0, 0, 255)));
    // 40 pixels round the square in dashes of 8 and gaps of 4, from the top
    // left corner clockwise; the third dash turns the bottom left corner.
    const std::vector<std::vector<QPointF>> pieces { { { 10, 10 }, { 18, 10 } }, { { 20, 12 }, { 20, 20 } },
        { { 16, 20 }, { 10, 20 }, { 10, 18 } }, { { 10, 14 }, { 10, 10 } } };
    // Counted along the outline, dashes cover 0 to 8, 12 to 20, 24 to 32 and 36 to 40. The gap
    // from 8 to 12 passes the top right corner, so the second dash starts 2 pixels down the right
    // side. The third has 6 pixels left on the bottom edge and 2 up the left side. The last is cut
    // to 4 where the outline ends.
    ASSERT_EQ(wmf.played.strokes.size(), pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::vector<WmfPoint> expected;
        for (const QPointF& p : pieces[i])
            expected.push_back({ int(wmf.pixelUnits(p.x())), int(wmf.pixelUnits(p.y())) });
        // Compares exact points by index, so this test also fixes the order and direction of the
        // pieces.
        EXPECT_EQ(wmf.played.strokes[i].points, expected) << i;
    }
}

TEST(WmfWriter, TextKeepsItsFontColourAndAngle)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(20);
    font.setItalic(true);
    font.setBold(true);
    const Metafile wmf = drawn(QSize(300, 300), [&font](QPainter& painter) {
        painter.setFont(font);
        painter.setPen(QColor(200, 100, 0));
        painter.drawText(QPointF(40, 50), QStringLiteral("Level"));
        painter.translate(100, 200);
        // A negative angle turns anticlockwise in Qt, so the second text runs up the page.
        painter.rotate(-90);
        painter.drawText(QPointF(0, 0), QStringLiteral("Upward"));
    });
    ASSERT_EQ(wmf.played.texts.size(), 2u);
    const WmfText& level = wmf.played.texts[0];
    EXPECT_EQ(level.text, "Level");
    // The point given to drawText is the left end of the baseline, and the record has to give the
    // same one.
    EXPECT_EQ(level.at, (WmfPoint { int(wmf.pixelUnits(40)), int(wmf.pixelUnits(50)) }));
    EXPECT_EQ(level.font.face, "DejaVu Serif");
    // 20 pixels are 200 units here, negative because the size is that of the characters.
    EXPECT_EQ(level.font.height, -int(wmf.pixelUnits(20)));
    EXPECT_EQ(level.font.weight, 700);
    EXPECT_TRUE(level.font.italic);
    EXPECT_EQ(level.font.escapement, 0);
    EXPECT_EQ(level.colour, colourRef(QColor(200, 100, 0)));
    // Each character's advance at the font's design size: measured on a font a
    // hundred times larger, where hinting no longer rounds them.
    QFont large = font;
    large.setPixelSize(2000);
    const QFontMetricsF metrics(large);
    ASSERT_EQ(level.advances.size(), 5u);
    // Compares the running total after each character and not each advance. An advance may be
    // rounded by a fraction of a unit, but those errors must not add up along the word. Dividing
    // by 100 brings the large font's widths back to 20 pixels.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(std::accumulate(level.advances.begin(), level.advances.begin() + i + 1, 0),
            wmf.pixelUnits(metrics.horizontalAdvance(QStringLiteral("Level").left(i + 1)) / 100), 1.5)
            << i;

    const WmfText& upward = wmf.played.texts[1];
    EXPECT_EQ(upward.text, "Upward");
    EXPECT_EQ(upward.at, (WmfPoint { int(wmf.pixelUnits(100)), int(wmf.pixelUnits(200)) }));
    // Windows counts text angles in tenths of a degree, anticlockwise, so Qt's -90 becomes 900.
    EXPECT_EQ(upward.font.escapement, 900);
    // One font serves both texts but the angle: a new one replaces the first.
    EXPECT_EQ(std::count_if(wmf.file.records.begin(), wmf.file.records.end(),
                  [](const WmfRecord& r) { return r.function == kMetaCreateFontIndirect; }),
        2);
    EXPECT_TRUE(wmf.played.objectsAlive);
}

TEST(WmfWriter, CoordinatesOutsideTheSixteenBitRangeAreClampedNotWrapped)
{
    const Metafile wmf = drawn(QSize(100, 100), [](QPainter& painter) {
        painter.setPen(QPen(Qt::black, 0));
        // At 10 units to the pixel, x = 5000 would be 50000. Cut to 16 bits that becomes -15536,
        // on the wrong side of the drawing, so the value has to stop at 32767. The y values fit
        // and stay unchanged.
        painter.drawLine(QPointF(-5000, 10), QPointF(5000, 90));
        painter.drawText(QPointF(1e6, -1e6), QStringLiteral("far"));
    });
    ASSERT_EQ(wmf.played.strokes.size(), 1u);
    EXPECT_EQ(wmf.played.strokes[0].points,
        (std::vector<WmfPoint> { { -32768, int(wmf.pixelUnits(10)) }, { 32767, int(wmf.pixelUnits(90)) } }));
    ASSERT_EQ(wmf.played.texts.size(), 1u);
    EXPECT_EQ(wmf.played.texts[0].at, (WmfPoint { 32767, -32768 }));
}

TEST(WmfWriter, TheLogicalUnitIsAsFineAsTheSixteenBitRangeAllows)
{
    struct Case {
        QSize pixels;
        int unitsPerInch; // a tenth of a pixel, down to a whole pixel
    };
    // At 10 units to the pixel, 1123 pixels need 11230 units, which fit. For 5000 pixels, 7 units
    // each would need 35000, so 6 are left, or 576 to the inch. At 40000 pixels even one unit each
    // is too many, and the unit stays at a whole pixel.
    for (const Case& c :
        { Case { QSize(794, 1123), 960 }, Case { QSize(5000, 2000), 576 }, Case { QSize(40000, 10), 96 } }) {
        SCOPED_TRACE(c.pixels.width());
        const Metafile wmf = drawn(c.pixels, [](QPainter&) {});
        ASSERT_TRUE(wmf.file.walked);
        EXPECT_EQ(wmf.file.unitsPerInch, c.unitsPerInch);
        // The widest case passes the range at the coarsest unit, so its right edge is held at
        // 32767.
        EXPECT_EQ(wmf.file.right, std::min(32767, c.pixels.width() * c.unitsPerInch / 96));
        EXPECT_EQ(wmf.file.bottom, c.pixels.height() * c.unitsPerInch / 96);
    }
}

TEST(WmfWriter, ImagesAreBottomUpBitmapsStretchedIntoTheirPlace)
{
    QImage image(2, 2, QImage::Format_RGB32);
    // Four different colours, none symmetric in red and blue where it matters, so a flipped,
    // mirrored or channel-swapped picture cannot pass.
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(1, 0, QColor(0, 255, 0));
    image.setPixelColor(0, 1, QColor(0, 0, 255));
    image.setPixelColor(1, 1, QColor(10, 20, 30));
    const Metafile wmf
        = drawn(QSize(100, 100), [&image](QPainter& painter) { painter.drawImage(QRectF(10, 20, 40, 30), image); });
    const auto dib = std::find_if(wmf.file.records.begin(), wmf.file.records.end(),
        [](const WmfRecord& r) { return r.function == kMetaStretchDib; });
    ASSERT_NE(dib, wmf.file.records.end());
    // Raster operation, colour use, source height, width, y, x, then the
    // destination's height, width, y and x, then the bitmap.
    EXPECT_EQ(dib->dword(0), 0x00CC0020u);
    // Indices count 16-bit words. The raster operation takes words 0 and 1 and the colour use word
    // 2, so the source height is word 3. Words 5 and 6, the source's y and x, are not checked.
    EXPECT_EQ(dib->word(3), 2);
    EXPECT_EQ(dib->word(4), 2);
    // Two pixels each way are stretched to 300 units in height and 400 in width. The scaling is
    // left to whoever plays the file, and the bitmap keeps its own size.
    EXPECT_EQ(dib->word(7), int(wmf.pixelUnits(30)));
    EXPECT_EQ(dib->word(8), int(wmf.pixelUnits(40)));
    EXPECT_EQ(dib->word(9), int(wmf.pixelUnits(20)));
    EXPECT_EQ(dib->word(10), int(wmf.pixelUnits(10)));
    EXPECT_EQ(dib->dword(11), 40u); // the BITMAPINFOHEADER's size
    EXPECT_EQ(dib->dword(13), 2u);
    // A positive height in this header means that the rows are stored from the bottom up.
    EXPECT_EQ(dib->dword(15), 2u);
    EXPECT_EQ(dib->word(18), 24);
    // The bottom row comes first, blue green red, each row padded to 8 bytes.
    const std::string_view bits = dib->params.substr(22 + 40);
    // The bitmap starts after 22 bytes of parameters and its header takes 40 more. Rows are padded
    // to a multiple of 4 bytes, so 2 pixels of 3 bytes take 8 and two rows 16.
    ASSERT_EQ(bits.size(), 16u);
    // Blue, then (10, 20, 30) in reverse as 1E 14 0A. The length is given because the text
    // contains zero bytes, which would otherwise end it. The two padding bytes are not compared.
    EXPECT_EQ(bits.substr(0, 6), std::string_view("\xFF\0\0\x1E\x14\x0A", 6));
    EXPECT_EQ(bits.substr(8, 6), std::string_view("\0\0\xFF\0\xFF\0", 6));
}

TEST_F(WmfExport, NothingToExportIsSaid)
{
    EXPECT_FALSE(exportWmf(PreparedReport {}, dir.filePath("empty.wmf")).isEmpty());
    // Here there are sheets to write but the folder does not exist. Either way the caller has to
    // get a message, whose wording is left open.
    EXPECT_FALSE(exportWmf(sampleReport(3), dir.filePath("no-folder/x.wmf")).isEmpty());
}

// WMF text is 8-bit: each text goes in the character set that holds all of it.
TEST(WmfWriter, TextTakesTheCharacterSetThatHoldsIt)
{
    struct Case {
        QString text;
        std::string bytes;
        int charset;
    };
    // Character set 0 is the Western one and 161 the Greek one, where σ is F3 and τ is F4. The
    // bytes of the second text are split into pieces because a hexadecimal escape takes in all hex
    // digits after it: \xB1 followed directly by 1 would be read as one number.
    const Case cases[] = {
        { QStringLiteral("Tau 2.5e-11"), "Tau 2.5e-11", 0 },
        { QStringLiteral("Müller ±1 µs"),
            "M\xFCller \xB1"
            "1 \xB5s",
            0 },
        { QStringLiteral("σ(τ)"), "\xF3(\xF4)", 161 }, { QStringLiteral("ΑΩαω ά"), "\xC1\xD9\xE1\xF9 \xDC", 161 },
        { QStringLiteral("σ µ"), "? \xB5", 0 }, // µ is not Greek-set ASCII: ANSI, σ unknown
    };
    for (const Case& c : cases) {
        const Metafile wmf = drawn(QSize(200, 100), [&c](QPainter& painter) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(12);
            painter.setFont(font);
            painter.drawText(QPointF(10, 50), c.text);
        });
        ASSERT_EQ(wmf.played.texts.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(wmf.played.texts[0].text, c.bytes) << c.text.toStdString();
        // The bytes mean nothing without the character set, as F3 is σ in one and another letter
        // in the other, so both are checked.
        EXPECT_EQ(wmf.played.texts[0].font.charset, c.charset) << c.text.toStdString();
    }
}

TEST(WmfWriter, DashesAreCountedBeforeTheyAreLaidOut)
{
    // A line of 100 pixels dotted 1 on 1 has 50 dots: the count allows for a
    // period begun at either end, and a pattern that cannot be laid out draws
    // the line whole.
    const QPolygonF line({ QPointF(0, 0), QPointF(100, 0) });
    QPen dotted(Qt::black, 1);
    dotted.setDashPattern({ 1, 1 });
    // The last argument is the highest count accepted. The line has 100 / 2 = 50 periods and two
    // more are allowed for, so 52 is just enough and 51 is refused, although 50 pieces result.
    const std::optional<QList<QPolygonF>> dots = dashPieces(line, dotted, 1, 52);
    ASSERT_TRUE(dots.has_value());
    EXPECT_EQ(dots->size(), 50);
    EXPECT_FALSE(dashPieces(line, dotted, 1, 51).has_value());
    QPen fine(Qt::black, 1);
    // This would give 5 × 10^10 periods. The count has to refuse them before any are built, or the
    // test would run out of memory.
    fine.setDashPattern({ 1e-9, 1e-9 });
    EXPECT_FALSE(dashPieces(line, fine, 1, kMaxWmfDashesPerLine).has_value());
    QPen negative(Qt::black, 1);
    negative.setDashPattern({ 3, -1 });
    // The sum of 3 and -1 is still positive, so checking the period alone would not find this
    // pattern. The result is one piece, the line itself.
    EXPECT_EQ(dashPieces(line, negative, 1, 10), QList<QPolygonF> { line });
}

TEST_F(WmfExport, ALineDashedFinerThanAnyOutputIsRefused)
{
    // Dashes of a millionth of a pixel would be 10^8 pieces for this line.
    Sheet sheet { QSizeF(200, 100), {} };
    const SvgFigure figure = SvgFigure::record(QSizeF(100, 50), 96, [](QPaintDevice& device) {
        QPainter painter(&device);
        QPen pen(Qt::black, 1);
        pen.setDashPattern({ 1e-6, 1e-6 });
        painter.setPen(pen);
        painter.drawLine(QPointF(0, 25), QPointF(100, 25));
    });
    // The figure as such is accepted, so the refusal below comes from the export and not from the
    // SVG check.
    ASSERT_TRUE(figure.isValid()) << figure.fault().toStdString();
    sheet.items.emplace_back(PictureItem { QRectF(0, 0, 200, 100), figure });
    const QString path = dir.filePath("fine.wmf");
    EXPECT_EQ(exportWmf(PreparedReport { { sheet } }, path),
        QStringLiteral("Cannot write '%1': a dashed line has more than 100000 dashes").arg(path));
    // The export gives up without leaving an empty or partial file at the path.
    EXPECT_FALSE(QFile::exists(path));
}
