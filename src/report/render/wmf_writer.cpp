#include "report/render/wmf_writer.h"

#include "report/render/line_dashes.h"
#include "report/render/metafile_drawing.h"
#include "report/render/text_metrics.h"
#include "report/render/wmf_stream.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

namespace {

// The finest logical unit, a tenth of a pixel (960 to the inch), keeps curves
// and text positions smooth; pictures of more than 3276 pixels get a coarser
// unit so that their far corner stays within the 16-bit coordinates.
constexpr int kFinestUnitsPerPixel = 10;
constexpr double kMinCoordinate = -32768;
constexpr double kMaxCoordinate = 32767;
// The point counts of polylines and polygons are 16-bit signed numbers.
constexpr qsizetype kMaxPointsPerRecord = 32767;

// GDI's values, as [MS-WMF] numbers them.
constexpr int kMapModeAnisotropic = 8;
constexpr int kBackgroundTransparent = 1;
constexpr int kTextAlignBaseline = 24; // left aligned, reference point on the baseline
constexpr int kFillAlternate = 1;
constexpr int kFillWinding = 2;
constexpr int kPenSolid = 0; // dashes are laid out as pieces, see dashPieces()
constexpr int kPenNull = 5;
constexpr int kPenEndCapSquare = 0x0100;
constexpr int kPenEndCapFlat = 0x0200;
constexpr int kPenJoinBevel = 0x1000;
constexpr int kPenJoinMiter = 0x2000;
constexpr int kBrushSolid = 0;
constexpr int kBrushNull = 1;
constexpr int kFaceNameBytes = 32;
constexpr std::uint32_t kRasterSourceCopy = 0x00CC0020;
constexpr int kDibRgbColours = 0;
constexpr std::uint32_t kBitmapInfoHeaderBytes = 40;

// A coordinate or length in logical units, held to the 16-bit range rather
// than wrapped around it.
int logical(double units)
{
    return static_cast<int>(std::clamp(std::round(units), kMinCoordinate, kMaxCoordinate));
}

// Text as WMF holds it: 8-bit, in the character set its font names.
struct GdiText {
    QByteArray bytes;
    quint8 charset = 0;
};

constexpr quint8 kAnsiCharset = 0;
constexpr quint8 kGreekCharset = 161;

// The code of a Greek letter or tonos form (U+0384 to U+03CE) in the Greek code
// page, Windows-1253: the code point less 0x2D0, but for three that sit apart;
// -1 for any other character.
int greekCode(char16_t c)
{
    switch (c) {
    case u'\u0386':
        return 0xA2; // Alpha with tonos
    case u'\u0385':
        return 0xA1; // dialytika tonos
    case u'\u0387':
        return 0xB7; // ano teleia, the middle dot
    default:
        // U+038B, U+038D and U+03A2 are no characters; their codes are others'.
        return c >= u'\u0388' && c <= u'\u03CE' && c != u'\u038B' && c != u'\u038D' && c != u'\u03A2' ? c - 0x2D0 : -1;
    }
}

// The text in the ANSI set (Latin-1 on every printable character) when it
// fits, else in the Greek set when that holds every character (the "σ(τ)" of
// the sigma-tau axis), else in the ANSI set with '?' for what it lacks.
GdiText gdiText(const QString& text)
{
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    const bool greek = std::all_of(
        text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 || greekCode(c.unicode()) >= 0; });
    if (latin1 || !greek)
        return { text.toLatin1(), kAnsiCharset };
    GdiText encoded { QByteArray(), kGreekCharset };
    for (const QChar c : text)
        encoded.bytes += static_cast<char>(c.unicode() < 0x80 ? c.unicode() : greekCode(c.unicode()));
    return encoded;
}

int unitsPerPixel(const QSize& size)
{
    const int largest = std::max({ size.width(), size.height(), 1 });
    return std::clamp(static_cast<int>(kMaxCoordinate) / largest, 1, kFinestUnitsPerPixel);
}

// A pen whose dashes are laid out as pieces, see dashPieces().
bool dashed(const QPen& pen)
{
    return strokes(pen) && pen.style() != Qt::SolidLine;
}

