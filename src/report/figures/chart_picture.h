#pragma once

#include <QSize>
#include <QString>

class KestraChart;

// How Save Plot As draws a chart into a file: the size of the picture, the
// resolution of a PNG and whether the title row with the program's name is
// kept. The chart is drawn at that size as it is now (zoom, colours, legend),
// its texts and pens sized as on a 96 dpi screen.
struct ChartPictureSettings {
    double widthMm = 160.0;
    double heightMm = 110.0;
    int dpi = 300; // PNG only: SVG and PDF are vector pictures
    bool includeTitle = false;
};

// The file types Save Plot As writes, as a file dialog's filter.
inline constexpr const char* kChartPictureFilter = "PNG picture (*.png);;SVG picture (*.svg);;PDF document (*.pdf)";

// Whether `path` names one of those file types (by its suffix, in any case).
bool isChartPictureType(const QString& path);

// The pixels of a PNG of `settings`: each side in millimetres × dpi / 25.4, rounded.
QSize chartPicturePixels(const ChartPictureSettings& settings);

// Writes `chart` to `path` in the format its suffix names: a PNG of
// chartPicturePixels that records its resolution, an SVG whose texts are the
// outlines of their glyphs, or a one-page PDF of the size asked for with its
// fonts embedded. The curves are at least one screen pixel (0.75 pt) wide, and
// the hairline pens of the grids are drawn that wide too, so that no line
// vanishes in a viewer's zoom or on a printer. The chart on screen is left as it was. Returns
// the error text, empty on success.
QString saveChartPicture(KestraChart& chart, const QString& path, const ChartPictureSettings& settings);
