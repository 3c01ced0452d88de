#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

class QPaintDevice;
class QPainter;
class QSvgRenderer;

// A vector figure of a report, kept as an SVG document. Figures travel in
// report files, which come from anywhere, so they are read by Qt's SVG module,
// which Qt maintains as a parser of untrusted input. The document is parsed
// once, when the figure is made; copies share the parsed document.
class SvgFigure {
public:
    // An empty figure, which is not valid and paints nothing.
    SvgFigure() = default;

    // The figure of `svg`; isValid() says whether it parsed.
    explicit SvgFigure(const QByteArray& svg);

    // Records what `draw` paints on a device of `size` (the figure's own
    // units, which become its view box) at `dpi` dots per inch, the resolution
    // that sizes the fonts and the pens given in points.
    static SvgFigure record(const QSizeF& size, int dpi, const std::function<void(QPaintDevice& device)>& draw);

    const QByteArray& svg() const { return svg_; }

    bool isValid() const;

    // Draws the whole figure stretched into `target` (the painter's
    // coordinates); the painter's state is restored afterwards.
    void paint(QPainter& painter, const QRectF& target) const;

private:
    QByteArray svg_;
    std::shared_ptr<QSvgRenderer> renderer_;
};
