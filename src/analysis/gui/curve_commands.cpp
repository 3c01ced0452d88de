#include "analysis/gui/curve_commands.h"

#include "analysis/gui/analysis_panel.h"
#include "analysis/gui/fit_controls.h"
#include "analysis/gui/process_controls.h"
#include "analysis/workspace.h"
#include "chart/gui/kestra_chart.h"
#include "chart/gui/sci_error_series.h"
#include "common/gui/colour_swatch.h"
#include "common/gui/command_host.h"
#include "common/gui/dialogs.h"

#include <utility>

namespace {

void showProcessedCurve(AnalysisPanel& panel, QCPGraph* series, const NamedVector& values, const CurveStyle& style)
{
    if (panel.ws.processed) {
        panel.charts.redrawDeviationCurve(panel.ws, series, values, style);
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

void recolourCurve(AnalysisPanel& panel, ColourSwatch* swatch, QCPGraph* series)
{
    if (chooseSwatchColour(panel, swatch)) {
        AnalysisCharts::setSeriesColour(series, swatch->colour());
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
    showProcessedCurve(panel, panel.charts.mdevCurve, panel.ws.mdev, panel.sigmaTauStyle().mdev);
}

void showTdevCurve(AnalysisPanel& panel)
{
    showProcessedCurve(panel, panel.charts.tdevCurve, panel.ws.tdev, panel.sigmaTauStyle().tdev);
}

void showHdevCurve(AnalysisPanel& panel)
{
    showProcessedCurve(panel, panel.charts.hdevCurve, panel.ws.hdev, panel.sigmaTauStyle().hdev);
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

void recolourFitLine(AnalysisPanel& panel)
{
    recolourCurve(panel, panel.fit.lineSwatch, panel.charts.fitLine);
}

CurveColours curveColours(const AnalysisPanel& panel)
{
    const ProcessControls& process = panel.process;
    return { process.adevSwatch->colour(), process.mdevSwatch->colour(), process.tdevSwatch->colour(),
        process.hdevSwatch->colour(), panel.fit.lineSwatch->colour() };
}

void setCurveColours(AnalysisPanel& panel, const CurveColours& colours)
{
    const std::pair<ColourSwatch*, const QColor&> swatches[] = { { panel.process.adevSwatch, colours.adev },
        { panel.process.mdevSwatch, colours.mdev }, { panel.process.tdevSwatch, colours.tdev },
        { panel.process.hdevSwatch, colours.hdev }, { panel.fit.lineSwatch, colours.fitLine } };
    for (const auto& [swatch, colour] : swatches)
        swatch->setColour(colour);
    colourAdevCurve(panel, colours.adev);
    AnalysisCharts::setSeriesColour(panel.charts.mdevCurve, colours.mdev);
    AnalysisCharts::setSeriesColour(panel.charts.tdevCurve, colours.tdev);
    AnalysisCharts::setSeriesColour(panel.charts.hdevCurve, colours.hdev);
    AnalysisCharts::setSeriesColour(panel.charts.fitLine, colours.fitLine);
    panel.charts.sigmaTauChart->replot();
}
