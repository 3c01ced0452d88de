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
