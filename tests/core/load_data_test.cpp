#include "common/c_format.h"
#include "data_file_cases.h"
#include "import/load_data.h"
#include "support/recording_sink.h"
#include "support/temp_data_file.h"
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kFileDate = "12/03/2026 10:15:00";

using Calls = std::vector<std::string>;

// Load Data's caller as a test plays it: each step is noted, chooseRows keeps
// what it was shown and answers with the dialog's initial choice for `column`,
// or cancels.
class RecordingSteps : public LoadDataSteps {
public:
    int column = 1;
    bool cancel = false;

    Calls calls;
    std::optional<DataFileScan> scanShown;
    std::string fileDateShown;
    char separatorShown = 0;
    RecordingSink sink;

    void scanStarts() override { calls.push_back("scan"); }
    void readStarts() override { calls.push_back("read"); }
    std::optional<LoadChoice> chooseRows(
        const DataFileScan& scan, const std::string& fileDate, char decimalSeparator) override
    {
        calls.push_back("choose");
        scanShown = scan;
        fileDateShown = fileDate;
        separatorShown = decimalSeparator;
        if (cancel)
            return std::nullopt;
        LoadChoice choice = initialLoadChoice(scan);
        choice.column = column;
        return choice;
    }
    ProgressSink& progress() override { return sink; }
};

// A workspace holding an earlier analysis, so that what a load changes shows.
AnalysisWorkspace earlierAnalysis()
{
    AnalysisWorkspace ws;
    ws.raw_data.assign({ 7.0, 8.0 });
    ws.column_no = 3;
    ws.loaded_length = 2;
    ws.preprocessed = ws.bars_computed = ws.processed = ws.fitted = true;
    return ws;
}

Values asVector(const NamedVector& v)
{
    return { v.values().begin(), v.values().end() };
}

std::vector<bool> flags(const AnalysisWorkspace& ws)
{
    return { ws.preprocessed, ws.bars_computed, ws.processed, ws.fitted };
}

// The workspace is the one earlierAnalysis() made still.
void expectEarlierAnalysis(const AnalysisWorkspace& ws)
{
    EXPECT_TRUE(ws.file_name.empty());
    EXPECT_TRUE(ws.file_date.empty());
    EXPECT_EQ(asVector(ws.raw_data), (Values { 7.0, 8.0 }));
    EXPECT_EQ(ws.column_no, 3);
    EXPECT_EQ(ws.loaded_length, 2);
    EXPECT_EQ(flags(ws), std::vector<bool>(4, true));
}

void expectNothingToShow(const LoadDataOutcome& outcome)
{
    EXPECT_FALSE(outcome.completed);
    EXPECT_FALSE(outcome.logRestarts);
    EXPECT_TRUE(outcome.statuses.empty());
    EXPECT_FALSE(outcome.commandStage);
}

} // namespace

TEST(LoadData, LoadsEveryReaderFixtureAsItsScanAndReadFindIt)
{
    for (const FileCase& c : dataFileCases()) {
        SCOPED_TRACE(c.file);
        const std::string path = fixture(c.file).string();
        AnalysisWorkspace ws = earlierAnalysis();
        RecordingSteps steps;
        steps.column = c.column;
        const LoadDataOutcome outcome = runLoadData({ path, kFileDate, c.separatorIn }, steps, ws);

        if (c.scanError) {
            EXPECT_EQ(steps.calls, Calls { "scan" });
        } else {
            EXPECT_EQ(steps.calls, (Calls { "scan", "choose", "read" }));
            ASSERT_TRUE(steps.scanShown);
            EXPECT_EQ(steps.scanShown->headerLines, c.headerLines);
            EXPECT_EQ(steps.scanShown->previewRows, c.preview);
            EXPECT_EQ(steps.scanShown->estimatedRows, c.estimatedRows);
            EXPECT_EQ(steps.fileDateShown, kFileDate);
            EXPECT_EQ(steps.separatorShown, c.separatorOut);
        }

        const char* error = c.scanError ? c.scanError : c.readError;
        if (error || c.values.empty()) {
            if (error) {
                EXPECT_EQ(outcome.warning, (UserMessage { "Kestra ERROR", error }));
                EXPECT_TRUE(outcome.log.empty());
            } else {
                EXPECT_FALSE(outcome.warning);
                // The specified line, then why nothing was read.
                ASSERT_EQ(outcome.log.size(), 2u);
                EXPECT_EQ(outcome.log.front(), "Data is empty, please try to reload");
            }
            // A load without values changes nothing: a report would otherwise
            // name this file with the earlier file's results.
            expectNothingToShow(outcome);
            expectEarlierAnalysis(ws);
            EXPECT_EQ(outcome.decimalSeparator, c.separatorIn);
        } else {
            EXPECT_EQ(outcome.decimalSeparator, c.separatorOut);
            EXPECT_EQ(ws.file_name, path);
            EXPECT_EQ(ws.file_date, kFileDate);
            EXPECT_TRUE(outcome.completed);
            EXPECT_FALSE(outcome.warning);
            EXPECT_TRUE(outcome.logRestarts);
            EXPECT_EQ(outcome.statuses, (std::vector<StatusText> { { 0, "File Load is OK !" } }));
            EXPECT_EQ(outcome.commandStage, 1);
            const auto n = static_cast<long>(c.values.size());
            const double mean = std::accumulate(c.values.begin(), c.values.end(), 0.0) / static_cast<double>(n);
            // A fourth line, for rows without a number, has its own test.
            const std::vector<std::string> firstLines(
                outcome.log.begin(), outcome.log.begin() + std::min<std::size_t>(outcome.log.size(), 3));
            EXPECT_EQ(outcome.log.size(), ws.n_skipped_rows > 0 ? 4u : 3u);
            EXPECT_EQ(firstLines,
                (std::vector<std::string> { std::string(52, '-'),
                    "File [" + path + "]\r\ncontains " + std::to_string(c.column) + " column(s) of length "
                        + std::to_string(n),
                    "The mean value of Data = " + significantFixedText(mean) + " " }));
            EXPECT_EQ(asVector(ws.raw_data), c.values);
            EXPECT_EQ(ws.column_no, c.column);
            EXPECT_EQ(ws.loaded_length, n);
            EXPECT_EQ(flags(ws), std::vector<bool>(4, false));
            ASSERT_FALSE(steps.sink.positions.empty());
            EXPECT_EQ(steps.sink.positions.back(), 100);
        }
    }
}

