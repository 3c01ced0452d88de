#include "import/load_data.h"

#include "common/command_cancelled.h"
#include "common/progress_throttle.h"
#include "import/data_file_texts.h"
#include "import/load_log.h"
#include "import/read_data_column.h"
#include "import/time_tags.h"
#include "workspace/basic_statistics.h"
#include "workspace/gaps.h"
#include "workspace/workspace.h"

#include <algorithm>
#include <cmath>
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
    // A stream is read here, once, for the scan and the read.
    const DataFileSource source(
        path, request.limits, steps.progress(), [&steps](const std::string& text) { steps.waitingForData(text); });
    steps.sourceOpened(source);
    const DataFileScan scan = ScanDataFile(source, request.decimalSeparator, steps.progress(), request.headerLineCount);
    const bool chooseAfterFailure = scan.failedLine > 0 && steps.choosesAfterFailedScan();
    if (scan.failed() && !chooseAfterFailure) {
        outcome.warning = UserMessage { kErrorTitle, scan.error };
        return;
    }
    const std::optional<LoadChoice> choice = steps.chooseRows(scan, request.fileDate, scan.decimalSeparator);
    if (!choice) {
        outcome.cancelled = true;
        return;
    }
    const char decimalSeparator = choice->decimalSeparator != '\0' ? choice->decimalSeparator : scan.decimalSeparator;
    if (choice->timeColumn > 0 && choice->timeColumn == choice->column) {
        outcome.warning = UserMessage { kErrorTitle, kTimeColumnIsDataColumn };
        return;
    }

    steps.readStarts();
    DataColumnRead read = ReadDataColumn(source, *choice, decimalSeparator, steps.progress());
    if (read.failed()) {
        outcome.warning = UserMessage { kErrorTitle, read.error };
        return;
    }
    const bool timeTagged = choice->timeColumn > 0 && choice->column >= 1 && !read.values.empty();
    double proposedTau0 = 0.0;
    if (timeTagged) {
        TimeTagPlacement placed
            = placeAtTimeTags(read.values, read.seconds, read.rows, choice->headerLineCount, request.limits.maxSamples);
        if (placed.failed()) {
            outcome.warning = UserMessage { kErrorTitle, placed.error };
            return;
        }
        read.values = std::move(placed.values);
        proposedTau0 = placed.tau0;
    }
    // The bar stays full while the gaps are counted and the mean is summed.
    ProgressThrottle throttle(steps.progress());
    const auto gaps = static_cast<long>(gapCount(read.values, { throttle, 100, 100 }));
    double readMean = 0.0;
    if (!read.values.empty())
        readMean = mean(read.values, { throttle, 100, 100 });
    steps.readEnds();
    if (read.values.empty() || choice->column < 1) {
        outcome.log.push_back(kDataIsEmpty);
        // A file that was not opened has said so in the choice of rows.
        if (scan.opened)
            outcome.log.push_back(emptyLoadLogLine({ choice->column, choice->timeColumn, choice->fromRow, choice->toRow,
                choice->headerLineCount, read.rowsFound, read.fileEnded, read.widestSkippedRow }));
        return;
    }

    outcome.decimalSeparator = decimalSeparator;
    ws.file_name = request.path;
    ws.file_date = request.fileDate;
    ws.column_no = choice->column;
    ws.loaded_length = static_cast<long>(read.values.size());
    ws.n_skipped_rows = static_cast<long>(read.skippedRows);
    ws.n_gaps = gaps;
    ws.raw_data.assign(std::move(read.values));
    ws.field_separator = choice->fieldSeparator;
    ws.time_column = timeTagged ? choice->timeColumn : 0;
    ws.time_unit = timeTagged ? choice->timeUnit : TimeUnit::Seconds;
    ws.time_start = timeTagged ? static_cast<double>(read.firstTag.day) + read.firstTag.fraction : 0.0;
    ws.tau0_proposed = proposedTau0;
    ws.preprocessed = ws.bars_computed = ws.processed = ws.fitted = false;
    outcome.completed = true;
    outcome.commandStage = 1;
    outcome.statuses.push_back({ 0, kFileLoadOkStatus });
    outcome.logRestarts = true;
    outcome.log = loadLogLines(ws.file_name, ws.column_no, ws.loaded_length, readMean);
    if (read.skippedRows > 0)
        outcome.log.push_back(skippedRowsLogLine(read.skippedRows, read.firstSkippedRow, choice->headerLineCount));
    if (ws.field_separator != kBlankSeparated)
        outcome.log.push_back(fieldSeparatorLogLine(ws.field_separator));
    if (timeTagged)
        outcome.log.push_back(timeTagsLogLine(ws.time_column, ws.time_unit, ws.tau0_proposed));
    if (gaps > 0)
        outcome.log.push_back(gapsLogLine(gaps));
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
