#pragma once

#include <QString>

struct AnalysisWorkspace;
struct ReportControls;

// Writes the report of an analysis to `path` in the format its file type names,
// with the figures the window would show after the same commands: the data, the
// spectrum and the sigma-tau chart with every curve, the ADEV bounds and the
// fitted line, in the window's start-up colours. The charts are drawn off
// screen; a QApplication must exist. Returns the error text, empty on success.
QString writeAnalysisReport(const AnalysisWorkspace& ws, const ReportControls& controls, const QString& path);
