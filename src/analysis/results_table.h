#pragma once

#include "workspace/workspace.h"

#include <string>
#include <vector>

// The header line of the results table that Process writes to the log.
extern const char* const kResultsTableHeader;

// The rows of the results table for averaging times 1 … n_tau of the
// workspace: tau, adev, siginf, sigsup, mdev, tdev and hdev, each "%12.8g",
// separated by tabs.
std::vector<std::string> resultsTableRows(const AnalysisWorkspace& ws);

// The second table of a run with optional statistics: Tau and the term counts
// M1, M2 and M3, then the optional columns (optionalResultsColumns), each
// "%12.8g" or a whole number, separated by tabs like the first.
std::string termCountsTableHeader(const AnalysisWorkspace& ws);
std::vector<std::string> termCountsTableRows(const AnalysisWorkspace& ws);
