// The texts that describe kestra-cli's statistics (its usage lines, the man
// page, the README, the batch page of the user guide) against the registry:
// every optional statistic's flag and the columns it adds are named wherever
// the options and columns are listed, and a run with the flag gives them.

#include "cli_runner.h"

#include "analysis/statistic_registry.h"
#include "support/random_series.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = fs::path(KESTRA_TEST_DATA) / ".." / "..";

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The man page's text as it reads, its "\-" escapes undone.
std::string manPage()
{
    std::string text = fileText(kSourceDir / "docs" / "kestra-cli.1");
    for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at))
        text.erase(at, 1);
    return text;
}

// The part of `text` from `start` to the next `end` (the rest when none).
std::string section(const std::string& text, const std::string& start, const std::string& end)
{
    const std::size_t from = text.find(start);
    if (from == std::string::npos)
        return {};
    const std::size_t to = text.find(end, from + start.size());
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Every column an optional statistic adds to the results table.
std::vector<std::string> addedColumns(const StatisticDescriptor& s)
{
    std::vector<std::string> columns { std::string(s.column), std::string(s.termsColumn) };
    if (s.intervals != IntervalMethod::None)
        for (const std::string suffix : { "_Min", "_Max" })
            columns.push_back(std::string(s.column) + suffix);
    if (!s.edfColumn.empty())
        columns.emplace_back(s.edfColumn);
    return columns;
}

// The command-line flag of a statistic, --<key>.
std::string flagOf(const StatisticDescriptor& s)
{
    std::string flag = "--";
    flag.append(s.key);
    return flag;
}

} // namespace

// The usage lines, the man page's option list and the batch page give each
// optional statistic's flag with its text; the --csv paragraphs of the usage,
// the man page and the README name every column it adds.
TEST(CliDocs, EveryOptionalStatisticIsListedWithItsColumns)
{
    const CliRun help = runCli({ "--help" });
    ASSERT_EQ(help.status, 0);
    const std::string man = manPage();
    const std::string manProcess = section(man, ".SS Process", ".SS Fit");
    const std::string manCsv = section(man, ".BI --csv", ".TP");
    const std::string usageCsv = section(help.out, "  --csv OUT", "  --plot");
    const std::string readme = fileText(kSourceDir / "README.md");
    const std::string readmeCsv = section(readme, "`--csv OUT`", "`--plot");
    const std::string batch = fileText(kSourceDir / "help" / "batch.html");
    ASSERT_FALSE(manCsv.empty());
    ASSERT_FALSE(readmeCsv.empty());
    ASSERT_FALSE(optionalStatistics().empty());
    for (const StatisticDescriptor* s : optionalStatistics()) {
        SCOPED_TRACE(std::string(s->key));
        const std::string flag = flagOf(*s);
        const std::string usage(s->usage);
        EXPECT_NE(help.out.find(flag), std::string::npos);
        EXPECT_NE(help.out.find(usage), std::string::npos);
        EXPECT_NE(manProcess.find(".B " + flag + "\n" + usage), std::string::npos);
        EXPECT_NE(batch.find("<code>" + flag + "</code>"), std::string::npos);
        EXPECT_NE(batch.find("<code>n_terms." + std::string(s->key) + "</code>"), std::string::npos);
        for (const std::string& column : addedColumns(*s)) {
            EXPECT_NE(usageCsv.find(column), std::string::npos) << column << " in --help";
            EXPECT_NE(manCsv.find(column), std::string::npos) << column << " in the man page";
            EXPECT_NE(readmeCsv.find(column), std::string::npos) << column << " in the README";
        }
    }
}

