#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QPaintDevice;
class QPainter;
class QSvgRenderer;

// A vector figure of a report, kept as an SVG document. Figures travel in
// report files, which come from anywhere, so a document is given to Qt's SVG
// renderer only when it holds no more than what Kestra writes (see
// svgFigureFault). The document is parsed once, when the figure is made;
// copies share the parsed document.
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
    // Why the figure is not valid, for a message ("it holds ..."); empty when
    // it is.
    const QString& fault() const { return fault_; }

    // Draws the whole figure stretched into `target` (the painter's
    // coordinates); the painter's state is restored afterwards.
    void paint(QPainter& painter, const QRectF& target) const;

private:
    QByteArray svg_;
    QString fault_ = QStringLiteral("it is empty");
    std::shared_ptr<QSvgRenderer> renderer_;
};
