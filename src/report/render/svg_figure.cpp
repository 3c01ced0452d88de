#include "report/render/svg_figure.h"

#include "report/render/clipping_device.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QXmlStreamReader>

namespace {

// Whether the document refers to nothing outside itself. The renderer would
// load an image named by a file path, which in a figure from elsewhere could
// show any picture on this computer or wait forever on a pipe; a recorded
// figure embeds its images (data: URLs) and refers to its own parts (#id).
bool selfContained(const QByteArray& svg)
{
    QXmlStreamReader xml(svg);
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            const QStringView value = attribute.value().trimmed();
            if (attribute.name() == QLatin1String("href") && !value.startsWith(QLatin1String("data:"))
                && !value.startsWith(QLatin1Char('#')))
                return false;
        }
    }
    return !xml.hasError();
}

} // namespace

SvgFigure::SvgFigure(const QByteArray& svg)
    : svg_(svg)
{
    if (selfContained(svg))
        renderer_ = std::make_shared<QSvgRenderer>(svg);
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
    return renderer_ && renderer_->isValid();
}

void SvgFigure::paint(QPainter& painter, const QRectF& target) const
{
    if (isValid())
        renderer_->render(&painter, target);
}
