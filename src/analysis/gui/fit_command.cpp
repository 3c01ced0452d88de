#include "analysis/gui/fit_command.h"

#include "analysis/gui/analysis_panel.h"
#include "analysis/gui/fit_controls.h"
#include "chart/gui/kestra_chart.h"
#include "common/gui/command_host.h"
#include "common/gui/outcome_rendering.h"

void runFitCommand(AnalysisPanel& panel)
{
    const FitOutcome outcome = fitSigmaTau(panel.fit.settings(panel.host.decimalSeparator()), panel.ws);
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