int penEndCap(Qt::PenCapStyle cap)
{
    switch (cap) {
    case Qt::FlatCap:
        return kPenEndCapFlat;
    case Qt::SquareCap:
        return kPenEndCapSquare;
    default:
        return 0; // round
    }
}

int penJoin(Qt::PenJoinStyle join)
{
    switch (join) {
    case Qt::BevelJoin:
        return kPenJoinBevel;
    case Qt::MiterJoin:
    case Qt::SvgMiterJoin:
        return kPenJoinMiter;
    default:
        return 0; // round
    }
}

// At most `limit` of the points, evenly spaced, for a filled polygon too large
// for one record.
QList<QPoint> thinned(const QList<QPoint>& points, qsizetype limit)
{
    if (points.size() <= limit)
        return points;
    const qsizetype step = (points.size() + limit - 1) / limit;
    QList<QPoint> kept;
    for (qsizetype i = 0; i < points.size(); i += step)
        kept << points[i];
    return kept;
}

WmfParams& appendPoints(WmfParams& params, const QList<QPoint>& points)
{
    for (const QPoint& p : points)
        params.word(p.x()).word(p.y());
    return params;
}

// Translates Qt's drawing calls into WMF records. Points are mapped by the
// painter's transform here, into logical units of `unitsPerPixel` to a device
// pixel.
class WmfPaintEngine : public MetafilePaintEngine {
public:
    WmfPaintEngine(WmfStream& out, int unitsPerPixel)
        : out_(out)
        , unitsPerPixel_(unitsPerPixel)
    {
    }

    bool begin(QPaintDevice*) override { return true; }

