#include "report/render/svg_figure.h"

#include "report/render/clipping_device.h"
#include "report/render/svg_figure_check.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>

SvgFigure::SvgFigure(const QByteArray& svg)
    : svg_(svg)
    , fault_(svgFigureFault(svg))
{
    if (fault_.isEmpty()) {
        renderer_ = std::make_shared<QSvgRenderer>(svg);
        if (!renderer_->isValid())
            fault_ = QStringLiteral("it is not an SVG document");
    }
}

SvgFigure SvgFigure::record(const QSizeF& size, int dpi, const std::function<void(QPaintDevice& device)>& draw)
{
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(dpi);
    generator.setSize(size.toSize());
    generator.setViewBox(QRectF(QPointF(0, 0), size));
    // The generator leaves clipping out of the document, and the renderer
    // knows no clip paths; the clipping is applied while recording instead.
    // Texts go in as the outlines of their glyphs, filled in the text's
    // colour: Qt's SVG renderer draws a <text> element's glyphs with a black
    // pen of its own, which outlines every letter; outlines also look the same
    // on any computer, whatever fonts it has.
    QPainter target(&generator);
    ClippingDevice device(target, ClippingDevice::Text::AsOutlines);
    draw(device);
    target.end();
    return SvgFigure(svg);
}

bool SvgFigure::isValid() const
{
    return fault_.isEmpty();
}

void SvgFigure::paint(QPainter& painter, const QRectF& target) const
{
    if (isValid())
        renderer_->render(&painter, target);
}
