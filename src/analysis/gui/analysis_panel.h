#pragma once

#include "chart/gui/analysis_charts.h"

class CommandHost;
class FitControls;
class PreprocessControls;
class ProcessControls;
struct AnalysisWorkspace;

// What the analysis commands work on: the window around them, the workspace,
// the charts that show it and the three control groups that set them.
struct AnalysisPanel {
    CommandHost& host;
    AnalysisWorkspace& ws;
    AnalysisCharts& charts;
    PreprocessControls& preprocess;
    ProcessControls& process;
    FitControls& fit;

    // The sigma-tau chart's curves as the check boxes and swatches set them.
    SigmaTauStyle sigmaTauStyle() const;
};
