#include "analysis/results_columns.h"

#include "common/c_format.h"

#include <algorithm>
#include <numeric>

namespace {

std::string numberCell(double value, ResultsPrecision precision)
{
    return precision == ResultsPrecision::Shown ? cformat("%.6e", value) : cformat("%.17g", value);
}

} // namespace

std::vector<std::string> resultsRowCells(const AnalysisWorkspace& ws, int i, ResultsPrecision precision)
{
    const auto k = static_cast<std::size_t>(i);
    const DeviationTermCounts& m = ws.terms.at(k - 1);
    return { numberCell(ws.tau(k), precision), cformat("%zu", m.M1), cformat("%zu", m.M2), cformat("%zu", m.M3),
        numberCell(ws.adev(k), precision), numberCell(ws.siginf(k), precision), numberCell(ws.sigsup(k), precision),
        numberCell(ws.mdev(k), precision), numberCell(ws.tdev(k), precision), numberCell(ws.hdev(k), precision) };
}

std::string resultsDelimitedText(
    const AnalysisWorkspace& ws, char separator, std::span<const int> rows, std::span<const int> columns)
{
    std::string text;
    auto appendLine = [&](auto cell) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0)
                text += separator;
            text += cell(columns[c]);
        }
        text += '\n';
    };
    appendLine([](int column) { return std::string(kResultsColumnHeaders.at(static_cast<std::size_t>(column))); });
    for (const int row : rows) {
        const std::vector<std::string> cells = resultsRowCells(ws, row, ResultsPrecision::Full);
        appendLine([&cells](int column) { return cells.at(static_cast<std::size_t>(column)); });
    }
    return text;
}

std::string resultsDelimitedText(const AnalysisWorkspace& ws, char separator)
{
    std::vector<int> rows(static_cast<std::size_t>(std::max(ws.n_tau, 0)));
    std::iota(rows.begin(), rows.end(), 1);
    std::vector<int> columns(kResultsColumnHeaders.size());
    std::iota(columns.begin(), columns.end(), 0);
    return resultsDelimitedText(ws, separator, rows, columns);
}
