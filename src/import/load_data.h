#pragma once

#include "common/command_outcome.h"
#include "common/progress_sink.h"
#include "import/data_file_scan.h"
#include "import/load_choice.h"
#include "import/reader_limits.h"

#include <optional>
#include <string>

struct AnalysisWorkspace;

// What the window shows while a file loads, character for character.
inline constexpr const char* kLoadingDataFileStatus = "Loading a Data file";
inline constexpr const char* kScanningFileCaption = " Scanning File ";
inline constexpr const char* kReadingFileCaption = " Reading File ";
inline constexpr const char* kFileLoadOkStatus = "File Load is OK !";
inline constexpr const char* kLoadDataCancelledText = "Load Data cancelled: the data are as before.";

struct LoadDataRequest {
    std::string path; // the data file
    std::string fileDate; // the file's date as the report prints it (the caller's; may be empty)
    char decimalSeparator = '.'; // the separator the scan starts from
    // The header lines of the scan: found by it (kAutomaticHeaderLines), or
    // the first N lines of the file.
    std::int64_t headerLineCount = kAutomaticHeaderLines;
    ReaderLimits limits = ReaderLimits(); // what the reader takes before it refuses the file
};

// The parts of Load Data that belong to its caller: what the user sees while
// it runs, and the choice of the column and the rows.
class LoadDataSteps {
public:
    virtual ~LoadDataSteps() = default;
    virtual void scanStarts() { }
    // The bytes this load's scan and read take; valid until the load ends. A
    // rescan with other header lines (see chooseRows) must take them from
    // here: a stream is read only once.
    virtual void sourceOpened(const DataFileSource& /*source*/) { }
    // A stream (a FIFO, a pipe) has given nothing for a while: `text` says
    // what the load waits for; the progress' cancel request ends the wait.
    virtual void waitingForData(const std::string& /*text*/) { }
    virtual void readStarts() { }
    // After a read that met no error, before the values are looked at.
    virtual void readEnds() { }
    // The column and rows to read, from what the scan found (also when it
    // could not open the file, and, when choosesAfterFailedScan, when it
    // failed on a line, scan.error then being the text the user must see
    // first); nothing when the user cancels.
    virtual std::optional<LoadChoice> chooseRows(
        const DataFileScan& scan, const std::string& fileDate, char decimalSeparator)
        = 0;
    // Whether a scan that failed on a line (DataFileScan::failedLine) still
    // goes to chooseRows, where other header lines can get round it.
    virtual bool choosesAfterFailedScan() const { return false; }
    virtual ProgressSink& progress() { return noProgress(); }
};

struct LoadDataOutcome : CommandOutcome {
    // The separator of the data in memory: the one the scan found when the
    // load completed, the request's otherwise.
    char decimalSeparator = '.';
    // On success the log starts afresh with the load's lines.
    bool logRestarts = false;
};

// Load Data: the file request.path is scanned from request.decimalSeparator,
// the steps choose the rows, the chosen column is read, and the values become
// ws.raw_data, with file_name, file_date, column_no and loaded_length; the
// progress flags are reset, the stage becomes 1, the separator the scan found
// comes into force and the log restarts with the file, its length and the mean.
// A choice with a decimal separator of its own (made on another scan) is read
// with it. A load that gives no values changes nothing, neither the workspace
// nor the separator: it stops with an error box ("Kestra ERROR") when the scan
// or the read fails (unless the steps choose after a failed scan, which shows
// its error itself), with kDataIsEmpty in the log when no value was read,
// followed by the reason (see emptyLoadLogLine) unless the file could not be
// opened; silently
// when the user cancels the choice of rows, with kLoadDataCancelledText in the
// log when a cancel request of the progress stops the scan or the read.
LoadDataOutcome runLoadData(const LoadDataRequest& request, LoadDataSteps& steps, AnalysisWorkspace& ws);
