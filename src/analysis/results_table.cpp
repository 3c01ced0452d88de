#include "analysis/results_table.h"

#include "common/c_format.h"

const char* const kResultsTableHeader
    = " \t Tau  \t   ADEV  \t   ADEV_Min \t   ADEV_Max \t    MDEV \t      TDEV \t  HDEV";

std::vector<std::string> resultsTableRows(int K, const NamedVector& tau, const NamedVector& adev,
    const NamedVector& siginf, const NamedVector& sigsup, const NamedVector& mdev, const NamedVector& tdev,
    const NamedVector& hdev)
{
    std::vector<std::string> rows;
    for (int i = 1; i <= K; ++i)
        rows.push_back(cformat("%12.8g\t%12.8g\t%12.8g\t%12.8g\t%12.8g\t%12.8g\t%12.8g", tau(i), adev(i), siginf(i),
            sigsup(i), mdev(i), tdev(i), hdev(i)));
    return rows;
}