TEST(LoadData, RowsWithoutANumberAreCountedInTheLog)
{
    struct Case {
        int column;
        long skipped;
        std::vector<std::string> extraLog;
    };
    // "x 7" is row 7; read with column 2 it is skipped. "ten_lines.dat" has none.
    const std::pair<const char*, Case> cases[] = {
        { "text_line_inside_data.dat",
            { 2, 1,
                { "1 row(s) of the chosen range held no number and were skipped; the first is row 7, line 7 of the "
                  "file" } } },
        { "ten_lines.dat", { 1, 0, {} } },
    };
    for (const auto& [file, c] : cases) {
        SCOPED_TRACE(file);
        AnalysisWorkspace ws;
        RecordingSteps steps;
        steps.column = c.column;
        const LoadDataOutcome outcome = runLoadData({ fixture(file).string(), kFileDate, '.' }, steps, ws);
        ASSERT_TRUE(outcome.completed);
        EXPECT_EQ(ws.n_skipped_rows, c.skipped);
        EXPECT_EQ(std::vector<std::string>(outcome.log.begin() + 3, outcome.log.end()), c.extraLog);
    }
}

TEST(LoadData, CancelledChoiceChangesNothing)
{
    const std::string path = fixture("comma_decimal.dat").string();
    AnalysisWorkspace ws = earlierAnalysis();
    RecordingSteps steps;
    steps.cancel = true;
    const LoadDataOutcome outcome = runLoadData({ path, kFileDate, '.' }, steps, ws);

    EXPECT_EQ(steps.calls, (Calls { "scan", "choose" }));
    EXPECT_EQ(steps.separatorShown, ',');
    EXPECT_EQ(outcome.decimalSeparator, '.');
    EXPECT_FALSE(outcome.warning);
    EXPECT_TRUE(outcome.log.empty());
    expectNothingToShow(outcome);
    EXPECT_TRUE(outcome.cancelled);
    expectEarlierAnalysis(ws);
}

TEST(LoadData, FileThatCannotBeOpenedIsShownToTheChoiceAndGivesEmptyData)
{
    for (const std::string& path : { fixture("no_such_file.dat").string(), std::string(KESTRA_TEST_DATA) }) {
        SCOPED_TRACE(path);
        AnalysisWorkspace ws;
        RecordingSteps steps;
        const LoadDataOutcome outcome = runLoadData({ path, "", ',' }, steps, ws);

        EXPECT_EQ(steps.calls, (Calls { "scan", "choose", "read" }));
        ASSERT_TRUE(steps.scanShown);
        EXPECT_FALSE(steps.scanShown->opened);
        EXPECT_EQ(outcome.decimalSeparator, ',');
        EXPECT_FALSE(outcome.warning);
        EXPECT_EQ(outcome.log, (std::vector<std::string> { "Data is empty, please try to reload" }));
        expectNothingToShow(outcome);
        EXPECT_TRUE(ws.raw_data.empty());
    }
}

// A caller that chooses after a scan failed on a line gets that scan, and its
// choice, made on another scan of the file (other header lines, a decimal
// comma), is read with that scan's separators; a failure that names no line
// still stops the load with its message.
TEST(LoadData, ChoiceAfterAFailedScanIsReadWithTheSeparatorsOfItsOwnScan)
{
    class RescanningSteps : public RecordingSteps {
    public:
        std::string path;
        bool choosesAfterFailedScan() const override { return true; }
        std::optional<LoadChoice> chooseRows(
            const DataFileScan& scan, const std::string& fileDate, char decimalSeparator) override
        {
            RecordingSteps::chooseRows(scan, fileDate, decimalSeparator);
            return initialLoadChoice(ScanDataFile(path, '.', noProgress(), 1));
        }
    };
    const TempDataFile file("choice_after_failed_scan.dat", "12 MHz run, 2024-05-01\n1,5\n2,5\n3,5\n");
    AnalysisWorkspace ws;
    RescanningSteps steps;
    steps.path = file.path().string();
    const LoadDataOutcome outcome = runLoadData({ steps.path, kFileDate, '.' }, steps, ws);
    ASSERT_TRUE(steps.scanShown);
    EXPECT_EQ(steps.scanShown->failedLine, 1);
    EXPECT_TRUE(outcome.completed);
    EXPECT_FALSE(outcome.warning);
    EXPECT_EQ(asVector(ws.raw_data), (Values { 1.5, 2.5, 3.5 }));
    EXPECT_EQ(outcome.decimalSeparator, ',');

    RescanningSteps noLine;
    noLine.path = fixture("no_numeric_line.dat").string();
    const LoadDataOutcome stopped = runLoadData({ noLine.path, kFileDate, '.' }, noLine, ws);
    EXPECT_EQ(noLine.calls, Calls { "scan" });
    EXPECT_EQ(stopped.warning,
        (UserMessage { "Kestra ERROR", "Incorrecty float format\nNo line of the file begins with a number" }));
}
