#include "cli/batch_analysis.h"

#include "analysis/noise_selection.h"
#include "import/data_file_texts.h"
#include "import/load_choice.h"
#include "import/load_data.h"

#include <filesystem>
#include <utility>

namespace {

// The decimal separator a load starts from; the scan switches it to "," when
// the file needs it.
constexpr char kStartSeparator = '.';

// The Load Data File dialog as the command line answers it: --column, --from
// and --to over the dialog's initial choice. A file the scan could not open is
// named on standard error, where the dialog would show it.
class CommandLineRows : public LoadDataSteps {
public:
    CommandLineRows(const BatchRequest& request, BatchResult& result)
        : request_(request)
        , result_(result)
    {
    }

    std::optional<LoadChoice> chooseRows(const DataFileScan& scan, const std::string&, char) override
    {
        if (!scan.opened)
            result_.messages.emplace_back(kCannotOpenFile);
        LoadChoice choice = initialLoadChoice(scan);
        choice.column = request_.column;
        choice.from_row = request_.fromRow.value_or(choice.from_row);
        choice.to_row = request_.toRow.value_or(choice.to_row);
        return choice;
    }

private:
    const BatchRequest& request_;
    BatchResult& result_;
};

// Logs what a command wrote and its message; false when the command stopped,
// which ends the run with status 1. A command that stops without a message
// box (a load that gave no value) has its log lines as its message: the run
// ends there, and they must reach standard error in every output form.
bool recordOutcome(CommandOutcome&& outcome, BatchResult& result)
{
    if (!outcome.completed && !outcome.warning) {
        for (std::string& line : outcome.log)
            result.messages.push_back(std::move(line));
    } else {
        for (std::string& line : outcome.log)
            result.log.push_back(std::move(line));
    }
    if (outcome.warning)
        result.messages.push_back(outcome.warning->text);
    if (!outcome.completed)
        result.exitStatus = 1;
    return outcome.completed;
}

bool loadData(const BatchRequest& request, BatchResult& result)
{
    CommandLineRows rows(request, result);
    return recordOutcome(runLoadData({ request.dataFile, std::string(), kStartSeparator }, rows, result.ws), result);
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