// Each optional statistic's flag reaches Process: the results table gains its
// columns in the order the registry gives, and the JSON its values and term
// counts; a name of no optional statistic is not a flag.
TEST(CliDocs, EachStatisticFlagAddsItsColumnsAndFields)
{
    const TempFile data(columnText(whiteNoise(300, 41)));
    for (const StatisticDescriptor* s : optionalStatistics()) {
        SCOPED_TRACE(std::string(s->key));
        const std::string flag = flagOf(*s);
        const CliRun csv = runCli({ data.string(), flag, "--ci", "greenhall", "--csv", "/dev/stdout" });
        ASSERT_EQ(csv.status, 0) << csv.err;
        // Its value, then its bounds and EDF where it has intervals, then its terms.
        std::vector<std::string> columns { std::string(s->column) };
        if (s->intervals != IntervalMethod::None)
            columns.insert(columns.end(),
                { std::string(s->column) + "_Min", std::string(s->column) + "_Max", std::string(s->edfColumn) });
        columns.emplace_back(s->termsColumn);
        std::string expected;
        for (const std::string& column : columns)
            expected.append(",").append(column);
        EXPECT_NE(csv.out.find(expected + "\n"), std::string::npos) << csv.out.substr(0, 2000);
        const CliRun json = runCli({ data.string(), flag, "--json" });
        ASSERT_EQ(json.status, 0) << json.err;
        std::string key = "\"";
        key.append(s->key).append("\": [");
        EXPECT_NE(json.out.find(key), std::string::npos);
        const std::string terms = section(json.out, "\"n_terms\": {", "}");
        EXPECT_NE(terms.find(key), std::string::npos) << terms;
    }
    for (const StatisticDescriptor& s : statisticRegistry()) {
        if (!s.optional()) {
            EXPECT_EQ(runCli({ data.string(), flagOf(s) }).status, 2) << s.key;
        }
    }
}

// --stat takes the keys of the optional statistics: the usage lines, the man
// page and the batch page name each one under --stat, and a key of no
// optional statistic is refused with a message that lists them all.
TEST(CliDocs, StatListsTheKeysOfTheRegistry)
{
    const CliRun help = runCli({ "--help" });
    ASSERT_EQ(help.status, 0);
    const std::string usageStat = section(help.out, "  --stat KEY", "Fit\n");
    const std::string manStat = section(manPage(), ".BI --stat", ".SS Fit");
    const std::string batchStat = section(fileText(kSourceDir / "help" / "batch.html"), "<code>--stat", "</tr>");
    ASSERT_FALSE(usageStat.empty());
    ASSERT_FALSE(manStat.empty());
    ASSERT_FALSE(batchStat.empty());
    const TempFile data(columnText(whiteNoise(40, 7)));
    const CliRun unknown = runCli({ data.string(), "--stat", "nosuch" });
    EXPECT_EQ(unknown.status, 2);
    const std::string message = section(unknown.err, "--stat: 'nosuch' is not a statistic (one of: ", ")");
    ASSERT_FALSE(message.empty()) << unknown.err;
    for (const StatisticDescriptor* s : optionalStatistics()) {
        SCOPED_TRACE(std::string(s->key));
        const std::string key(s->key);
        EXPECT_NE(usageStat.find(key), std::string::npos) << usageStat;
        EXPECT_NE(manStat.find(".B " + key + "\n"), std::string::npos) << manStat;
        EXPECT_NE(batchStat.find("<code>" + key + "</code>"), std::string::npos) << batchStat;
        EXPECT_NE(message.find(key), std::string::npos) << message;
    }
}

// --stat KEY asks for what the statistic's flag asks for, byte for byte in
// every output, and a statistic asked by both or twice is computed once.
TEST(CliDocs, StatComputesWhatTheFlagComputes)
{
    const TempFile data(columnText(whiteNoise(300, 43)));
    // The JSON and the results table, both on standard output (the log holds timings).
    const auto run = [&](const std::vector<std::string>& asked) {
        std::vector<std::string> args { data.string(), "--ci", "greenhall", "--json", "--csv=/dev/stdout" };
        args.insert(args.end(), asked.begin(), asked.end());
        return runCli(args);
    };
    const CliRun plain = run({});
    ASSERT_EQ(plain.status, 0) << plain.err;
    for (const StatisticDescriptor* s : optionalStatistics()) {
        const std::string key(s->key);
        const std::string flag = flagOf(*s);
        SCOPED_TRACE(key);
        const CliRun byFlag = run({ flag });
        ASSERT_EQ(byFlag.status, 0) << byFlag.err;
        ASSERT_NE(plain.out, byFlag.out);
        for (const std::vector<std::string>& asked : std::vector<std::vector<std::string>> { { "--stat", key },
                 { "--stat=" + key + "," + key }, { flag, "--stat", key }, { "--stat", key, flag, flag } }) {
            SCOPED_TRACE(::testing::PrintToString(asked));
            const CliRun byStat = run(asked);
            EXPECT_EQ(byStat.status, 0) << byStat.err;
            EXPECT_EQ(byStat.out, byFlag.out);
        }
    }
}
