#pragma once

#include <QBrush>
#include <QByteArray>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QString>
#include <QTransform>

class QFont;
class QImage;

// What the two metafile writers share: the paint device they record from, and
// Qt's painter state in the terms of the Windows graphics device interface
// (GDI) whose calls both EMF and WMF records replay.

// A metafile's bytes, or no bytes and why a drawing was refused: what the
// file would hold is out of all proportion to the picture.
struct MetafileBytes {
    QByteArray bytes;
    QString refusal;
};

// Resolution of the metafile devices: `size` pixels are size / 96 inches.
inline constexpr double kMetafileDpi = 96.0;

// A paint device of a given size at kMetafileDpi that draws through `engine`.
class MetafilePaintDevice : public QPaintDevice {
public:
    MetafilePaintDevice(QPaintEngine& engine, QSize size)
        : engine_(engine)
        , size_(size)
    {
    }

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QPaintEngine& engine_;
    QSize size_;
};

// What both metafile paint engines keep of the painter's state, and paths
// drawn as polygons: filled with the brush, then outlined with the pen. The
// engines map coordinates by the painter's transform themselves.
class MetafilePaintEngine : public QPaintEngine {
public:
    MetafilePaintEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& changed) override;
    void drawPath(const QPainterPath& path) override;
    // Pixmaps go in as the images they hold.
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override;

protected:
    // Polygons already in device pixels.
    virtual void fillPolygons(const QList<QPolygonF>& polygons, Qt::FillRule rule) = 0;
    virtual void strokePolyline(const QPolygonF& polygon) = 0;

    QPen pen_;
    QBrush brush_;
    QTransform transform_;
};

// Whether a pen draws and a brush fills: not without a style, nor fully
// transparent (metafile pens and brushes are opaque).
bool strokes(const QPen& pen);
bool fills(const QBrush& brush);

// The colour a brush fills with: metafile brushes are solid, so a gradient
// fills with its first colour and a pattern with its colour.
QColor fillColour(const QBrush& brush);

// The pen's width in device pixels when drawing under `transform`: a cosmetic
// pen keeps its width (at least one pixel), any other is scaled with the drawing.
double penWidthPixels(const QPen& pen, const QTransform& transform);

// Where and how large a text item goes in device pixels, the way GDI places
// text: the start of its baseline, the character height (GDI's negative font
// height) and the baseline's angle in tenths of a degree counterclockwise.
struct GdiTextPlacement {
    QPointF origin;
    double height = 0.0;
    int escapement = 0;
};
GdiTextPlacement gdiTextPlacement(const QPointF& position, const QFont& font, const QTransform& transform);

// The pixels of `image` as the rows of a bottom-up 24-bit device-independent
// bitmap: blue, green, red bytes, each row padded to a multiple of 4 bytes.
QByteArray dibRows(const QImage& image);
