#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>

class KestraChart;
class QCustomPlot;
class QPrinter;

// The part of a printed `page` that `chart` fills: the page less the chart's
// print margins; when the chart prints proportionally, the largest rectangle
// of its proportions on screen inside that, centred.
QRectF chartPrintArea(const QRectF& page, const KestraChart& chart);

// A chart drawn on one printer page in landscape, in its print area.
void printChart(KestraChart* chart, QPrinter* printer);

// The chart as a vector picture at its size on screen: SVG, or an Enhanced
// Metafile (EMF) for office programs.
QByteArray chartAsSvg(QCustomPlot* chart);
QByteArray chartAsEmf(QCustomPlot* chart);

// The chart as a bitmap at its size on screen.
QImage chartAsImage(QCustomPlot* chart);
