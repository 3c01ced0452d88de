#include "analysis/gui/curve_commands.h"

#include "analysis/gui/analysis_panel.h"
#include "analysis/gui/fit_controls.h"
#include "analysis/gui/process_controls.h"
#include "analysis/gui/statistic_chooser.h"
#include "analysis/statistic_registry.h"
#include "chart/gui/kestra_chart.h"
#include "chart/gui/sci_error_series.h"
#include "common/gui/colour_swatch.h"
#include "common/gui/command_host.h"
#include "common/gui/dialogs.h"
#include "workspace/workspace.h"

#include <string_view>
#include <utility>

namespace {

void showProcessedCurve(AnalysisPanel& panel, std::string_view key)
{
    if (panel.ws.processed) {
        const StatisticDescriptor& statistic = *findStatistic(key);
        const SigmaTauStyle style = panel.sigmaTauStyle();
        panel.charts.redrawDeviationCurve(panel.ws, statistic, style.of(statistic), style.errorBars);
        panel.charts.AdjustSigmaAxis();
    }
}

// Asks for a new colour for `swatch`; false when the user cancels.
bool chooseSwatchColour(AnalysisPanel& panel, ColourSwatch* swatch)
{
    const std::optional<QColor> chosen = panel.host.dialogs().chooseColour(swatch->colour());
    if (!chosen)
        return false;
    swatch->setColour(*chosen);
    return true;
}

void colourAdevCurve(AnalysisPanel& panel, const QColor& colour)
{
    AnalysisCharts::setSeriesColour(panel.charts.adevCurve, colour);
    panel.charts.lowerBounds->SetSeriesColor(colour);
    panel.charts.upperBounds->SetSeriesColor(colour);
}

void colourCurve(AnalysisPanel& panel, QCPGraph* series, const QColor& colour)
{
    AnalysisCharts::setSeriesColour(series, colour);
    const AnalysisCharts::CurveBounds bounds = panel.charts.boundsOf(series);
    for (TSciErrorSeries* bound : { bounds.lower, bounds.upper })
        if (bound)
            bound->SetSeriesColor(colour);
}

void recolourCurve(AnalysisPanel& panel, ColourSwatch* swatch, QCPGraph* series)
{
    if (chooseSwatchColour(panel, swatch)) {
        colourCurve(panel, series, swatch->colour());
        panel.charts.sigmaTauChart->replot();
    }
}

} // namespace

void showAdevCurve(AnalysisPanel& panel)
{
    const SigmaTauStyle style = panel.sigmaTauStyle();
    panel.charts.redrawAdevCurve(panel.ws, style.adev, style.errorBars);
    panel.charts.AdjustSigmaAxis();
}

void showMdevCurve(AnalysisPanel& panel)
{
    showProcessedCurve(panel, "mdev");
}

void showTdevCurve(AnalysisPanel& panel)
{
    showProcessedCurve(panel, "tdev");
}

void showHdevCurve(AnalysisPanel& panel)
{
    showProcessedCurve(panel, "hdev");
}

void showStatisticCurve(AnalysisPanel& panel, const StatisticDescriptor& statistic)
{
    showProcessedCurve(panel, statistic.key);
}

void showErrorBars(AnalysisPanel& panel)
{
    const SigmaTauStyle style = panel.sigmaTauStyle();
    panel.charts.redrawAdevCurve(panel.ws, style.adev, style.errorBars);
    if (panel.ws.processed)
        panel.charts.redrawDeviationCurves(panel.ws, style);
    panel.charts.AdjustSigmaAxis();
}

void recolourAdevCurve(AnalysisPanel& panel)
{
    ColourSwatch* swatch = panel.process.adevSwatch;
    if (!chooseSwatchColour(panel, swatch))
        return;
    colourAdevCurve(panel, swatch->colour());
    panel.charts.sigmaTauChart->replot();
}

void recolourMdevCurve(AnalysisPanel& panel)
{
    recolourCurve(panel, panel.process.mdevSwatch, panel.charts.mdevCurve);
}

void recolourTdevCurve(AnalysisPanel& panel)
{
    recolourCurve(panel, panel.process.tdevSwatch, panel.charts.tdevCurve);
}

void recolourHdevCurve(AnalysisPanel& panel)
{
    recolourCurve(panel, panel.process.hdevSwatch, panel.charts.hdevCurve);
}

void recolourStatisticCurve(AnalysisPanel& panel, const StatisticDescriptor& statistic)
{
    recolourCurve(
        panel, panel.process.statistics->row(statistic.key)->swatch, panel.charts.statisticCurve(statistic.key));
}

void recolourFitLine(AnalysisPanel& panel)
{
    recolourCurve(panel, panel.fit.lineSwatch, panel.charts.fitLine);
}

std::map<std::string, QColor> CurveColours::defaultOptionalColours()
{
    std::map<std::string, QColor> colours;
    for (const StatisticDescriptor* statistic : optionalStatistics())
        colours.emplace(statistic->key, toQColor(statistic->curve.colour));
    return colours;
}

CurveColours curveColours(const AnalysisPanel& panel)
{
    const ProcessControls& process = panel.process;
    CurveColours colours { process.adevSwatch->colour(), process.mdevSwatch->colour(), process.tdevSwatch->colour(),
        process.hdevSwatch->colour(), panel.fit.lineSwatch->colour() };
    for (const StatisticChooser::Row& row : process.statistics->rows())
        colours.optional[std::string(row.statistic->key)] = row.swatch->colour();
    return colours;
}

void setCurveColours(AnalysisPanel& panel, const CurveColours& colours)
{
    const std::pair<ColourSwatch*, const QColor&> swatches[] = { { panel.process.adevSwatch, colours.adev },
        { panel.process.mdevSwatch, colours.mdev }, { panel.process.tdevSwatch, colours.tdev },
        { panel.process.hdevSwatch, colours.hdev }, { panel.fit.lineSwatch, colours.fitLine } };
    for (const auto& [swatch, colour] : swatches)
        swatch->setColour(colour);
    colourAdevCurve(panel, colours.adev);
    colourCurve(panel, panel.charts.mdevCurve, colours.mdev);
    colourCurve(panel, panel.charts.tdevCurve, colours.tdev);
    colourCurve(panel, panel.charts.hdevCurve, colours.hdev);
    for (const StatisticChooser::Row& row : panel.process.statistics->rows()) {
        const auto found = colours.optional.find(std::string(row.statistic->key));
        if (found == colours.optional.end())
            continue; // keeps the colour it has
        row.swatch->setColour(found->second);
        colourCurve(panel, panel.charts.statisticCurve(row.statistic->key), found->second);
    }
    AnalysisCharts::setSeriesColour(panel.charts.fitLine, colours.fitLine);
    panel.charts.sigmaTauChart->replot();
}
