/*
 * Judges an SVG document by reading it once as a stream of XML tokens and stopping at the first
 * thing outside the lists and limits. `check` passes a start tag to `elementFault`, which passes
 * its attributes to `attributeFault`, which leaves the link of an image to `embeddedPictureFault`.
 * An empty string means "no fault" throughout, and a fault text goes up to the caller unchanged.
 * The counts of elements and path numbers run over the whole document, so one checker serves one
 * document.
 */
#include "report/render/svg_figure_check.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The elements and attributes that QSvgGenerator writes for what a chart
// paints (paths, polygons, rectangles, ellipses, images, gradient and pattern
// brushes); texts go in as glyph outlines.
const QSet<QString>& allowedElements()
{
    // Names are matched by case. An element missing here, such as `style`, `script`, `use` or
    // `text`, makes the whole document invalid; it is not skipped.
    static const QSet<QString> names { "svg", "title", "desc", "defs", "g", "path", "polyline", "polygon", "rect",
        "ellipse", "circle", "image", "linearGradient", "radialGradient", "stop", "mask", "pattern" };
    return names;
}

const QSet<QString>& allowedAttributes()
{
    // Namespace declarations need no entry, as QXmlStreamReader reports them apart from the
    // attributes.
    static const QSet<QString> names { "width", "height", "viewBox", "version", "baseProfile", "x", "y", "id", "fill",
        "fill-opacity", "fill-rule", "stroke", "stroke-opacity", "stroke-width", "stroke-linecap", "stroke-linejoin",
        "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset", "vector-effect", "font-family", "font-size",
        "font-weight", "font-style", "transform", "opacity", "d", "points", "cx", "cy", "rx", "ry", "r", "fx", "fy",
        "x1", "y1", "x2", "y2", "gradientUnits", "offset", "stop-color", "stop-opacity", "preserveAspectRatio",
        "image-rendering", "mask", "patternUnits" };
    return names;
}

// Matched as written, prefix included: a picture linked through another prefix for the same
// namespace is refused.
const QLatin1String kImageHref("xlink:href");
const QLatin1String kPngDataPrefix("data:image/png;base64,");

// Path data as the generator writes it: absolute and relative moves, lines,
// cubic curves and closes, with numbers.
bool isPathDataCharacter(QChar c)
{
    // With these commands two numbers make one point, which `attributeFault` relies on when it
    // halves the count. `H` and `V` take one number a point and `A` takes seven, so letting them
    // in would upset that sum.
    return c.isDigit() || QStringView(u"MmLlCcZz.eE+-, \t\r\n").contains(c);
}

// The numbers in a list of coordinates or in path data, counted the way an
// SVG reader splits them: a sign or a second decimal point starts a new one.
qsizetype numberCount(QStringView text)
{
    // For example, "1.5.5-2" counts as three: 1.5, then .5 at the second decimal point, then -2 at
    // the sign.
    qsizetype count = 0;
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < text.size() && text[i].isDigit())
            ++i;
        return i > from;
    };
    while (i < text.size()) {
        const qsizetype start = i;
        if (text[i] == u'+' || text[i] == u'-')
            ++i;
        bool any = digits();
        if (i < text.size() && text[i] == u'.') {
            ++i;
            // `digits()` stands first so that it always runs and moves `i` past the fraction;
            // after `any ||` it would be skipped for "1.5". A number may lack either side of the
            // point, but not both.
            any = digits() || any;
        }
        // No digit was found, so this is a command letter, a separator or a stray sign. Going on
        // from `start + 1` guarantees progress and still lets "+-3" count as one number, read from
        // the minus.
        if (!any) {
            i = start + 1;
            continue;
        }
        ++count;
        // The exponent belongs to the number just counted; without this step "1e-5" would count as
        // two.
        if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
            ++i;
            if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
                ++i;
            digits();
        }
    }
    return count;
}

