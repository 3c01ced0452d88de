#include "report/render/svg_figure.h"

#include "report/render/clipping_device.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>

SvgFigure::SvgFigure(const QByteArray& svg)
    : svg_(svg)
    , renderer_(std::make_shared<QSvgRenderer>(svg))
{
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
    QPainter target(&generator);
    ClippingDevice device(target);
    draw(device);
    target.end();
    return SvgFigure(svg);
}

bool SvgFigure::isValid() const
{
    return renderer_ && renderer_->isValid();
}

QSizeF SvgFigure::size() const
{
    return isValid() ? renderer_->viewBoxF().size() : QSizeF();
}

void SvgFigure::paint(QPainter& painter, const QRectF& target) const
{
    if (isValid())
        renderer_->render(&painter, target);
}
