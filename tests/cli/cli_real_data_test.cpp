// kestra-cli on data as real clocks write them: gaps, time tags, CSV and gzip
// files, and the JSON of a plain file as it always was.

#include "cli_runner.h"

#include "support/temp_data_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QJsonObject parseJson(const std::string& text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

std::string fixture(const char* name)
{
    return std::string(KESTRA_TEST_DATA) + "/" + name;
}

// White-noise-like frequency values tagged every 2 s, as CSV, with the epochs
// of rows 10, 11 and 40 missing.
std::string taggedCsv()
{
    std::string text = "\"time\",\"y\"\n";
    for (int k = 0; k < 64; ++k)
        if (k != 10 && k != 11 && k != 40)
            text += std::to_string(2 * k) + "," + std::to_string((k * 37 % 11) - 5) + "e-12\n";
    return text;
}

} // namespace

TEST(CliRealData, JsonOfAPlainFileHasItsFieldsAsBefore)
{
    for (const std::vector<std::string>& extra : { std::vector<std::string> {}, { "--tau0", "2" } }) {
        std::vector<std::string> args = { fixture("ten_lines.dat"), "--json" };
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        QStringList keys = parseJson(run.out).keys();
        QStringList expected = { "file_name", "column_no", "loaded_length", "n_skipped_rows", "mu", "data_std",
            "n_outliers", "n_points", "b", "noise_code", "noise_name", "tau0", "n_tau", "tau", "adev", "mdev", "tdev",
            "hdev", "siginf", "sigsup", "degl", "lbar", "hbar", "n_terms" };
        keys.sort();
        expected.sort();
        EXPECT_EQ(keys, expected);
    }
}

TEST(CliRealData, TimeTagsOfACompressedCsvFileGiveGapsAndTau0)
{
    const TempFile plain(taggedCsv(), "tagged.csv");
    const TempFile compressed(gzipped(taggedCsv()), "tagged.csv.gz");
    for (const TempFile* file : { &plain, &compressed }) {
        SCOPED_TRACE(file->string());
        const CliRun run = runCli({ file->string(), "--column", "2", "--time-column", "1", "--json" });
        ASSERT_EQ(run.status, 0) << run.err;
        const QJsonObject json = parseJson(run.out);
        EXPECT_EQ(json["loaded_length"].toInt(), 64);
        EXPECT_EQ(json["n_gaps"].toInt(), 3);
        EXPECT_EQ(json["n_skipped_rows"].toInt(-1), 0);
        EXPECT_EQ(json["time_column"].toInt(), 1);
        EXPECT_EQ(json["time_unit"].toString(), "seconds");
        EXPECT_EQ(json["tau0_proposed"].toDouble(), 2.0);
        EXPECT_EQ(json["tau0"].toDouble(), 2.0);
        EXPECT_EQ(json["field_separator"].toString(), ",");
    }
    // A τ₀ given wins over the tags' proposal.
    const CliRun given = runCli({ plain.string(), "--column=2", "--time-column=1", "--tau0", "0.5", "--json" });
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(parseJson(given.out)["tau0"].toDouble(), 0.5);
    EXPECT_EQ(parseJson(given.out)["tau0_proposed"].toDouble(), 2.0);

    const CliRun log = runCli({ plain.string(), "--column", "2", "--time-column", "1", "--time-unit", "seconds" });
    ASSERT_EQ(log.status, 0) << log.err;
    for (const char* line :
        { "Fields separated by ','\n", "Time tags in column 1 (seconds): the span of the tags proposes Tau(0) = 2 s\n",
            "3 gap(s): missing samples kept in their place\n" })
        EXPECT_NE(log.out.find(line), std::string::npos) << line;
}

TEST(CliRealData, TextRowsAsGapsKeepTheirPlace)
{
    std::string text = "frequency\n";
    for (int k = 1; k <= 30; ++k)
        text += (k == 12 || k == 20 ? "ERROR counter timeout\n" : std::to_string(k) + "e-12\n");
    const TempFile file(text);
    const CliRun run = runCli({ file.string(), "--text-rows-as-gaps", "--json" });
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject json = parseJson(run.out);
    EXPECT_EQ(json["loaded_length"].toInt(), 30);
    EXPECT_EQ(json["n_skipped_rows"].toInt(-1), 0);
    EXPECT_EQ(json["n_gaps"].toInt(), 2);
    EXPECT_FALSE(json.contains("time_column"));
    EXPECT_FALSE(json.contains("field_separator"));
}

TEST(CliRealData, RefusedTimeTagsAndWrongOptions)
{
    const TempFile backwards("0 1\n1 2\n2 3\n3 4\n2 5\n");
    const CliRun refused = runCli({ backwards.string(), "--column", "2", "--time-column", "1" });
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(
        refused.err.find("Time tags: row 5 (line 5 of the file) comes -1 s after the row before it"), std::string::npos)
        << refused.err;
    EXPECT_EQ(runCli({ backwards.string(), "--time-column", "1" }).status, 1); // the column of the data

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> {
             { backwards.string(), "--time-unit", "mjd" },
             { backwards.string(), "--time-column", "1", "--time-unit", "hours" },
             { backwards.string(), "--time-column", "0" },
         }) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2) << args[1];
        EXPECT_NE(run.err.find("usage: kestra-cli"), std::string::npos);
    }
}

TEST(CliRealData, AJumpOfTheTimeTagsLeavesTheEdfOfTheSamplesThere)
{
    // 1000 values tagged every second, then one more at 21000 s: the jump
    // makes 20000 gaps, and the EDF counts the 1001 values, as for the same
    // values without tags, in both interval methods (for the same noise).
    std::string tagged;
    std::string plain;
    for (int k = 0; k <= 1000; ++k) {
        const std::string value = std::to_string((k * 37 % 11) - 5) + "e-12";
        tagged += std::to_string(k < 1000 ? k : 21000) + " " + value + "\n";
        plain += value + "\n";
    }
    const TempFile taggedFile(tagged, "jump.dat");
    const TempFile plainFile(plain, "values.dat");
    for (const char* ci : { "simple", "greenhall" }) {
        SCOPED_TRACE(ci);
        const CliRun jump = runCli({ taggedFile.string(), "--column", "2", "--time-column", "1", "--noise", "white-fm",
            "--ci", ci, "--json" });
        const CliRun values = runCli({ plainFile.string(), "--noise", "white-fm", "--ci", ci, "--json" });
        ASSERT_EQ(jump.status, 0) << jump.err;
        ASSERT_EQ(values.status, 0) << values.err;
        const QJsonObject gapped = parseJson(jump.out);
        const QJsonObject whole = parseJson(values.out);
        EXPECT_EQ(gapped["n_gaps"].toInt(), 20000);
        const QJsonArray edf = gapped["degl"].toArray();
        const QJsonArray expected = whole["degl"].toArray();
        ASSERT_GT(edf.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            EXPECT_EQ(edf[i].toDouble(), expected[i].toDouble()) << i;
    }
}
