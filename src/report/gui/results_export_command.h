#pragma once

class CommandHost;
struct AnalysisWorkspace;
struct FileFolders;

// The file types Export Results writes, as a file dialog's filter.
inline constexpr const char* kResultsExportFilter = "Comma-separated values (*.csv);;Tab-separated values (*.tsv)";

// Export Results: the results table of the last Process (the columns of the
// Results page, in full precision, "." as decimal point, a missing value an
// empty cell) after the '#' lines that say how it was made (resultsFileText),
// written to a file the user names, as CSV or, for a ".tsv" file, with tabs. A name without either
// type takes the one of the filter chosen. Refused with the Save Results
// warning before a Process; a file that cannot be written stops the command
// with the system's reason.
void exportResults(CommandHost& host, const AnalysisWorkspace& ws, const FileFolders& folders);
