#pragma once

#include "chart/gui/kestra_chart.h"

#include <QString>

// What the user sets in a chart's Plot Options: the titles and the legend.
// The chart's title, subtitle and footer describe one analysis (the clock, the
// run): a load puts the start-up ones back and the window does not remember
// them; the axis titles and the legend are the user's taste, and are
// remembered from one session to the next. The axes' ranges follow the data
// and are not part of it.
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
// `options` with the title, subtitle and footer of `analysis`.
ChartOptions withAnalysisTitles(ChartOptions options, const ChartOptions& analysis);
// Gives `chart` the options and redraws it.
void setChartOptions(KestraChart& chart, const ChartOptions& options);
