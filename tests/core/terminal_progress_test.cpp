#include "common/terminal_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = TerminalProgress::Clock;
using std::chrono::milliseconds;

// What a TerminalProgress writes when the reports come at the given times
// (milliseconds after the first), read back from a temporary file.
std::string written(const std::vector<std::pair<int, int>>& reportsAtMs)
{
    std::FILE* file = std::tmpfile();
    Clock::time_point now {};
    {
        TerminalProgress progress(file, "Process", [&now] { return now; });
        for (const auto& [ms, percent] : reportsAtMs) {
            now = Clock::time_point {} + milliseconds(ms);
            progress.setProgress(percent);
        }
    }
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

} // namespace

TEST(TerminalProgress, ShowsALongRunAndItsEstimateAndWipesTheLineAtTheEnd)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> reports;
        std::string expected;
    };
    const Case cases[] = {
        { "a short run writes nothing", { { 0, 0 }, { 300, 50 }, { 900, 100 } }, "" },
        { "a run of seconds: the line from the first second, rewritten in place",
            { { 0, 0 }, { 500, 10 }, { 1000, 20 }, { 1200, 25 }, { 1600, 30 }, { 5000, 100 } },
            "\rProcess: 20 %, about 4 s left"
            "\rProcess: 30 %, about 4 s left"
            "\r                             \r" },
        { "a run of minutes is announced when its first per cent is reached",
            { { 0, 0 }, { 1000, 0 }, { 3000, 1 }, { 3600, 1 }, { 303000, 100 } },
            "\rProcess: 0 %"
            "\rProcess will take about 5 min 0 s\n"
            "\rProcess: 1 %, about 4 min 57 s left"
            "\rProcess: 1 %, about 4 min 56 s left"
            "\r                                   \r" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.reports), c.expected) << c.what;
}

TEST(TerminalProgress, DurationsReadAsAPersonSaysThem)
{
    const std::pair<double, const char*> cases[]
        = { { 0.2, "0 s" }, { 42.4, "42 s" }, { 59.6, "1 min 0 s" }, { 310, "5 min 10 s" }, { 7500, "2 h 05 min" } };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(roughDuration(seconds), text) << seconds;
}
