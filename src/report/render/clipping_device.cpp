#include "report/render/clipping_device.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Liang-Barsky: narrows [t0, t1] to the part of the segment a + t (b - a)
// inside `rect`; false when no part is inside.
bool clipSegment(const QPointF& a, const QPointF& b, const QRectF& rect, double& t0, double& t1)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = { -dx, dx, -dy, dy };
    const double q[4] = { a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y() };
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
        } else if (p[k] < 0) {
            t0 = std::max(t0, q[k] / p[k]);
        } else {
            t1 = std::min(t1, q[k] / p[k]);
        }
    }
    return t0 <= t1;
}

// Appends the parts of the polyline inside `rect` to `out`, each an open
// subpath; consecutive inside segments stay one subpath, so joins and dashes
// continue as they would.
void addClippedPolyline(const QPolygonF& line, const QRectF& rect, QPainterPath& out)
{
    bool joined = false;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1];
        const QPointF b = line[i];
        double t0 = 0;
        double t1 = 1;
        if (!clipSegment(a, b, rect, t0, t1)) {
            joined = false;
            continue;
        }
        if (!joined || t0 > 0)
            out.moveTo(a + (b - a) * t0);
        out.lineTo(a + (b - a) * t1);
        joined = t1 == 1.0;
    }
}

