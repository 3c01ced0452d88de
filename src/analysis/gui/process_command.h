#pragma once

struct AnalysisPanel;

// Process: the core computes the deviations and their confidence intervals
// while the welcome page shows the progress; the sigma-tau chart is drawn
// afresh from the results.
void runProcessCommand(AnalysisPanel& panel);
