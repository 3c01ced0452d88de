// Load Data as the window and kestra-cli both run it: scan, the caller's choice
// of rows, read, and what the workspace and the outcome hold afterwards.

#include "analysis/workspace.h"
#include "common/message_titles.h"
#include "import/data_file_texts.h"
#include "import/load_data.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kData = KESTRA_TEST_DATA;

// Records what Load Data asked of its caller and answers with the scan's
// initial choice, changed by `column` and `toRow`, or cancels.
struct RecordingSteps : LoadDataSteps {
    std::vector<std::string> calls;
    bool cancel = false;
    int column = 1;
    std::optional<std::int64_t> toRow;
    std::optional<DataFileScan> scanSeen;
    char separatorSeen = 0;
    std::string dateSeen;

    void scanStarts() override { calls.push_back("scan"); }
    void readStarts() override { calls.push_back("read"); }
    void readEnds() override { calls.push_back("read over"); }
    std::optional<LoadChoice> chooseRows(
        const DataFileScan& scan, const std::string& fileDate, char decimalSeparator) override
    {
        calls.push_back("choose");
        scanSeen = scan;
        dateSeen = fileDate;
        separatorSeen = decimalSeparator;
        if (cancel)
            return std::nullopt;
        LoadChoice choice = initialLoadChoice(scan);
        choice.column = column;
        choice.to_row = toRow.value_or(choice.to_row);
        return choice;
    }
};

struct LoadCase {
    const char* file;
    char startSeparator;
    int column;
    std::optional<std::int64_t> toRow;
    std::vector<double> values; // empty: the load stops
    char separatorAfter;
    const char* warning; // the error box's text, or null
    std::vector<std::string> calls;
};

} // namespace

TEST(LoadData, OverTheReaderFixtures)
{
    const std::vector<std::string> all = { "scan", "choose", "read", "read over" };
    const LoadCase cases[] = {
        { "ten_lines.dat", '.', 1, std::nullopt, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, '.', nullptr, all },
        { "comma_decimal.dat", '.', 2, 4, { 2.25, 0.04, 6, 81.25 }, ',', nullptr, all },
        { "crlf_line_ends.dat", ',', 2, std::nullopt, { 2.5, 4.5, 6.5 }, '.', nullptr, all },
        { "two_line_header.dat", '.', 1, std::nullopt, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, '.', nullptr, all },
        // A column beyond the file's: nothing read, the log says so.
        { "ten_lines.dat", '.', 3, std::nullopt, {}, '.', nullptr, all },
        // A scan that finds no number stops before the choice; its separator switch stays.
        { "no_numeric_line.dat", '.', 1, std::nullopt, {}, ',', kIncorrectFloatFormat, { "scan" } },
        { "empty.dat", ',', 1, std::nullopt, {}, '.', kIncorrectFloatFormat, { "scan" } },
        // A file that cannot be opened: the choice sees the scan that says so, nothing is read.
        { "no_such_file.dat", '.', 1, std::nullopt, {}, '.', nullptr, all },
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.file);
        AnalysisWorkspace ws;
        ws.preprocessed = ws.processed = true;
        RecordingSteps steps;
        steps.column = c.column;
        steps.toRow = c.toRow;
        const std::string path = kData + "/" + c.file;
        const LoadDataOutcome outcome = runLoadData({ path, "1/2/2026 10:00:00", c.startSeparator }, steps, ws);

        EXPECT_EQ(steps.calls, c.calls);
        EXPECT_EQ(outcome.decimalSeparator, c.separatorAfter);
        EXPECT_EQ(ws.file_name, path);
        EXPECT_EQ(ws.file_date, "1/2/2026 10:00:00");
        const std::span<const double> read = std::as_const(ws.raw_data).values();
        EXPECT_EQ(std::vector<double>(read.begin(), read.end()), c.values);
        EXPECT_EQ(outcome.completed, !c.values.empty());
        if (c.warning)
            EXPECT_EQ(outcome.warning, (UserMessage { kErrorTitle, c.warning }));
        else
            EXPECT_FALSE(outcome.warning);
        if (steps.scanSeen) {
            EXPECT_EQ(steps.separatorSeen, c.separatorAfter);
            EXPECT_EQ(steps.dateSeen, "1/2/2026 10:00:00");
            EXPECT_EQ(steps.scanSeen->opened, std::string(c.file) != "no_such_file.dat");
        }
        if (outcome.completed) {
            EXPECT_EQ(ws.column_no, c.column);
            EXPECT_EQ(ws.loaded_length, static_cast<long>(c.values.size()));
            EXPECT_FALSE(ws.preprocessed || ws.processed);
            EXPECT_EQ(outcome.commandStage, 1);
            EXPECT_EQ(outcome.statuses, (std::vector<StatusText> { { 0, kFileLoadOkStatus } }));
            EXPECT_TRUE(outcome.logRestarts);
            ASSERT_EQ(outcome.log.size(), 3u);
            EXPECT_NE(outcome.log[1].find(path), std::string::npos);
        } else {
            // The flags and the stage stay as they were.
            EXPECT_TRUE(ws.preprocessed && ws.processed);
            EXPECT_FALSE(outcome.commandStage);
            EXPECT_FALSE(outcome.logRestarts);
            EXPECT_EQ(outcome.log, c.warning ? std::vector<std::string> {} : std::vector<std::string> { kDataIsEmpty });
        }
    }
}

TEST(LoadData, CancelledChoiceReadsNothing)
{
    AnalysisWorkspace ws;
    RecordingSteps steps;
    steps.cancel = true;
    const LoadDataOutcome outcome = runLoadData({ kData + "/ten_lines.dat", "", '.' }, steps, ws);
    EXPECT_EQ(steps.calls, (std::vector<std::string> { "scan", "choose" }));
    EXPECT_FALSE(outcome.completed);
    EXPECT_FALSE(outcome.warning);
    EXPECT_TRUE(outcome.log.empty());
    EXPECT_TRUE(ws.raw_data.empty());
}
