#pragma once

struct AnalysisPanel;

// Fit: a line through the ADEV curve on log-log scales, drawn on the
// sigma-tau chart when "Show the Line" is checked.
void runFitCommand(AnalysisPanel& panel);
// "Show the Line": the fitted line drawn or taken away, once there is one.
void showFitLine(AnalysisPanel& panel);
