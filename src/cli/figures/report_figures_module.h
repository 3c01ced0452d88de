#pragma once

#include <string>

struct AnalysisWorkspace;
struct ReportControls;

// kestra-cli's report with figures lives in a module of its own, the one part
// of the batch tool that links Qt Widgets and QCustomPlot: a text or JSON run
// never loads it. The module exports one function of this type under the
// name kWriteAnalysisReportSymbol.
//
// Writes the report of the analysis in `ws` to `path` (UTF-8) in the format its
// file type names, with the charts drawn off screen as the window would show
// them; `programName` names the application Qt starts for the charts. Returns
// 0 on success, otherwise 1 with the reason in `error`.
extern "C" {
using WriteAnalysisReportFunction = int(const AnalysisWorkspace& ws, const ReportControls& controls, const char* path,
    char* programName, std::string& error);
}

inline constexpr const char* kWriteAnalysisReportSymbol = "kestraWriteAnalysisReport";
