#pragma once

#include <QByteArray>
#include <QImage>

class QCustomPlot;
class QPrinter;

// A chart drawn on a printer page in landscape: scaled to the page, keeping the
// chart's proportions on screen when `proportional`, else filling the page.
void printChart(QCustomPlot* chart, QPrinter* printer, bool proportional);

// The chart as a vector picture (SVG) at its size on screen.
QByteArray chartAsSvg(QCustomPlot* chart);

// The chart as a bitmap at its size on screen.
QImage chartAsImage(QCustomPlot* chart);
