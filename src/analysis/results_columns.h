#pragma once

#include "workspace/workspace.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

// The columns of the Results page, of the table it copies and of the results
// file: the averaging time, the terms behind the statistics (M1 for ADEV, M2
// for MDEV and TDEV, M3 for HDEV), ADEV with the bounds of its confidence
// interval, MDEV, TDEV and HDEV.
inline constexpr std::array<const char*, 10> kResultsColumnHeaders
    = { "Tau", "M1", "M2", "M3", "ADEV", "ADEV_Min", "ADEV_Max", "MDEV", "TDEV", "HDEV" };

// How a number of the table is written: as the page shows it ("%.6e", the
// averaging time "%g"), with the 17 significant digits that give the same
// double back when read, or as the log's tables write it ("%12.8g"), or as the
// report's tables ("%-12.5g"). A missing value (NaN) is kMissingValueText on
// the page and in the report, an empty cell in full precision, and "nan" in
// the log.
enum class ResultsPrecision { Shown, Full, Log, Report };

inline constexpr const char* kMissingValueText = "-";

// One number of the table in that precision.
std::string resultsNumberCell(double value, ResultsPrecision precision);

// A column that a optional statistic of the run adds after the ten: its
// header, and its cell at row i (1 … n_tau).
// Header and description are literals, so that the columns cost next to
// nothing to make for every row or cell that reads them.
struct OptionalResultsColumn {
    const char* header;
    const char* description; // the line of the report's legend: "EDF_ADEV = …"
    std::function<std::string(std::size_t i, ResultsPrecision precision)> cell;
};

// The optional columns of the results of `ws`, in order: with Greenhall's EDF
// EDF_ADEV, MDEV_Min, MDEV_Max, TDEV_Min, TDEV_Max, HDEV_Min, HDEV_Max,
// EDF_MDEV and EDF_HDEV; with the noise identified per τ, or with one type in
// force that the identification disagrees with, Alpha, Alpha_Est and Noise_ID
// (lag1, b1 or nearest); with TOTDEV, TOTDEV and, under Greenhall, TOTDEV_Min,
// TOTDEV_Max and EDF_TOTDEV. None for a default run. The columns read `ws`,
// which must outlive them.
std::vector<OptionalResultsColumn> optionalResultsColumns(const AnalysisWorkspace& ws);

// kResultsColumnHeaders, then the headers of the optional columns.
std::vector<std::string> resultsColumnHeaders(const AnalysisWorkspace& ws);

// The cells of row `i` (1 … n_tau) of the results of `ws`, one per column of
// resultsColumnHeaders; the term counts are whole numbers in either precision.
std::vector<std::string> resultsRowCells(const AnalysisWorkspace& ws, int i, ResultsPrecision precision);

// One of those cells: row `i` (1 … n_tau), `column` (0-based, an index of
// resultsColumnHeaders), `optional` the columns optionalResultsColumns(ws)
// gives, so that a table read cell by cell makes them once.
std::string resultsCell(const AnalysisWorkspace& ws, std::span<const OptionalResultsColumn> optional, int i,
    std::size_t column, ResultsPrecision precision);

// The results as delimited text in full precision: one header row, then one
// row per averaging time, the cells separated by `separator` (',' for CSV,
// '\t' for TSV), every line ended by '\n'. `rows` (1-based) and `columns`
// (0-based, indices of kResultsColumnHeaders) pick a part of the table, in the
// order given; the header row names the columns picked, so that each label
// stands over its values. Columns beyond the ten are the further ones.
std::string resultsDelimitedText(
    const AnalysisWorkspace& ws, char separator, std::span<const int> rows, std::span<const int> columns);
// The whole table so.
std::string resultsDelimitedText(const AnalysisWorkspace& ws, char separator);

// The comment lines a results file begins with, each "# key: value" ended by
// '\n': the data file and its column, tau0 and the confidence level (in the
// fewest digits that read back exactly), the interval method ("simple" or
// "greenhall"), the noise type of the error bars, the τ grid, and the options
// of the run ("phase to frequency", "relative sigma", TOTDEV, a drift
// removed, outliers, gaps; "none" for a plain run). Readers skip them:
// pandas.read_csv(path, comment='#'), gnuplot.
std::string resultsFileHeader(const AnalysisWorkspace& ws);

// What Export Results and kestra-cli --csv write: resultsFileHeader, then the
// whole table as resultsDelimitedText gives it.
std::string resultsFileText(const AnalysisWorkspace& ws, char separator);
