#include "analysis/results_table.h"

#include "analysis/results_columns.h"
#include "common/c_format.h"

#include <algorithm>

const char* const kResultsTableHeader
    = " \t Tau  \t   ADEV  \t   ADEV_Min \t   ADEV_Max \t    MDEV \t      TDEV \t  HDEV";

std::vector<std::string> resultsTableRows(const AnalysisWorkspace& ws)
{
    std::vector<std::string> rows;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(std::max(ws.n_tau, 0)); ++i)
        rows.push_back(cformat("%12.8g\t%12.8g\t%12.8g\t%12.8g\t%12.8g\t%12.8g\t%12.8g", ws.tau(i), ws.adev(i),
            ws.siginf(i), ws.sigsup(i), ws.mdev(i), ws.tdev(i), ws.hdev(i)));
    return rows;
}

std::string termCountsTableHeader(const AnalysisWorkspace& ws)
{
    std::string header = " \t Tau  \t     M1 \t     M2 \t     M3";
    for (const OptionalResultsColumn& column : optionalResultsColumns(ws))
        (header += " \t ") += column.header;
    return header;
}

std::vector<std::string> termCountsTableRows(const AnalysisWorkspace& ws)
{
    const std::vector<OptionalResultsColumn> columns = optionalResultsColumns(ws);
    std::vector<std::string> rows;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(std::max(ws.n_tau, 0)); ++i) {
        const DeviationTermCounts& m = ws.terms.at(i - 1);
        std::string row = cformat("%12.8g\t%12zu\t%12zu\t%12zu", ws.tau(i), m.M1, m.M2, m.M3);
        for (const OptionalResultsColumn& column : columns) {
            row += '\t';
            row += column.cell(i, ResultsPrecision::Log);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
