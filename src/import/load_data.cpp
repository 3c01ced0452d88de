#include "import/load_data.h"

#include "analysis/basic_statistics.h"
#include "import/data_file_texts.h"
#include "import/load_log.h"
#include "import/read_data_column.h"

#include <filesystem>
#include <utility>

namespace {

UserMessage errorMessage(std::string text)
{
    return { kErrorTitle, std::move(text) };
}

} // namespace

LoadDataOutcome runLoadData(const LoadDataRequest& request, LoadDataSteps& steps, AnalysisWorkspace& ws)
{
    LoadDataOutcome outcome;
    ws.file_name = request.path;
    ws.file_date = request.fileDate;
    ws.raw_data.clear();
    const std::filesystem::path path(request.path);

    steps.scanStarts();
    const DataFileScan scan = ScanDataFile(path, request.decimalSeparator, steps.progress());
    outcome.decimalSeparator = scan.decimalSeparator;
    if (scan.failed()) {
        outcome.warning = errorMessage(scan.error);
        return outcome;
    }
    const std::optional<LoadChoice> choice = steps.chooseRows(scan, request.fileDate, outcome.decimalSeparator);
    if (!choice)
        return outcome;

    steps.readStarts();
    DataColumnRead read = ReadDataColumn(path, *choice, outcome.decimalSeparator, steps.progress());
    if (read.failed()) {
        outcome.warning = errorMessage(std::move(read.error));
        return outcome;
    }
    ws.column_no = choice->column;
    ws.loaded_length = static_cast<long>(read.values.size());
    ws.raw_data.assign(std::move(read.values));
    if (ws.raw_data.empty()) {
        outcome.log.push_back(kDataIsEmpty);
        return outcome;
    }

    ws.preprocessed = ws.bars_computed = ws.processed = ws.fitted = false;
    outcome.commandStage = 1;
    outcome.statuses.push_back({ 0, kFileLoadOkStatus });
    outcome.logRestarts = true;
    outcome.log = loadLogLines(ws.file_name, ws.column_no, ws.loaded_length, mean(ws.raw_data.values()));
    outcome.completed = true;
    return outcome;
}
