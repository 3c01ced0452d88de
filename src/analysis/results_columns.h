#pragma once

#include "analysis/workspace.h"

#include <array>
#include <span>
#include <string>
#include <vector>

// The columns of the Results page, of the table it copies and of the results
// file: the averaging time, the terms behind the statistics (M1 for ADEV, M2
// for MDEV and TDEV, M3 for HDEV), ADEV with the bounds of its confidence
// interval, MDEV, TDEV and HDEV.
inline constexpr std::array<const char*, 10> kResultsColumnHeaders
    = { "Tau", "M1", "M2", "M3", "ADEV", "ADEV_Min", "ADEV_Max", "MDEV", "TDEV", "HDEV" };

// How a number of the table is written: as the page shows it ("%.6e"), or
// with the 17 significant digits that give the same double back when read.
enum class ResultsPrecision { Shown, Full };

// The cells of row `i` (1 … n_tau) of the results of `ws`, one per column;
// the term counts are whole numbers in either precision.
std::vector<std::string> resultsRowCells(const AnalysisWorkspace& ws, int i, ResultsPrecision precision);

// The results as delimited text in full precision: one header row, then one
// row per averaging time, the cells separated by `separator` (',' for CSV,
// '\t' for TSV), every line ended by '\n'. `rows` (1-based) and `columns`
// (0-based, indices of kResultsColumnHeaders) pick a part of the table, in the
// order given; the header row names the columns picked, so that each label
// stands over its values.
std::string resultsDelimitedText(
    const AnalysisWorkspace& ws, char separator, std::span<const int> rows, std::span<const int> columns);
// The whole table so.
std::string resultsDelimitedText(const AnalysisWorkspace& ws, char separator);
