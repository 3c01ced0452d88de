/*
 * Records a picture drawn with QPainter as the bytes of an Enhanced Metafile. renderEmf opens a
 * metafile context on a temporary stream, maps the drawing's pixels onto the reference device,
 * lets the caller paint, closes the context and reads the stream back. Between opening and
 * closing, the engine turns Qt's drawing calls into GDI calls, using the pen, brush and transform
 * that its base class keeps up to date. Paths reach it through the base class as fillPolygons and
 * strokePolyline. GDI objects live for one call: created, selected, used, swapped out for the
 * previous one and deleted.
 */
#include "report/render/emf_writer.h"

#include "report/render/metafile_drawing.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// libEMF carries a Windows GDI in C; its headers come after Qt's so that their
// macros do not reach Qt.
#include <libEMF/emf.h>
#undef min
#undef max

namespace {

// Alpha is dropped: a half-transparent red is recorded as plain red.
COLORREF colourRef(const QColor& colour)
{
    return RGB(colour.red(), colour.green(), colour.blue());
}

// Rounds to whole device pixels, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. The
// points must already be mapped by the painter's transform.
std::vector<POINT> devicePoints(const QPolygonF& polygon)
{
    std::vector<POINT> points;
    points.reserve(static_cast<std::size_t>(polygon.size()));
    for (const QPointF& p : polygon)
        points.push_back(POINT { static_cast<LONG>(std::lround(p.x())), static_cast<LONG>(std::lround(p.y())) });
    return points;
}

// Translates Qt's drawing calls into GDI calls on a metafile device context.
// Coordinates are mapped by the painter's transform here, so the metafile holds
// device pixels.
class EmfPaintEngine : public MetafilePaintEngine {
public:
    explicit EmfPaintEngine(HDC dc)
        : dc_(dc)
    {
    }

