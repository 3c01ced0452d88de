#pragma once

#include "chart/gui/kestra_chart.h"

#include <QString>

// What the user sets in a chart's Plot Options and the window remembers from
// one session to the next: the titles and the legend. The axes' ranges follow
// the data and are not part of it.
struct ChartOptions {
    QString title;
    QString subtitle;
    QString footer;
    QString xAxisTitle;
    QString yAxisTitle;
    bool legendShown = false;
    KestraChart::LegendSide legendSide = KestraChart::LegendSide::Right;

    bool operator==(const ChartOptions&) const = default;
};

ChartOptions chartOptions(const KestraChart& chart);
// Gives `chart` the options and redraws it.
void setChartOptions(KestraChart& chart, const ChartOptions& options);
