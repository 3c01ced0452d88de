#include "analysis/preprocess.h"
#include "analysis/process.h"
#include "common/progress_throttle.h"
#include "import/load_data.h"
#include "support/cancel_chances.h"
#include "support/random_series.h"
#include "support/workspace_image.h"
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A workspace after a whole analysis of a series several blocks long, so that
// every pass over it has chances to let messages run between its blocks.
AnalysisWorkspace analysed(std::size_t length)
{
    AnalysisWorkspace ws;
    ws.file_name = "earlier.dat";
    ws.raw_data.assign(randomWalk(length, 7));
    ws.loaded_length = static_cast<long>(length);
    ws.column_no = 1;
    EXPECT_TRUE(runPreProcess({ .c = 2.0, .a = 1.0, .removeOutliers = true }, ws).completed);
    EXPECT_TRUE(runProcess({ .tau0 = 1.0, .confidence = 0.68 }, ws).completed);
    return ws;
}

using Command = std::function<CommandOutcome(AnalysisWorkspace&, ProgressSink&)>;

// Runs `command` once to count its chances to stop, then once cancelled at
// each of them (or, with `sampled`, at those sampledCancelChances picks):
// every run is cancelled, logs `text` and leaves the workspace as it was.
void expectCancelsLeaveTheWorkspace(
    const AnalysisWorkspace& before, const Command& command, const char* text, bool sampled)
{
    CancellingSink counting;
    AnalysisWorkspace finished = before;
    EXPECT_TRUE(command(finished, counting).completed);
    // Several chances in each pass: the series spans many blocks.
    ASSERT_GT(counting.messageRuns, 8);
    std::vector<int> chances;
    if (sampled) {
        chances = sampledCancelChances(counting.positions);
        EXPECT_EQ(chances.front(), 1);
        EXPECT_EQ(chances.back(), counting.messageRuns);
    } else {
        for (int at = 1; at <= counting.messageRuns; ++at)
            chances.push_back(at);
    }
    for (const int at : chances) {
        SCOPED_TRACE(at);
        AnalysisWorkspace ws = before;
        CancellingSink sink(at);
        const CommandOutcome outcome = command(ws, sink);
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_FALSE(outcome.completed);
        EXPECT_FALSE(outcome.commandStage);
        EXPECT_TRUE(outcome.statuses.empty());
        EXPECT_EQ(outcome.log, std::vector<std::string> { text });
        EXPECT_EQ(sink.messageRuns, at); // stopped at once
        EXPECT_TRUE(image(ws) == image(before));
    }
}

constexpr std::size_t kBlocks = 5; // blocks of a pass over the series

} // namespace

TEST(Cancellation, PreProcessStopsInEveryPassWithTheWorkspaceAsItWas)
{
    const AnalysisWorkspace before = analysed(kBlocks * SeriesPass::kBlock);
    for (bool outliers : { false, true }) {
        SCOPED_TRACE(outliers);
        expectCancelsLeaveTheWorkspace(
            before,
            [outliers](AnalysisWorkspace& ws, ProgressSink& sink) -> CommandOutcome {
                return runPreProcess({ .removeOutliers = outliers }, ws, sink);
            },
            "PreProcess cancelled: the data are as before.", false);
    }
}

TEST(Cancellation, ProcessStopsInEveryPassWithTheWorkspaceAsItWas)
{
    const AnalysisWorkspace before = analysed(kBlocks * SeriesPass::kBlock);
    for (bool phase : { false, true }) {
        SCOPED_TRACE(phase);
        expectCancelsLeaveTheWorkspace(
            before,
            [phase](AnalysisWorkspace& ws, ProgressSink& sink) -> CommandOutcome {
                return runProcess({ .tau0 = 2.0, .confidence = 0.9, .phaseToFrequency = phase }, ws, sink);
            },
            "Process cancelled: the results are as before.", true);
    }
    // The identification of the noise and TOTDEV run after the engine, still
    // before anything is written.
    expectCancelsLeaveTheWorkspace(
        before,
        [](AnalysisWorkspace& ws, ProgressSink& sink) -> CommandOutcome {
            return runProcess({ .tau0 = 2.0,
                                  .confidence = 0.9,
                                  .confidenceMethod = ConfidenceMethod::Greenhall,
                                  .identifyNoisePerTau = true,
                                  .totalDeviation = true },
                ws, sink);
        },
        "Process cancelled: the results are as before.", true);
}

// The chances a cancel is tried at: the ends of the run, of each stretch that
// stands on the bar, and of each tenth of the bar. However many chances and
// passes a run has, that is at most two per position of the bar (0 … 100) and
// two per tenth.
TEST(Cancellation, SampledChancesAreTheEndsOfEachPartOfTheBar)
{
    struct Case {
        const char* name;
        std::vector<int> positions;
        std::vector<int> chances;
    };
    const std::vector<int> standing(1000, 40);
    // A bar that moves one percent every ten chances: each percent stands.
    std::vector<int> slow, slowChances;
    for (int k = 0; k < 1000; ++k)
        slow.push_back(k / 10);
    for (int percent = 0; percent < 100; ++percent) {
        slowChances.push_back(10 * percent + 1);
        slowChances.push_back(10 * percent + 10);
    }
    // Ten thousand chances over the whole bar: still two per position.
    std::vector<int> wholeBar;
    for (int k = 0; k < 10000; ++k)
        wholeBar.push_back(k / 99);
    const Case cases[] = {
        { "passes standing and rising", { 0, 0, 0, 0, 5, 12, 15, 15, 15, 20, 95, 99 },
            { 1, 4, 5, 6, 7, 9, 10, 11, 12 } },
        { "one chance", { 100 }, { 1 } },
        { "a thousand chances at one place", standing, { 1, 1000 } },
        { "a thousand chances, one percent every ten", slow, slowChances },
        { "none", {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sampledCancelChances(c.positions), c.chances);
    }
    EXPECT_LE(sampledCancelChances(wholeBar).size(), 2u * 101 + 2 * 11);
}

TEST(Cancellation, LoadDataStopsInTheScanAndTheReadWithTheWorkspaceAsItWas)
{
    // One file per process: the same tests run twice at once, under two locales.
    const std::filesystem::path path
        = std::filesystem::temp_directory_path() / ("kestra_cancelled_load_" + std::to_string(getpid()) + ".dat");
    {
        std::ofstream file(path, std::ios::binary);
        file << "Fractional frequency\n";
        for (int k = 0; k < 200000; ++k)
            file << (k % 7) * 1.25e-11 << '\n';
    }
    class WholeFile : public LoadDataSteps {
    public:
        explicit WholeFile(ProgressSink& sink)
            : sink_(sink)
        {
        }
        std::optional<LoadChoice> chooseRows(const DataFileScan& scan, const std::string&, char) override
        {
            return initialLoadChoice(scan);
        }
        ProgressSink& progress() override { return sink_; }

    private:
        ProgressSink& sink_;
    };
    expectCancelsLeaveTheWorkspace(
        analysed(1000),
        [&path](AnalysisWorkspace& ws, ProgressSink& sink) -> CommandOutcome {
            WholeFile steps(sink);
            return runLoadData({ path.string(), "01/01/2026", '.' }, steps, ws);
        },
        "Load Data cancelled: the data are as before.", false);
    std::filesystem::remove(path);
}
