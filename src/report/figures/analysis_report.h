#pragma once

#include "report/render/prepared_report.h"

#include <QString>

class AnalysisCharts;
struct AnalysisWorkspace;
struct ReportControls;

// The report of an analysis: the template filled from the workspace and the
// settings, with the data, spectrum and sigma-tau charts as its figures (vector
// pictures drawn from the charts as they are now), prepared into sheets.
PreparedReport prepareAnalysisReport(
    const AnalysisWorkspace& ws, const ReportControls& controls, const AnalysisCharts& charts);

// The data, the spectrum and the sigma-tau chart as the window shows them
// after the same commands: every curve, the ADEV bounds and the fitted line,
// in the window's start-up colours, the axes fitted to them.
void drawAnalysisCharts(AnalysisCharts& charts, const AnalysisWorkspace& ws);

// Writes the report of an analysis to `path` in the format its file type names,
// with `charts` as its figures. Returns the error text, empty on success.
QString writeAnalysisReport(
    const AnalysisWorkspace& ws, const ReportControls& controls, const AnalysisCharts& charts, const QString& path);