class ClippingEngine : public QPaintEngine {
public:
    ClippingEngine(QPainter& target, ClippingDevice::Text text)
        : QPaintEngine(AllFeatures)
        , target_(target)
        , text_(text)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& changed) override
    {
        const DirtyFlags flags = changed.state();
        if (flags & DirtyPen)
            target_.setPen(changed.pen());
        if (flags & DirtyBrush)
            target_.setBrush(changed.brush());
        if (flags & DirtyBrushOrigin)
            target_.setBrushOrigin(changed.brushOrigin());
        if (flags & DirtyFont)
            target_.setFont(changed.font());
        if (flags & DirtyBackground)
            target_.setBackground(changed.backgroundBrush());
        if (flags & DirtyBackgroundMode)
            target_.setBackgroundMode(changed.backgroundMode());
        if (flags & DirtyHints)
            target_.setRenderHints(changed.renderHints());
        if (flags & DirtyCompositionMode)
            target_.setCompositionMode(changed.compositionMode());
        if (flags & DirtyOpacity)
            target_.setOpacity(changed.opacity());
        if (flags & DirtyTransform)
            target_.setTransform(changed.transform());
        if (flags & (DirtyTransform | DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) {
            // The clip in device coordinates, from the painter that drives this
            // engine: it has already combined every clip operation.
            const QPainter* source = painter();
            clip_.reset();
            if (source->hasClipping())
                clip_ = source->transform().map(source->clipPath()).boundingRect();
        }
    }

    void drawPath(const QPainterPath& path) override
    {
        draw(path, true, [&] { target_.drawPath(path); });
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon(count);
        std::copy(points, points + count, polygon.begin());
        QPainterPath path;
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        path.addPolygon(polygon);
        if (mode == PolylineMode) {
            draw(path, false, [&] { target_.drawPolyline(polygon); });
            return;
        }
        path.closeSubpath();
        draw(path, true, [&] { target_.drawPolygon(polygon, path.fillRule()); });
    }

    void drawLines(const QLineF* lines, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        draw(path, false, [&] { target_.drawLines(lines, count); });
    }

    void drawRects(const QRectF* rects, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i)
            path.addRect(rects[i]);
        draw(path, true, [&] { target_.drawRects(rects, count); });
    }

    void drawEllipse(const QRectF& rect) override
    {
        QPainterPath path;
        path.addEllipse(rect);
        draw(path, true, [&] { target_.drawEllipse(rect); });
    }

    void drawPoints(const QPointF* points, int count) override
    {
        QPolygonF inside;
        for (int i = 0; i < count; ++i)
            if (!clip_ || clip_->contains(state->transform().map(points[i])))
                inside << points[i];
        target_.drawPoints(inside);
    }

    void drawTextItem(const QPointF& origin, const QTextItem& item) override
    {
        const QRectF box(origin.x(), origin.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        const Placement placement = place(box, 0);
        if (placement == Outside)
            return;
        if (placement == Inside && text_ == ClippingDevice::Text::AsText) {
            target_.drawTextItem(origin, item);
            return;
        }
        QPainterPath glyphs;
        glyphs.addText(origin, item.font(), item.text());
        if (placement == Inside)
            target_.fillPath(glyphs, state->pen().brush());
        else
            fillClipped(glyphs, state->pen().brush());
    }

    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override
    {
        drawImage(rect, pixmap.toImage(), source, Qt::AutoColor);
    }

    void drawImage(
        const QRectF& rect, const QImage& image, const QRectF& source, Qt::ImageConversionFlags flags) override
    {
        const QTransform& transform = state->transform();
        const Placement placement = place(rect, 0);
        if (placement == Inside || (placement == Crossing && transform.type() > QTransform::TxScale)) {
            target_.drawImage(rect, image, source, flags);
            return;
        }
        if (placement == Outside)
            return;
        // An axis-parallel image: the visible part of the target and the
        // matching part of the source.
        const QRectF device = transform.mapRect(rect);
        const QRectF visible = device & *clip_;
        const double sx = source.width() / device.width();
        const double sy = source.height() / device.height();
        const QRectF part(source.x() + (visible.x() - device.x()) * sx, source.y() + (visible.y() - device.y()) * sy,
            visible.width() * sx, visible.height() * sy);
        target_.drawImage(transform.inverted().mapRect(visible), image, part, flags);
    }

private:
    enum Placement { Inside, Crossing, Outside };

    // Where `box` (logical coordinates), grown by `margin` device units on
    // every side, lies against the clip.
    Placement place(const QRectF& box, double margin) const
    {
        if (!clip_)
            return Inside;
        const QRectF device = state->transform().mapRect(box).adjusted(-margin, -margin, margin, margin);
        if (clip_->contains(device))
            return Inside;
        return clip_->intersects(device) ? Crossing : Outside;
    }

    // How far the pen reaches beyond a shape's outline, in device units, with
    // room for square caps and miter joins.
    double penReach() const
    {
        const QPen& pen = state->pen();
        if (pen.style() == Qt::NoPen)
            return 0;
        const double width = pen.isCosmetic()
            ? std::max(pen.widthF(), 1.0)
            : std::max(pen.widthF(), 1.0) * std::sqrt(std::abs(state->transform().determinant()));
        return width * std::max(1.0, pen.miterLimit());
    }

    // Passes a shape on as it is when it lies inside the clip, drops it when
    // it lies outside, and otherwise passes on the part inside: the fill cut
    // to the clip and the outline's segments cut to the clip.
    template <typename Draw> void draw(const QPainterPath& path, bool filled, const Draw& asItIs)
    {
        const Placement placement = place(path.controlPointRect(), penReach());
        if (placement == Inside) {
            asItIs();
            return;
        }
        if (placement == Outside)
            return;
        if (filled && state->brush().style() != Qt::NoBrush)
            fillClipped(path, state->brush());
        if (state->pen().style() == Qt::NoPen)
            return;
        const QTransform& transform = state->transform();
        QPainterPath outline;
        for (const QPolygonF& line : path.toSubpathPolygons(transform))
            addClippedPolyline(line, *clip_, outline);
        target_.save();
        target_.setBrush(Qt::NoBrush);
        target_.drawPath(transform.inverted().map(outline));
        target_.restore();
    }

    void fillClipped(const QPainterPath& path, const QBrush& brush)
    {
        const QTransform& transform = state->transform();
        QPainterPath clip;
        clip.addRect(*clip_);
        target_.fillPath(transform.inverted().map(transform.map(path).intersected(clip)), brush);
    }

    QPainter& target_;
    ClippingDevice::Text text_;
    std::optional<QRectF> clip_;
};

} // namespace

ClippingDevice::ClippingDevice(QPainter& target, Text text)
    : device_(*target.device())
    , engine_(std::make_unique<ClippingEngine>(target, text))
{
}

ClippingDevice::~ClippingDevice() = default;

QPaintEngine* ClippingDevice::paintEngine() const
{
    return engine_.get();
}

int ClippingDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return device_.width();
    case PdmHeight:
        return device_.height();
    case PdmWidthMM:
        return device_.widthMM();
    case PdmHeightMM:
        return device_.heightMM();
    case PdmNumColors:
        return device_.colorCount();
    case PdmDepth:
        return device_.depth();
    case PdmDpiX:
        return device_.logicalDpiX();
    case PdmDpiY:
        return device_.logicalDpiY();
    case PdmPhysicalDpiX:
        return device_.physicalDpiX();
    case PdmPhysicalDpiY:
        return device_.physicalDpiY();
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}
