#pragma once

struct AnalysisPanel;

// Process > Keep for comparison: the ADEV curve of the current results and
// its bounds stay on the sigma-tau chart under the data file's name, whatever
// is loaded and processed after; a "Kestra Warning" box refuses it before
// Process and once the chart holds the most kept curves it can.
void keepForComparison(AnalysisPanel& panel);
// Process > Clear comparisons: every kept curve leaves the chart.
void clearComparisons(AnalysisPanel& panel);
