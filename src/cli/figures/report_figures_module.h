#pragma once

#include "report/report_texts.h"

#include <string>
#include <vector>

struct AnalysisWorkspace;

// A chart kestra-cli draws into a picture file: "sigma", "data" or "spectrum",
// and the file, its format named by its type (.png, .svg or .pdf).
struct PlotFile {
    std::string chart;
    std::string path;
};

// The files of a run that hold figures: the report (none when its path is
// empty) and the plots, in the order asked for.
struct FigureFiles {
    std::string reportPath;
    ReportControls reportControls; // the PreProcess settings as the report prints them
    std::vector<PlotFile> plots;
};

// kestra-cli's figures live in a module of its own, the one part of the batch
// tool that links Qt Widgets and QCustomPlot: a text or JSON run never loads
// it. The module exports one function of this type under the name
// kWriteFigureFilesSymbol.
//
// Writes the figure files of the analysis in `ws` (paths in UTF-8), with the
// charts drawn off screen as the window would show them; `programName` names
// the application Qt starts for the charts. Returns 0 when every file was
// written, otherwise 1 with the reason in `error`; it stops at the first file
// it cannot write.
extern "C" {
using WriteFigureFilesFunction
    = int(const AnalysisWorkspace& ws, const FigureFiles& files, char* programName, std::string& error);
}

inline constexpr const char* kWriteFigureFilesSymbol = "kestraWriteFigureFiles";