// Why the embedded picture `href` is refused, or empty: a PNG picture whose
// size is read from its header before it is decoded.
QString embeddedPictureFault(QStringView href)
{
    if (!href.startsWith(kPngDataPrefix))
        return QStringLiteral("it names a picture that is not an embedded PNG picture");
    const QStringView base64 = href.mid(kPngDataPrefix.size());
    // White space inside the data is refused as well. The bound of 0x80 is needed because
    // `isLetterOrNumber` accepts letters of every script, which `toLatin1` could not carry over.
    for (const QChar c : base64)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'+' && c != u'/' && c != u'=')
            return QStringLiteral("it holds a damaged embedded picture");
    QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The signature is compared because the prefix only claims the type: another format labelled
    // as PNG stops here, before an image reader gets it.
    if (!decoded || !decoded.decoded.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("it holds a damaged embedded picture");
    QBuffer buffer(&decoded.decoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    // An unreadable header gives an invalid size, which counts as empty, as does a zero width or
    // height.
    if (size.isEmpty())
        return QStringLiteral("it holds a damaged embedded picture");
    // The area is limited, not the sides: 8192 × 2048 passes just as 4096 × 4096 does. The product
    // is taken in 64 bits, since 65536 × 65536 would overflow an `int`.
    if (qint64(size.width()) * size.height() > kMaxFigureImagePixels)
        return QStringLiteral("it holds an embedded picture of more than %1 pixels").arg(kMaxFigureImagePixels);
    // Decoding finds data that breaks off after a good header. It has to follow the size test,
    // which bounds the memory it takes.
    if (reader.read().isNull())
        return QStringLiteral("it holds a damaged embedded picture");
    return {};
}

class FigureChecker {
public:
    QString check(const QByteArray& svg)
    {
        QXmlStreamReader xml(svg);
        int depth = 0;
        // `atEnd` also turns true after a parse error, so the loop ends on malformed input and
        // `hasError` below tells the two endings apart.
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                // The root element is at depth 1, so 16 levels pass and the seventeenth is
                // refused.
                if (++depth > kMaxFigureDepth)
                    return QStringLiteral("its parts are nested more than %1 deep").arg(kMaxFigureDepth);
                if (QString fault = elementFault(xml); !fault.isEmpty())
                    return fault;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            // A document type comes before the root element, so the document is refused before its
            // content can use a declared entity.
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                return QStringLiteral("it declares a document type or entities");
            // The XML declaration at the top is no processing instruction to the reader: it
            // arrives as StartDocument and passes through the default branch.
            case QXmlStreamReader::ProcessingInstruction:
                return QStringLiteral("it holds a processing instruction");
            default:
                break;
            }
        }
        if (xml.hasError())
            return QStringLiteral("it is not a well-formed SVG document");
        return {};
    }

private:
    QString elementFault(const QXmlStreamReader& xml)
    {
        const QString name = xml.name().toString();
        if (!allowedElements().contains(name))
            return QStringLiteral("it holds an element <%1> that Kestra does not write").arg(name);
        if (++elements_ > kMaxFigureElements)
            return QStringLiteral("it holds more than %1 elements").arg(kMaxFigureElements);
        // Stops are counted from the latest gradient's start tag, so the limit holds for each
        // gradient and not for their sum.
        if (name == QLatin1String("linearGradient") || name == QLatin1String("radialGradient"))
            stops_ = 0;
        else if (name == QLatin1String("stop") && ++stops_ > kMaxGradientStops)
            return QStringLiteral("a gradient of it has more than %1 stops").arg(kMaxGradientStops);
        for (const QXmlStreamAttribute& attribute : xml.attributes())
            if (QString fault = attributeFault(name, attribute); !fault.isEmpty())
                return fault;
        return {};
    }

    // Picture links have a test of their own; other attributes must be listed, and then every
    // `url(` in the value must be followed directly by `#`. So "url(#g1)" passes, while
    // "url(a.svg#g1)" and the quoted "url('#g1')" do not.
    QString attributeFault(const QString& element, const QXmlStreamAttribute& attribute)
    {
        const QStringView name = attribute.qualifiedName();
        const QStringView value = attribute.value();
        // On an element other than `image` the link falls through to the list, which does not hold
        // it, and is refused.
        if (name == kImageHref && element == QLatin1String("image"))
            return embeddedPictureFault(value);
        if (!allowedAttributes().contains(name.toString()))
            return QStringLiteral("it holds an attribute '%1' that Kestra does not write").arg(name);
        // Paints refer to the figure's own gradients only.
        for (qsizetype url = value.indexOf(QLatin1String("url(")); url >= 0;
             url = value.indexOf(QLatin1String("url("), url + 1))
            if (!value.mid(url + 4).startsWith(u'#'))
                return QStringLiteral("it refers to something outside itself");
        if (name == QLatin1String("d") || name == QLatin1String("points")) {
            if (!std::all_of(value.begin(), value.end(), isPathDataCharacter))
                return QStringLiteral("it holds path data that Kestra does not write");
            // Added up over all paths and polygons, so many short lines meet the same limit as one
            // long one. Control points count too: a cubic curve adds six numbers, three points.
            numbers_ += numberCount(value);
            if (numbers_ / 2 > kMaxFigurePathPoints)
                return QStringLiteral("its lines have more than %1 points").arg(kMaxFigurePathPoints);
        }
        return {};
    }

    qsizetype elements_ = 0;
    qsizetype stops_ = 0;
    qsizetype numbers_ = 0;
};

} // namespace

QString svgFigureFault(const QByteArray& svg)
{
    // A new checker for each call starts the counts at zero.
    return FigureChecker().check(svg);
}
