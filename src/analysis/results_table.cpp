#include "analysis/results_table.h"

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
