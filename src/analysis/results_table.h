#pragma once

#include "common/named_vector.h"

#include <string>
#include <vector>

// The header line of the results table that Process writes to the log.
extern const char* const kResultsTableHeader;

// The rows of the results table for averaging times 1 … K: tau, adev, its lower
// and upper bound, mdev, tdev and hdev, each "%12.8g", separated by tabs.
std::vector<std::string> resultsTableRows(int K, const NamedVector& tau, const NamedVector& adev,
    const NamedVector& siginf, const NamedVector& sigsup, const NamedVector& mdev, const NamedVector& tdev,
    const NamedVector& hdev);
