#include "analysis/deviation_engine.h"
#include "analysis/noise_selection.h"
#include "analysis/process.h"
#include "analysis/results_columns.h"
#include "support/random_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A processed workspace of `length` white-noise values (phase samples when `phase`).
AnalysisWorkspace processed(std::size_t length, bool phase)
{
    AnalysisWorkspace ws;
    ws.data.assign(whiteNoise(length, 7));
    // The true mean is not needed: deviations are divided by it in relative mode, which is off
    // here.
    ws.mu.setScalar(0.0);
    ws.data_mu.setScalar(0.0);
    chooseNoiseType(ws, 2);
    ws.preprocessed = true;
    runProcess({ .tau0 = 0.5, .confidence = 0.68, .phaseToFrequency = phase }, ws);
    return ws;
}

std::vector<std::vector<std::string>> cellsOf(const std::string& text, char separator)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        // getline yields no cell after a final separator, so "a,b," gives two cells. An empty last
        // column therefore shows up as a row that is too short.
        for (std::string cell; std::getline(fields, cell, separator);)
            cells.push_back(cell);
        lines.push_back(cells);
    }
    return lines;
}

// The value a cell gives back, read with "." as decimal point whatever the locale.
double readBack(const std::string& cell)
{
    double value = 0.0;
    // from_chars stops at the first character it cannot use and still reports success, so "1,5"
    // would pass as 1. Requiring the end to be reached rejects that.
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    EXPECT_TRUE(error == std::errc() && end == cell.data() + cell.size()) << cell;
    return value;
}

// The workspace's value of a numeric column at row i.
double workspaceValue(const AnalysisWorkspace& ws, std::size_t column, std::size_t i)
{
    // terms is an ordinary vector counted from 0, so the counts of row i are at i − 1, while the
    // deviations below take i directly.
    const DeviationTermCounts& m = ws.terms.at(i - 1);
    switch (column) {
    case 0:
        return ws.tau(i);
    case 1:
        return static_cast<double>(m.M1);
    case 2:
        return static_cast<double>(m.M2);
    case 3:
        return static_cast<double>(m.M3);
    case 4:
        return ws.adev(i);
    case 5:
        return ws.siginf(i);
    case 6:
        return ws.sigsup(i);
    case 7:
        return ws.mdev(i);
    case 8:
        return ws.tdev(i);
    // Column 9, the last one; a larger number would end up here too.
    default:
        return ws.hdev(i);
    }
}

} // namespace

// The counts are those of the series the engine received: N frequency values,
// or N − 1 after differencing N phase samples.
TEST(ResultsColumns, ProcessKeepsTheTermCountsOfEveryAveragingTime)
{
    for (const bool phase : { false, true }) {
        const AnalysisWorkspace ws = processed(1000, phase);
        const std::size_t N = phase ? 999 : 1000;
        ASSERT_EQ(ws.terms.size(), static_cast<std::size_t>(ws.n_tau)) << phase;
        // Octave factors: row 1 has 1 and row 9 has 2^8 = 256. The shift starts from a size_t so
        // that it is done in that width.
        for (std::size_t i = 1; i <= ws.terms.size(); ++i)
            EXPECT_EQ(ws.terms[i - 1], deviationTermCounts(N, std::size_t { 1 } << (i - 1))) << phase << " row " << i;
    }
}

TEST(ResultsColumns, DelimitedTextGivesBackEveryValueUnderItsHeader)
{
    const AnalysisWorkspace ws = processed(500, false);
    for (const char separator : { ',', '\t' }) {
        const auto lines = cellsOf(resultsDelimitedText(ws, separator), separator);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(ws.n_tau) + 1);
        ASSERT_EQ(lines[0].size(), kResultsColumnHeaders.size());
        for (std::size_t c = 0; c < kResultsColumnHeaders.size(); ++c)
            EXPECT_EQ(lines[0][c], kResultsColumnHeaders[c]);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].size(), kResultsColumnHeaders.size()) << i;
            for (std::size_t c = 0; c < lines[i].size(); ++c)
                EXPECT_EQ(readBack(lines[i][c]), workspaceValue(ws, c, i)) << "row " << i << " column " << c;
        }
    }
}

TEST(ResultsColumns, APickedPartHasTheHeadersOfItsColumnsOnly)
{
    const AnalysisWorkspace ws = processed(500, false);
    // Neither list is in ascending order, which shows that the text follows the order asked for:
    // its first data line is row 3 and starts with TDEV.
    const std::vector<int> rows { 3, 2 };
    const std::vector<int> columns { 8, 0, 1 };
    const auto lines = cellsOf(resultsDelimitedText(ws, '\t', rows, columns), '\t');
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (std::vector<std::string> { "TDEV", "Tau", "M1" }));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < columns.size(); ++c)
            EXPECT_EQ(readBack(lines[r + 1][c]),
                workspaceValue(ws, static_cast<std::size_t>(columns[c]), static_cast<std::size_t>(rows[r])));
}

// The page shows seven significant digits, and tau as "%g"; counts are whole
// numbers either way.
TEST(ResultsColumns, ShownCellsHaveSevenSignificantDigits)
{
    const AnalysisWorkspace ws = processed(500, false);
    const std::vector<std::string> shown = resultsRowCells(ws, 2, ResultsPrecision::Shown);
    const std::vector<std::string> full = resultsRowCells(ws, 2, ResultsPrecision::Full);
    EXPECT_EQ(shown[0], "1");
    EXPECT_EQ(shown[1], full[1]);
    EXPECT_EQ(shown[1], std::to_string(ws.terms[1].M1));
    for (std::size_t c = 4; c < shown.size(); ++c) {
        EXPECT_EQ(shown[c].size(), std::string("1.234567e-01").size()) << shown[c];
        EXPECT_NEAR(readBack(shown[c]), readBack(full[c]), 5e-7 * std::abs(readBack(full[c]))) << c;
    }
}