    bool begin(QPaintDevice*) override
    {
        // With a transparent background, the gaps of dashed pens and the cells around letters
        // leave what lies beneath them visible.
        SetBkMode(dc_, TRANSPARENT);
        // gdiTextPlacement gives the start of the baseline, so the text has to be anchored there
        // and not at GDI's default, the top of the cell.
        SetTextAlign(dc_, TA_BASELINE | TA_LEFT);
        return true;
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon = transform_.map(QPolygonF(QList<QPointF>(points, points + count)));
        // An open polyline has no inside and is not filled. Convex polygons take the odd-even
        // rule, which gives the same area as the winding rule for them.
        if (mode != PolylineMode && fills(brush_))
            fillPolygons({ polygon }, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        if (strokes(pen_)) {
            // GDI's Polyline does not join the last point to the first, so the outline of a
            // triangle goes on as four points. This comes after the fill, which closes its
            // polygons itself.
            if (mode != PolylineMode && !polygon.isEmpty())
                polygon << polygon.first();
            strokePolyline(polygon);
        }
    }

    void drawTextItem(const QPointF& position, const QTextItem& item) override
    {
        const QString text = item.text();
        if (text.isEmpty())
            return;
        const QFont font = item.font();
        const GdiTextPlacement placement = gdiTextPlacement(position, font, transform_);
        const std::u16string face = font.family().toStdU16String();
        // A negative height asks GDI for the character height without the internal leading: 12
        // points under an unscaled transform are 16 pixels, passed as -16. The escapement is given
        // twice, for the line and for its letters, so that they turn together.
        HFONT handle = CreateFontW(-static_cast<int>(std::lround(placement.height)), 0, placement.escapement,
            placement.escapement, font.bold() ? FW_BOLD : FW_NORMAL, font.italic(), font.underline(), font.strikeOut(),
            DEFAULT_CHARSET, 0, 0, 0, 0, reinterpret_cast<LPCWSTR>(face.c_str()));
        HGDIOBJ previous = SelectObject(dc_, handle);
        SetTextColor(dc_, colourRef(pen_.color()));
        const std::u16string utf16 = text.toStdU16String();
        // The length counts UTF-16 code units, so a character outside the basic plane counts as
        // two.
        ExtTextOutW(dc_, static_cast<int>(std::lround(placement.origin.x())),
            static_cast<int>(std::lround(placement.origin.y())), 0, nullptr, reinterpret_cast<LPCWSTR>(utf16.c_str()),
            static_cast<UINT>(utf16.size()), nullptr);
        // GDI does not delete an object that is still selected, so the previous font goes back
        // first.
        SelectObject(dc_, previous);
        DeleteObject(handle);
    }

    void drawImage(const QRectF& target, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override
    {
        // Cutting out the source part first keeps the rest of the image out of the record. The
        // source rectangle is rounded to whole pixels.
        const QImage part = image.copy(source.toRect());
        const QByteArray bits = dibRows(part);
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = part.width();
        // A positive height declares the rows bottom-up, which is the order dibRows delivers; the
        // 24 bits below match its three bytes a pixel.
        info.bmiHeader.biHeight = part.height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        // The target becomes an upright rectangle, the bounding box of the mapped one.
        const QRect area = transform_.mapRect(target).toRect();
        StretchDIBits(dc_, area.x(), area.y(), area.width(), area.height(), 0, 0, part.width(), part.height(),
            bits.constData(), &info, DIB_RGB_COLORS, SRCCOPY);
    }

private:
    void fillPolygons(const QList<QPolygonF>& polygons, Qt::FillRule rule) override
    {
        std::vector<POINT> points;
        std::vector<INT> counts;
        // PolyPolygon takes the points in one run and the length of every part beside it: two
        // triangles give six points and the counts 3 and 3. Passing them in one call lets the fill
        // rule cut holes, such as the inside of a ring.
        for (const QPolygonF& polygon : polygons) {
            const std::vector<POINT> part = devicePoints(polygon);
            points.insert(points.end(), part.begin(), part.end());
            counts.push_back(static_cast<INT>(part.size()));
        }
        if (points.empty())
            return;
        HBRUSH brush = CreateSolidBrush(colourRef(fillColour(brush_)));
        HGDIOBJ oldBrush = SelectObject(dc_, brush);
        // PolyPolygon also outlines with the selected pen; the null pen leaves outlines to
        // strokePolyline. Stock objects need no deletion.
        HGDIOBJ oldPen = SelectObject(dc_, GetStockObject(NULL_PEN));
        SetPolyFillMode(dc_, rule == Qt::WindingFill ? WINDING : ALTERNATE);
        PolyPolygon(dc_, points.data(), counts.data(), static_cast<INT>(counts.size()));
        SelectObject(dc_, oldPen);
        SelectObject(dc_, oldBrush);
        DeleteObject(brush);
    }

    void strokePolyline(const QPolygonF& polygon) override
    {
        const std::vector<POINT> points = devicePoints(polygon);
        if (points.size() < 2)
            return;
        // A thin pen is kept at one pixel: a width of 0.3 would round to 0.
        const int width = std::max(1, static_cast<int>(std::lround(penWidthPixels(pen_, transform_))));
        int style = PS_SOLID;
        switch (pen_.style()) {
        case Qt::DashLine:
            style = PS_DASH;
            break;
        case Qt::DotLine:
            style = PS_DOT;
            break;
        case Qt::DashDotLine:
            style = PS_DASHDOT;
            break;
        case Qt::DashDotDotLine:
            style = PS_DASHDOTDOT;
            break;
        // Solid pens and pens with a custom dash pattern are recorded as solid.
        default:
            break;
        }
        HPEN pen = CreatePen(style, width, colourRef(pen_.color()));
        HGDIOBJ oldPen = SelectObject(dc_, pen);
        Polyline(dc_, points.data(), static_cast<INT>(points.size()));
        SelectObject(dc_, oldPen);
        DeleteObject(pen);
    }

    HDC dc_;
};

} // namespace

QByteArray renderEmf(const QSize& size, const std::function<void(QPaintDevice&)>& paint)
{
    // The stream has no name to clean up: the system removes the file when it is closed, which the
    // paths below do.
    std::FILE* file = std::tmpfile();
    if (!file)
        return {};
    // The frame in hundredths of a millimetre.
    const RECT frame { 0, 0, static_cast<LONG>(std::lround(size.width() * 2540 / kMetafileDpi)),
        static_cast<LONG>(std::lround(size.height() * 2540 / kMetafileDpi)) };
    // The description: the program's name and the picture's, each ended by a zero.
    static const char16_t description[] = u"Kestra\0Plot\0";
    HDC dc = CreateEnhMetaFileWithFILEW(0, file, &frame, reinterpret_cast<LPCWSTR>(description));
    if (!dc) {
        std::fclose(file);
        return {};
    }
    // The drawing is in pixels at 96 dots per inch; the metafile's reference
    // device has a resolution of its own (libEMF's: 1024 × 768 pixels on
    // 320 × 240 mm), and readers take the picture's extent from its bounds in
    // device pixels. Mapping the drawing's pixels onto the frame's device pixels
    // keeps every reader's picture whole and at its size.
    const auto devicePixels = [dc](LONG hundredthsOfMm, int pixelsIndex, int millimetresIndex) {
        // For a drawing 960 pixels wide the frame is 25400 hundredths, or 254 mm; on a reference
        // device of 1024 pixels over 320 mm this gives 812.8, rounded to 813 device pixels.
        return static_cast<int>(
            std::lround(hundredthsOfMm / 100.0 * GetDeviceCaps(dc, pixelsIndex) / GetDeviceCaps(dc, millimetresIndex)));
    };
    // The mapping mode comes first, because GDI ignores window and viewport extents under its
    // fixed modes.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, size.width(), size.height(), nullptr);
    SetViewportExtEx(
        dc, devicePixels(frame.right, HORZRES, HORZSIZE), devicePixels(frame.bottom, VERTRES, VERTSIZE), nullptr);
    {
        // The device refers to the engine, so the engine is declared first and destroyed last.
        // Both are gone before the context they draw on is closed.
        EmfPaintEngine engine(dc);
        MetafilePaintDevice device(engine, size);
        paint(device);
    }
    // The metafile is complete only after closing, since its header holds totals known at the end;
    // reading must therefore wait. Deleting the handle then frees the metafile in memory, while
    // the stream stays open for the reading below.
    HENHMETAFILE metafile = CloseEnhMetaFileWithFILE(dc);
    DeleteEnhMetaFile(metafile);

    QByteArray bytes;
    std::rewind(file);
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, static_cast<qsizetype>(got));
    std::fclose(file);
    return bytes;
}
