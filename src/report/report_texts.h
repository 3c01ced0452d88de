#pragma once

#include "workspace/workspace.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The main-window controls whose state the report texts read when a report is
// generated (not when the data were processed).
struct ReportControls {
    bool multiply = false; // CheckBox1, "Multiply by c ="
    std::string multiplyText; // Edit1, copied character for character
    bool addConstant = false; // CheckBox2, "Add a Constant a ="
    std::string addConstantText; // Edit2, copied character for character
    bool removeOutliers = false; // CheckBox3, "Remove Outliers"
    bool phaseToFrequency = false; // Phase2Freq_chkbx_, "Phase to Frequency"
};

// The filled texts of the report's five named text objects; each list holds
// the object's lines in order.
struct ReportTexts {
    std::string filePath; // Memo2 and Memo14
    std::vector<std::string> dataSection; // Memo1
    std::vector<std::string> memo4; // Memo4, always emptied
    std::vector<std::string> processingSection; // Memo5
    // The optional columns of the results (none for a default run), which the
    // report gives in tables of their own after figure 3, and the legend lines
    // that say what each holds.
    std::vector<std::string> optionalColumns;
    std::vector<std::string> optionalColumnsLegend;
};

// The texts of the report from the workspace and the controls. Beside the
// specified lines, the processing section states the settings the numbers
// were made with: tau0 after the timing, the confidence level after the noise
// of the error bars, and after the fit's result its fixed slope, if any, and
// the points it left out at either end. Texts have no
// length limit: long paths and edit texts are kept whole. Reads mu, data_std
// and t_calv, and t_calbar when the error bars were computed, pente and stab
// when fitted; an empty one raises the NumericalFault of its vector.
ReportTexts FillReportTexts(const AnalysisWorkspace& ws, const ReportControls& controls);

// The value of a table variable for row `row` (0-based) of the results table:
// element row + 1 of its vector in "%-12.5g" (a missing value, NaN, as a dash),
// a optional column by its header.
// Nothing for any other name, which the report engine then resolves itself. A row beyond a vector raises the
// vector's NumericalFault.
std::optional<std::string> frReport1GetValue(const AnalysisWorkspace& ws, std::string_view variable, int row);
