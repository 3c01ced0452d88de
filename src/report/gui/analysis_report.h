#pragma once

#include "report/render/prepared_report.h"

class AnalysisCharts;
struct AnalysisWorkspace;
struct ReportControls;

// The report of an analysis: the template filled from the workspace and the
// settings, with the data, spectrum and sigma-tau charts as its figures (vector
// pictures drawn from the charts as they are now), prepared into sheets.
PreparedReport prepareAnalysisReport(
    const AnalysisWorkspace& ws, const ReportControls& controls, const AnalysisCharts& charts);
