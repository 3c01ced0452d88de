#pragma once

#include "analysis/workspace.h"
#include "common/command_outcome.h"
#include "common/progress_sink.h"
#include "import/data_file_scan.h"
#include "import/load_choice.h"

#include <optional>
#include <string>

// What the window shows while Load Data runs (status panel 0 and the progress
// caption), and in status panel 0 after a load that succeeded.
inline constexpr const char* kLoadingDataFileStatus = "Loading a Data file";
inline constexpr const char* kScanningFileCaption = " Scanning File ";
inline constexpr const char* kReadingFileCaption = " Reading File ";
inline constexpr const char* kFileLoadOkStatus = "File Load is OK !";

// The file Load Data reads, and what it starts from.
struct LoadDataRequest {
    std::string path; // the data file
    std::string fileDate; // the file's date as the report prints it (the caller computes it; may be empty)
    char decimalSeparator; // the separator the scan starts from
};

// The parts of Load Data that belong to its caller: what the user sees while it
// runs, and the choice of the column and the rows.
class LoadDataSteps {
public:
    virtual ~LoadDataSteps() = default;

    // Before the scan.
    virtual void scanStarts() { }
    // Before the read.
    virtual void readStarts() { }
    // The column and rows to read from what the scan found (the scan of a file
    // that could not be opened included); nothing when the user cancels.
    virtual std::optional<LoadChoice> chooseRows(
        const DataFileScan& scan, const std::string& fileDate, char decimalSeparator)
        = 0;
    // Where the scan and the read report their progress.
    virtual ProgressSink& progress() { return noProgress(); }
};

// What Load Data leaves for its caller. Completed when the values are loaded:
// the flags are reset, the stage becomes 1, status panel 0 says so, and the log
// restarts with the load's lines. The warning is the error box (title "Kestra
// ERROR") of a scan or a read that failed. A read that gave no value stops the
// load with kDataIsEmpty as its one log line and no warning.
struct LoadDataOutcome : CommandOutcome {
    // The program's decimal separator after the scan: a switch to the other
    // one stays, whatever follows.
    char decimalSeparator = '.';
    // On success the log is cleared before the load's lines.
    bool logRestarts = false;
};

// Load Data of request.path into the workspace: file_name and file_date are set
// and raw_data cleared before anything else; the file is scanned from
// request.decimalSeparator; `steps` chooses the column and rows; the read
// stores raw_data, column_no and loaded_length (also when it gave no value).
// Only a load that gave values resets preprocessed, bars_computed, processed
// and fitted.
LoadDataOutcome runLoadData(const LoadDataRequest& request, LoadDataSteps& steps, AnalysisWorkspace& ws);
