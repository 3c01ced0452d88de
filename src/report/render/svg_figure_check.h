#pragma once

#include <QByteArray>
#include <QString>

// Limits of a figure that no chart comes near: a chart's lines are thinned to
// a few points per pixel column, its texts are glyph outlines of a few dozen
// points each, and it fills no gradients. The sigma-tau chart of a million
// samples has about 500 elements and 8000 points. Painting a line on screen
// costs up to half a millisecond a point when its segments cross the whole
// figure, so the points are bounded closer than the elements.
inline constexpr qsizetype kMaxFigureElements = 50'000;
inline constexpr qsizetype kMaxFigurePathPoints = 50'000;
inline constexpr qsizetype kMaxGradientStops = 256;
// Qt's generator nests groups two deep; the renderer paints nested groups by
// recursion, so the depth is bounded too.
inline constexpr int kMaxFigureDepth = 16;
// An embedded picture of at most 4096 × 4096 pixels.
inline constexpr qint64 kMaxFigureImagePixels = qint64(4096) * 4096;

// Why the SVG document `svg` is not a figure as Kestra writes them, or an
// empty text when it is one. Figures come in report files from anywhere, and
// Qt's SVG renderer reads more than Kestra writes: files named by a style
// sheet instruction or an image, entities that grow a few bytes into
// gigabytes, pictures of any format (an SVG picture names files in turn). So
// a figure holds only the elements and attributes that Qt's SVG generator
// writes for a chart, no processing instruction, document type or entity, and
// images only as embedded PNG pictures of a bounded size, checked by decoding
// them here; its counts stay within the limits above.
QString svgFigureFault(const QByteArray& svg);
