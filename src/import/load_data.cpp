#include "import/load_data.h"

#include "analysis/basic_statistics.h"
#include "analysis/workspace.h"
#include "import/data_file_texts.h"
#include "import/load_log.h"
#include "import/read_data_column.h"

#include <filesystem>

LoadDataOutcome runLoadData(const LoadDataRequest& request, LoadDataSteps& steps, AnalysisWorkspace& ws)
{
    LoadDataOutcome outcome;
    outcome.decimalSeparator = request.decimalSeparator;
    ws.file_name = request.path;
    ws.file_date = request.fileDate;
    ws.raw_data.clear();
    const std::filesystem::path path(request.path);

    steps.scanStarts();
    const DataFileScan scan = ScanDataFile(path, request.decimalSeparator, steps.progress());
    outcome.decimalSeparator = scan.decimalSeparator;
    if (scan.failed()) {
        outcome.warning = UserMessage { kErrorTitle, scan.error };
        return outcome;
    }
    const std::optional<LoadChoice> choice = steps.chooseRows(scan, ws.file_date, scan.decimalSeparator);
    if (!choice)
        return outcome;

    steps.readStarts();
    DataColumnRead read = ReadDataColumn(path, *choice, scan.decimalSeparator, steps.progress());
    if (read.failed()) {
        outcome.warning = UserMessage { kErrorTitle, read.error };
        return outcome;
    }
    steps.readEnds();
    const double readMean = read.values.empty() ? 0.0 : mean(read.values);
    ws.column_no = choice->column;
    ws.loaded_length = static_cast<long>(read.values.size());
    ws.n_skipped_rows = static_cast<long>(read.skippedRows);
    ws.raw_data.assign(std::move(read.values));
    if (ws.raw_data.empty() || ws.column_no < 1 || ws.loaded_length < 1) {
        outcome.log.push_back(kDataIsEmpty);
        return outcome;
    }

    ws.preprocessed = ws.bars_computed = ws.processed = ws.fitted = false;
    outcome.completed = true;
    outcome.commandStage = 1;
    outcome.statuses.push_back({ 0, kFileLoadOkStatus });
    outcome.logRestarts = true;
    outcome.log = loadLogLines(ws.file_name, ws.column_no, ws.loaded_length, readMean);
    if (read.skippedRows > 0)
        outcome.log.push_back(skippedRowsLogLine(read.skippedRows, read.firstSkippedRow, choice->headerLineCount));
    return outcome;
}