    // Why a drawing was refused, which leaves the picture unfinished; empty
    // while every drawing went in.
    const QString& refusal() const { return refusal_; }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        const QPolygonF polygon = transform_.map(QPolygonF(QList<QPointF>(points, points + count)));
        if (polygon.isEmpty())
            return;
        if (mode == PolylineMode) {
            if (strokes(pen_))
                strokePolyline(polygon);
            return;
        }
        const Qt::FillRule rule = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
        if (dashed(pen_)) {
            if (fills(brush_))
                fillPolygons({ polygon }, rule);
            strokePolyline(QPolygonF(polygon) << polygon.first());
            return;
        }
        if (!strokes(pen_) && !fills(brush_))
            return;
        const QList<QPoint> corners = thinned(logicalPoints(polygon), kMaxPointsPerRecord);
        if (corners.size() < 3)
            return;
        selectPen(pen_);
        selectBrush(brush_);
        setFillRule(rule);
        WmfParams params;
        out_.record(wmf::kPolygon, appendPoints(params.word(static_cast<int>(corners.size())), corners));
    }

    void drawRects(const QRectF* rects, int count) override
    {
        for (const QRectF& rect : std::span(rects, static_cast<std::size_t>(count))) {
            if (transform_.type() > QTransform::TxScale || dashed(pen_)) {
                const QPolygonF corners(rect);
                drawPolygon(corners.constData(), 4, OddEvenMode);
                continue;
            }
            if (!strokes(pen_) && !fills(brush_))
                continue;
            const QRectF area = transform_.mapRect(rect);
            selectPen(pen_);
            selectBrush(brush_);
            out_.record(wmf::kRectangle,
                WmfParams()
                    .word(logical(area.bottom() * unitsPerPixel_))
                    .word(logical(area.right() * unitsPerPixel_))
                    .word(logical(area.top() * unitsPerPixel_))
                    .word(logical(area.left() * unitsPerPixel_)));
        }
    }

    void drawTextItem(const QPointF& position, const QTextItem& item) override
    {
        const GdiText encoded = gdiText(item.text());
        const QByteArray& text = encoded.bytes;
        if (text.isEmpty())
            return;
        const QFont font = item.font();
        const GdiTextPlacement placement = gdiTextPlacement(position, font, transform_);
        selectFont(font, placement, encoded.charset);
        const QRgb colour = pen_.color().rgb();
        if (textColour_ != colour) {
            out_.record(wmf::kSetTextColor, WmfParams().colour(colour));
            textColour_ = colour;
        }
        WmfParams params;
        params.word(logical(placement.origin.y() * unitsPerPixel_))
            .word(logical(placement.origin.x() * unitsPerPixel_))
            .word(static_cast<int>(text.size()))
            .word(0) // no clipping or opaque rectangle
            .bytes(text);
        // Each character's advance, measured as the report's layout measures
        // text (unhinted, at a fine resolution), so that a player puts every
        // character where the layout expects it, whatever font it substitutes
        // and however far it zooms.
        QFont measured = font;
        if (font.pixelSize() > 0)
            measured.setPointSizeF(font.pixelSize() * 72.0 / kMetafileDpi);
        const double scale = kMetafileDpi / 72.0 * std::hypot(transform_.m11(), transform_.m12()) * unitsPerPixel_;
        int previous = 0;
        for (qsizetype i = 1; i <= text.size(); ++i) {
            const auto end = static_cast<int>(std::lround(textWidth(measured, item.text().left(i)) * scale));
            params.word(end - previous);
            previous = end;
        }
        out_.record(wmf::kExtTextOut, params);
    }

    void drawImage(const QRectF& target, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override
    {
        const QImage part = image.copy(source.toRect());
        const QByteArray rows = dibRows(part);
        const QRectF area = transform_.mapRect(target);
        const int left = logical(area.left() * unitsPerPixel_);
        const int top = logical(area.top() * unitsPerPixel_);
        const int right = logical(area.right() * unitsPerPixel_);
        const int bottom = logical(area.bottom() * unitsPerPixel_);
        out_.record(wmf::kStretchDib,
            WmfParams()
                .dword(kRasterSourceCopy)
                .word(kDibRgbColours)
                .word(part.height())
                .word(part.width())
                .word(0)
                .word(0)
                .word(bottom - top)
                .word(right - left)
                .word(top)
                .word(left)
                // A BITMAPINFOHEADER: 24 bits a pixel, uncompressed, bottom-up
                .dword(kBitmapInfoHeaderBytes)
                .dword(static_cast<std::uint32_t>(part.width()))
                .dword(static_cast<std::uint32_t>(part.height()))
                .word(1)
                .word(24)
                .dword(0)
                .dword(static_cast<std::uint32_t>(rows.size()))
                .dword(0)
                .dword(0)
                .dword(0)
                .dword(0)
                .bytes(rows));
    }

private:
    // The points in logical units, without the repeats that rounding makes.
    QList<QPoint> logicalPoints(const QPolygonF& devicePolygon) const
    {
        QList<QPoint> points;
        points.reserve(devicePolygon.size());
        for (const QPointF& p : devicePolygon) {
            const QPoint point(logical(p.x() * unitsPerPixel_), logical(p.y() * unitsPerPixel_));
            if (points.isEmpty() || points.last() != point)
                points << point;
        }
        return points;
    }

    void fillPolygons(const QList<QPolygonF>& polygons, Qt::FillRule rule) override
    {
        QList<QList<QPoint>> parts;
        for (const QPolygonF& polygon : polygons)
            if (QList<QPoint> part = thinned(logicalPoints(polygon), kMaxPointsPerRecord); part.size() >= 3)
                parts << part;
        if (parts.isEmpty())
            return;
        selectPen(Qt::NoPen);
        selectBrush(brush_);
        setFillRule(rule);
        WmfParams params;
        if (parts.size() == 1) {
            out_.record(wmf::kPolygon, appendPoints(params.word(static_cast<int>(parts[0].size())), parts[0]));
            return;
        }
        params.word(static_cast<int>(parts.size()));
        for (const QList<QPoint>& part : parts)
            params.word(static_cast<int>(part.size()));
        for (const QList<QPoint>& part : parts)
            appendPoints(params, part);
        out_.record(wmf::kPolyPolygon, params);
    }

    void strokePolyline(const QPolygonF& polygon) override
    {
        if (!refusal_.isEmpty())
            return;
        const std::optional<QList<QPolygonF>> pieces
            = dashPieces(polygon, pen_, penWidthPixels(pen_, transform_), kMaxWmfDashesPerLine);
        if (!pieces) {
            refusal_ = QStringLiteral("a dashed line has more than %1 dashes").arg(kMaxWmfDashesPerLine);
            return;
        }
        for (const QPolygonF& piece : *pieces)
            writePolyline(piece);
    }

    // A polyline longer than a record holds goes in pieces that share their
    // end points.
    void writePolyline(const QPolygonF& polygon)
    {
        const QList<QPoint> points = logicalPoints(polygon);
        if (points.size() < 2)
            return;
        selectPen(pen_);
        for (qsizetype from = 0; from + 1 < points.size(); from += kMaxPointsPerRecord - 1) {
            const QList<QPoint> piece = points.mid(from, kMaxPointsPerRecord);
            WmfParams params;
            out_.record(wmf::kPolyline, appendPoints(params.word(static_cast<int>(piece.size())), piece));
        }
    }

    void selectPen(const QPen& pen)
    {
        WmfParams params;
        if (strokes(pen)) {
            const int width = std::max(1, logical(penWidthPixels(pen, transform_) * unitsPerPixel_));
            params.word(kPenSolid | penEndCap(pen.capStyle()) | penJoin(pen.joinStyle()))
                .word(width)
                .word(0) // the width's unused y
                .colour(pen.color().rgb());
        } else {
            params.word(kPenNull).word(0).word(0).colour(0);
        }
        out_.select(WmfObjectKind::Pen, wmf::kCreatePenIndirect, params);
    }

    void selectFont(const QFont& font, const GdiTextPlacement& placement, quint8 charset)
    {
        QByteArray flags(8, '\0'); // italic, underline, strike-out, character set, then precisions, quality
                                   // and pitch left at their default values
        flags[0] = font.italic() ? 1 : 0;
        flags[1] = font.underline() ? 1 : 0;
        flags[2] = font.strikeOut() ? 1 : 0;
        flags[3] = static_cast<char>(charset);
        QByteArray face = font.family().toLatin1().left(kFaceNameBytes - 1);
        face.resize(kFaceNameBytes, '\0');
        out_.select(WmfObjectKind::Font, wmf::kCreateFontIndirect,
            WmfParams()
                .word(-std::max(1, logical(placement.height * unitsPerPixel_)))
                .word(0) // width: the font's own for the height
                .word(placement.escapement)
                .word(placement.escapement)
                .word(font.weight()) // Qt's weights are GDI's: 400 normal, 700 bold
                .bytes(flags)
                .bytes(face));
    }

    void selectBrush(const QBrush& brush)
    {
        WmfParams params;
        if (fills(brush))
            params.word(kBrushSolid).colour(fillColour(brush).rgb()).word(0);
        else
            params.word(kBrushNull).colour(0).word(0);
        out_.select(WmfObjectKind::Brush, wmf::kCreateBrushIndirect, params);
    }

    void setFillRule(Qt::FillRule rule)
    {
        const int mode = rule == Qt::WindingFill ? kFillWinding : kFillAlternate;
        if (fillMode_ == mode)
            return;
        out_.record(wmf::kSetPolyFillMode, WmfParams().word(mode));
        fillMode_ = mode;
    }

    WmfStream& out_;
    int unitsPerPixel_;
    std::optional<QRgb> textColour_;
    int fillMode_ = 0; // none set yet
    QString refusal_;
};

} // namespace

MetafileBytes renderWmf(const QSize& size, const std::function<void(QPaintDevice&)>& paint)
{
    const int units = unitsPerPixel(size);
    const QSize extent(logical(size.width() * units), logical(size.height() * units));
    WmfStream out;
    out.record(wmf::kSetMapMode, WmfParams().word(kMapModeAnisotropic));
    out.record(wmf::kSetWindowOrg, WmfParams().word(0).word(0));
    out.record(wmf::kSetWindowExt, WmfParams().word(extent.height()).word(extent.width()));
    out.record(wmf::kSetBkMode, WmfParams().word(kBackgroundTransparent));
    out.record(wmf::kSetTextAlign, WmfParams().word(kTextAlignBaseline));
    WmfPaintEngine engine(out, units);
    {
        MetafilePaintDevice device(engine, size);
        paint(device);
    }
    if (!engine.refusal().isEmpty())
        return { {}, engine.refusal() };
    return { out.file(extent, static_cast<int>(kMetafileDpi) * units), {} };
}
