#include "import/load_data.h"

#include "analysis/basic_statistics.h"
#include "analysis/workspace.h"
#include "common/command_cancelled.h"
#include "common/progress_throttle.h"
#include "import/data_file_texts.h"
#include "import/load_log.h"
#include "import/read_data_column.h"

#include <filesystem>

namespace {

// Load Data up to the outcome, which it fills as it goes; a cancel request of
// the progress ends it early with CommandCancelled. Only a load that gives
// values touches the workspace and the separator: a report must never name one
// file with the results of another, and the data in memory keep the separator
// they were read with.
void loadData(const LoadDataRequest& request, LoadDataSteps& steps, AnalysisWorkspace& ws, LoadDataOutcome& outcome)
{
    const std::filesystem::path path(request.path);

    steps.scanStarts();
    const DataFileScan scan = ScanDataFile(path, request.decimalSeparator, steps.progress());
    if (scan.failed()) {
        outcome.warning = UserMessage { kErrorTitle, scan.error };
        return;
    }
    const std::optional<LoadChoice> choice = steps.chooseRows(scan, request.fileDate, scan.decimalSeparator);
    if (!choice) {
        outcome.cancelled = true;
        return;
    }

    steps.readStarts();
    DataColumnRead read = ReadDataColumn(path, *choice, scan.decimalSeparator, steps.progress());
    if (read.failed()) {
        outcome.warning = UserMessage { kErrorTitle, read.error };
        return;
    }
    // The bar stays full while the mean is summed.
    ProgressThrottle throttle(steps.progress());
    const double readMean = read.values.empty() ? 0.0 : mean(read.values, { throttle, 100, 100 });
    steps.readEnds();
    if (read.values.empty() || choice->column < 1) {
        outcome.log.push_back(kDataIsEmpty);
        return;
    }

    outcome.decimalSeparator = scan.decimalSeparator;
    ws.file_name = request.path;
    ws.file_date = request.fileDate;
    ws.column_no = choice->column;
    ws.loaded_length = static_cast<long>(read.values.size());
    ws.n_skipped_rows = static_cast<long>(read.skippedRows);
    ws.raw_data.assign(std::move(read.values));
    ws.preprocessed = ws.bars_computed = ws.processed = ws.fitted = false;
    outcome.completed = true;
    outcome.commandStage = 1;
    outcome.statuses.push_back({ 0, kFileLoadOkStatus });
    outcome.logRestarts = true;
    outcome.log = loadLogLines(ws.file_name, ws.column_no, ws.loaded_length, readMean);
    if (read.skippedRows > 0)
        outcome.log.push_back(skippedRowsLogLine(read.skippedRows, read.firstSkippedRow, choice->headerLineCount));
}

} // namespace

LoadDataOutcome runLoadData(const LoadDataRequest& request, LoadDataSteps& steps, AnalysisWorkspace& ws)
{
    LoadDataOutcome outcome;
    outcome.decimalSeparator = request.decimalSeparator;
    try {
        loadData(request, steps, ws, outcome);
    } catch (const CommandCancelled&) {
        // Nothing but the separator has been written to the outcome yet.
        outcome.cancelled = true;
        outcome.log.push_back(kLoadDataCancelledText);
    }
    return outcome;
}
