/*
 * Fills the data, spectrum and sigma-tau charts from the workspace before the report is prepared,
 * because the preparation is handed those charts; the saver's error text is returned unchanged.
 */
#include "cli/headless_report.h"

#include "analysis/workspace.h"
#include "chart/gui/analysis_charts.h"
#include "report/gui/analysis_report.h"
#include "report/render/report_output.h"
#include "report/report_texts.h"

QString writeAnalysisReport(const AnalysisWorkspace& ws, const ReportControls& controls, const QString& path)
{
    AnalysisCharts charts;
    charts.drawDataValues(ws);
    charts.drawSpectrum(ws);
    charts.drawSigmaTau(ws, SigmaTauStyle{});
    return saveReportAs(prepareAnalysisReport(ws, controls, charts), path);
}
