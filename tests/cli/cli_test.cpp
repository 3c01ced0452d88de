/*
 * Runs the kestra-cli binary through a shell and checks its exit status, standard output and
 * standard error from outside. The tests cover the exact results table, the JSON numbers against
 * directly computed deviations, non-finite values in JSON, and the refusal of bad input. Input
 * comes from the test data folder or from files written to the temporary folder and removed at the
 * end of the test.
 */
#include "support/direct_deviations.h"
#include "support/random_series.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Runs kestra-cli with `args` (already quoted for the shell).
CliRun runCli(const std::string& args)
{
    // popen with "r" gives only standard output, so standard error takes its way through a file,
    // read once pclose has waited for the command to end.
    const std::filesystem::path errFile = std::filesystem::temp_directory_path() / "kestra_cli_test.err";
    const std::string command = std::string(KESTRA_CLI) + " " + args + " 2>" + errFile.string();
    CliRun run{-1, {}, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

std::string dataFile(const char* name)
{
    return std::string(KESTRA_TEST_DATA) + "/" + name;
}

} // namespace

// The whole text is compared, so column widths and tabs count too. The rows can be checked by
// hand: TDEV is tau times MDEV over the square root of 3, so 7.3371202 / 1.7320508 = 4.2360883 at
// tau 1 and 2 × 13.613719 / 1.7320508 = 15.719768 at tau 2.
TEST(Cli, PrintsTheResultsTable)
{
    const CliRun run = runCli(dataFile("squares.dat"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, " \t Tau  \t   ADEV  \t   ADEV_Min \t   ADEV_Max \t    MDEV \t      TDEV \t  HDEV\n"
                       "           1\t   7.3371202\t           0\t           0\t   7.3371202\t   4.2360883\t  0.81649658\n"
                       "           2\t   13.928388\t           0\t           0\t   13.613719\t   15.719768\t   3.2659863\n");
}

TEST(Cli, JsonGivesTheDirectDefinitionsToFullPrecision)
{
    const std::vector<double> y = whiteNoise(1000, 42);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kestra_cli_white.dat";
    {
        // The inner scope closes and flushes the stream before the command reads the file. With 17
        // significant digits each double survives the trip through text unchanged.
        std::ofstream out(file);
        out.precision(17);
        for (double v : y)
            out << v * 1e-11 << '\n';
    }
    const CliRun run = runCli(file.string() + " --tau0 0.5 --json");
    ASSERT_EQ(run.status, 0) << run.err;

    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    // The averaging lengths are 1, 2, 4 … 256: 3 × 256 = 768 fits into 999 intervals between 1000
    // values, 3 × 512 = 1536 does not. A missing key or unparsable output gives 0 here, which ends
    // the test before the arrays are indexed.
    ASSERT_EQ(json.value("n_tau").toInt(), 9);
    for (int i = 0; i < 9; ++i) {
        const std::size_t n = std::size_t{1} << i;
        // The same multiplication as in the written file, so both computations start from
        // identical doubles.
        std::vector<double> scaled(y);
        for (double& v : scaled)
            v *= 1e-11;
        const DirectDeviations direct = directDeviations(scaled, n, 0.5);
        SCOPED_TRACE(::testing::Message() << "n = " << n);
        EXPECT_DOUBLE_EQ(json["tau"].toArray()[i].toDouble(), 0.5 * static_cast<double>(n));
        // The tolerance is relative, because deviations of data near 1e-11 would pass almost any
        // absolute one.
        EXPECT_NEAR(json["adev"].toArray()[i].toDouble(), direct.adev, 1e-9 * direct.adev);
        EXPECT_NEAR(json["mdev"].toArray()[i].toDouble(), direct.mdev, 1e-9 * direct.mdev);
        EXPECT_NEAR(json["tdev"].toArray()[i].toDouble(), direct.tdev, 1e-9 * direct.tdev);
        EXPECT_NEAR(json["hdev"].toArray()[i].toDouble(), direct.hdev, 1e-9 * direct.hdev);
    }
    std::filesystem::remove(file);
}

// JSON has no notation for NaN, hence null. One NaN among five values reaches all four deviations
// at the single tau, while tau itself stays a number and the run still succeeds.
TEST(Cli, JsonWritesNonFiniteValuesAsNull)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kestra_cli_nan.dat";
    std::ofstream(file) << "1\n2\nnan\n4\n5\n";
    const CliRun run = runCli(file.string() + " --json");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"n_tau\": 1, \"tau\": [1], \"adev\": [null], \"mdev\": [null], \"tdev\": [null], "
                       "\"hdev\": [null]}\n");
    std::filesystem::remove(file);
}

// Usage errors end with status 2, and files that cannot be opened or used end with status 1. In
// both cases standard output must stay empty, so that a caller reading it never takes a partial
// result for a whole one.
TEST(Cli, RefusesBadInputAndBadUsage)
{
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"", 2, "no data file given"},
        {dataFile("squares.dat") + " --frobnicate", 2, "unknown option '--frobnicate'"},
        {dataFile("squares.dat") + " --tau0", 2, "--tau0 needs a value"},
        {dataFile("squares.dat") + " --tau0 1,5", 2, "--tau0: '1,5' is not a number"},
        {dataFile("squares.dat") + " --tau0 0", 2, "greater than 0"},
        {dataFile("squares.dat") + " " + dataFile("squares.dat"), 2, "only one data file"},
        {dataFile("no_such_file.dat"), 1, "cannot open"},
        {dataFile("not_a_number.dat"), 1, "not_a_number.dat:4: 'abc' is not a number"},
        {dataFile("three_values.dat"), 1, "holds 3 values; at least 4 are needed"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        // Only a part of the message is looked for, which leaves room for paths and other words
        // around it.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.args;
    }
}