// τ on the page is "%g" at every row; the file keeps its full precision.
TEST(ResultsColumns, ShownTauIsShortestGeneralFormat)
{
    AnalysisWorkspace ws = processed(5000, false);
    const struct {
        double tau;
        const char* shown;
    } cases[] = { { 0.5, "0.5" }, { 1.0, "1" }, { 1024.0, "1024" }, { 9.999936, "9.99994" }, { 2.5e-7, "2.5e-07" },
        { 1.0e6, "1e+06" } };
    for (const auto& c : cases) {
        ws.tau(1) = c.tau;
        EXPECT_EQ(resultsRowCells(ws, 1, ResultsPrecision::Shown)[0], c.shown) << c.tau;
        EXPECT_EQ(readBack(resultsRowCells(ws, 1, ResultsPrecision::Full)[0]), c.tau);
    }
}

// A value the run could not make (NaN) is a dash on the page and in the
// report, an empty cell in the file and the clipboard, and stays "nan" in the
// log's tables; the other cells of its row are untouched. Checked on one
// specified column (HDEV) and on a further one (the TOTDEV upper bound).
TEST(ResultsColumns, AMissingValueIsADashOrAnEmptyCellNeverNan)
{
    AnalysisWorkspace ws = [] {
        AnalysisWorkspace w;
        w.data.assign(whiteNoise(600, 5));
        w.mu.setScalar(0.0);
        w.data_mu.setScalar(0.0);
        chooseNoiseType(w, 2);
        w.preprocessed = true;
        runProcess({ .tau0 = 1.0,
                       .confidence = 0.68,
                       .confidenceMethod = ConfidenceMethod::Greenhall,
                       .totalDeviation = true },
            w);
        return w;
    }();
    ASSERT_TRUE(ws.processed);
    const std::vector<std::string> headers = resultsColumnHeaders(ws);
    const auto columnOf = [&headers](const std::string& name) {
        return static_cast<std::size_t>(std::find(headers.begin(), headers.end(), name) - headers.begin());
    };
    const std::size_t hdev = columnOf("HDEV");
    const std::size_t totdevMax = columnOf("TOTDEV_Max");
    ASSERT_LT(totdevMax, headers.size());
    ws.hdev(2) = std::nan("");
    ws.totdev_ci.upper(2) = std::nan("");

    const struct {
        ResultsPrecision precision;
        std::string missing;
    } cases[] = { { ResultsPrecision::Shown, "-" }, { ResultsPrecision::Report, "-           " },
        { ResultsPrecision::Full, "" }, { ResultsPrecision::Log, "         nan" } };
    for (const auto& c : cases) {
        const std::vector<std::string> cells = resultsRowCells(ws, 2, c.precision);
        ASSERT_EQ(cells.size(), headers.size());
        EXPECT_EQ(cells[hdev], c.missing) << static_cast<int>(c.precision);
        EXPECT_EQ(cells[totdevMax], c.missing) << static_cast<int>(c.precision);
        EXPECT_EQ(cells[hdev - 1], resultsNumberCell(ws.tdev(2), c.precision));
        EXPECT_EQ(resultsRowCells(ws, 1, c.precision)[hdev], resultsNumberCell(ws.hdev(1), c.precision));
    }

    const auto lines = cellsOf(resultsDelimitedText(ws, ','), ',');
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[2][hdev], "");
    EXPECT_EQ(lines[2][totdevMax], "");
    EXPECT_EQ(readBack(lines[2][0]), ws.tau(2));
}

// The '#' lines of a results file name the options of the run; a file name
// with a line feed stays on its comment line, so that no reader takes the
// rest of it for a row.
TEST(ResultsColumns, FileHeaderNamesTheOptionsOnCommentLinesOnly)
{
    struct Case {
        const char* name;
        std::function<void(AnalysisWorkspace&)> change;
        std::string options;
    };
    const Case cases[] = {
        { "plain", [](AnalysisWorkspace&) {}, "# options: none" },
        { "phase and relative",
            [](AnalysisWorkspace& ws) {
                ws.phase_to_frequency = true;
                ws.relative_sigma = true;
            },
            "# options: phase to frequency, relative sigma" },
        { "drift, outliers as gaps, gaps",
            [](AnalysisWorkspace& ws) {
                ws.drift_model = DriftModel::Quadratic;
                ws.n_outliers = 3;
                ws.outlier_test = OutlierTest::Mad;
                ws.outlier_action = OutlierAction::Gap;
                ws.n_gaps = 5;
            },
            "# options: quadratic drift removed, 3 outlier(s) replaced by gaps (mad), 5 gap(s)" },
    };
    for (const Case& c : cases) {
        AnalysisWorkspace ws = processed(500, false);
        ws.file_name = "/data/two\nlines.dat";
        ws.column_no = 2;
        c.change(ws);
        const std::string header = resultsFileHeader(ws);
        std::vector<std::string> lines;
        std::istringstream in(header);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        const std::vector<std::string> expected { "# Kestra results", "# file: /data/two\\nlines.dat (column 2)",
            "# tau0: 0.5", "# confidence: 0.68", "# interval method: simple", "# noise type: White FM",
            "# tau grid: octave", c.options };
        EXPECT_EQ(lines, expected) << c.name;
        EXPECT_EQ(resultsFileText(ws, ','), header + resultsDelimitedText(ws, ',')) << c.name;
    }
}
