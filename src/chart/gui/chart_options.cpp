#include "chart/gui/chart_options.h"

ChartOptions chartOptions(const KestraChart& chart)
{
    return { chart.title()->text(), chart.subtitle()->text(), chart.footer()->text(), chart.xAxis->label(),
        chart.yAxis->label(), chart.legendShown(), chart.legendSide() };
}

void setChartOptions(KestraChart& chart, const ChartOptions& options)
{
    chart.title()->setText(options.title);
    chart.subtitle()->setText(options.subtitle);
    chart.footer()->setText(options.footer);
    chart.xAxis->setLabel(options.xAxisTitle);
    chart.yAxis->setLabel(options.yAxisTitle);
    chart.setLegendShown(options.legendShown);
    chart.setLegendSide(options.legendSide);
    chart.replot();
}

ChartOptions withAnalysisTitles(ChartOptions options, const ChartOptions& analysis)
{
    options.title = analysis.title;
    options.subtitle = analysis.subtitle;
    options.footer = analysis.footer;
    return options;
}
