#include "analysis/gui/fit_command.h"

#include "analysis/gui/analysis_panel.h"
#include "analysis/gui/fit_controls.h"
#include "chart/gui/kestra_chart.h"
#include "common/gui/command_host.h"
#include "common/gui/outcome_rendering.h"

void runFitCommand(AnalysisPanel& panel)
{
    FitSettings settings = panel.fit.pointsLeftOut();
    if (std::optional<UserMessage> refusal = fitRangeRefusal(settings, panel.ws)) {
        FitOutcome refused;
        refused.warning = std::move(refusal);
        renderOutcome(refused, panel.host);
        return;
    }
    settings.fixedSlope = panel.fit.fixedSlope(panel.host.decimalSeparator());
    const FitOutcome outcome = fitSigmaTau(settings, panel.ws);
    const CurveStyle line = panel.fit.lineStyle();
    if (outcome.completed && line.shown) {
        panel.charts.drawFitLine(panel.ws, line.colour);
        panel.charts.sigmaTauChart->replot();
    }
    renderOutcome(outcome, panel.host);
}

void showFitLine(AnalysisPanel& panel)
{
    if (!panel.ws.fitted)
        return;
    const CurveStyle line = panel.fit.lineStyle();
    if (line.shown)
        panel.charts.drawFitLine(panel.ws, line.colour);
    else
        panel.charts.removeFitLine();
    panel.charts.AdjustSigmaAxis();
}
