#include "cli/batch_analysis.h"

#include "analysis/basic_statistics.h"
#include "analysis/noise_selection.h"
#include "import/data_file_scan.h"
#include "import/data_file_texts.h"
#include "import/load_choice.h"
#include "import/load_log.h"
#include "import/read_data_column.h"

#include <filesystem>
#include <utility>

namespace {

// The decimal separator a load starts from; the scan switches it to "," when
// the file needs it.
constexpr char kStartSeparator = '.';

void fail(BatchResult& result, std::string text)
{
    result.messages.push_back(std::move(text));
    result.exitStatus = 1;
}

void appendLog(BatchResult& result, std::vector<std::string> lines)
{
    for (std::string& line : lines)
        result.log.push_back(std::move(line));
}

// Load Data: scan, the dialog's choice, read; false when the load stopped.
bool loadData(const BatchRequest& request, BatchResult& result)
{
    AnalysisWorkspace& ws = result.ws;
    ws.file_name = request.dataFile;
    const std::filesystem::path path(request.dataFile);

    const DataFileScan scan = ScanDataFile(path, kStartSeparator);
    if (scan.failed()) {
        fail(result, scan.error);
        return false;
    }
    if (!scan.opened) {
        // The dialog shows that the file cannot be opened; the read then finds nothing.
        fail(result, kCannotOpenFile);
        fail(result, kDataIsEmpty);
        return false;
    }

    LoadChoice choice = initialLoadChoice(scan);
    choice.column = request.column;
    choice.fromRow = request.fromRow.value_or(choice.fromRow);
    choice.toRow = request.toRow.value_or(choice.toRow);
    DataColumnRead read = ReadDataColumn(path, choice, scan.decimalSeparator);
    if (read.failed()) {
        fail(result, read.error);
        return false;
    }
    if (read.values.empty()) {
        fail(result, kDataIsEmpty);
        return false;
    }
    const double readMean = mean(read.values);
    ws.column_no = choice.column;
    ws.loaded_length = static_cast<long>(read.values.size());
    ws.raw_data.assign(std::move(read.values));
    appendLog(result, loadLogLines(ws.file_name, ws.column_no, ws.loaded_length, readMean));
    return true;
}

// Logs what a command wrote and its message; false when the command stopped,
// which ends the run with status 1.
bool recordOutcome(CommandOutcome&& outcome, BatchResult& result)
{
    appendLog(result, std::move(outcome.log));
    if (outcome.warning)
        result.messages.push_back(outcome.warning->text);
    if (!outcome.completed)
        result.exitStatus = 1;
    return outcome.completed;
}

bool preProcess(const BatchRequest& request, BatchResult& result)
{
    if (!recordOutcome(runPreProcess(request.preprocess, result.ws), result))
        return false;
    if (request.noiseIndex)
        chooseNoiseType(result.ws, *request.noiseIndex);
    return true;
}

} // namespace

BatchResult runBatchAnalysis(const BatchRequest& request)
{
    BatchResult result;
    if (loadData(request, result) && preProcess(request, result)
        && recordOutcome(runProcess(request.process, result.ws), result) && request.fit)
        recordOutcome(fitSigmaTau(*request.fit, result.ws), result);
    return result;
}
