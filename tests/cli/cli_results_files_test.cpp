// --csv and --plot: the results table and the charts written to files beside
// the analysis, checked against its JSON and with the readers a user would
// open them with.

#include "cli_runner.h"

#include "analysis/deviation_engine.h"
#include "support/random_series.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The cells of the table, the leading '#' comment lines skipped as a reader
// given comment='#' skips them.
std::vector<std::vector<std::string>> csvCells(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('#'))
            continue;
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');)
            cells.push_back(cell);
        lines.push_back(cells);
    }
    return lines;
}

class CliResultsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path()
            / ("kestra_cli_results_" + std::to_string(getpid()) + "_"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
    const TempFile data_ { columnText(whiteNoise(2000, 5)) };
};

// The CSV's numbers are the JSON's to the last digit; the term counts are those
// of the series the engine received.
TEST_F(CliResultsFiles, CsvHoldsTheJsonResultsColumnByColumn)
{
    const fs::path csv = folder_ / "results.csv";
    for (const bool phase : { false, true }) {
        std::vector<std::string> args { data_.string(), "--tau0", "0.25", "--json", "--csv", csv.string() };
        if (phase)
            args.push_back("--phase");
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
        const int rows = json["n_tau"].toInt();
        const auto N = static_cast<std::size_t>(json["n_points"].toInt());
        ASSERT_EQ(N, phase ? 1999u : 2000u);

        const auto lines = csvCells(fileText(csv));
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(rows) + 1) << phase;
        const std::vector<std::string> header { "Tau", "M1", "M2", "M3", "ADEV", "ADEV_Min", "ADEV_Max", "MDEV", "TDEV",
            "HDEV" };
        EXPECT_EQ(lines[0], header);
        const std::pair<std::size_t, const char*> fromJson[] = { { 0, "tau" }, { 4, "adev" }, { 5, "siginf" },
            { 6, "sigsup" }, { 7, "mdev" }, { 8, "tdev" }, { 9, "hdev" } };
        for (int i = 0; i < rows; ++i) {
            const std::vector<std::string>& cells = lines[static_cast<std::size_t>(i) + 1];
            ASSERT_EQ(cells.size(), header.size()) << "row " << i;
            for (const auto& [column, key] : fromJson)
                EXPECT_EQ(std::strtod(cells[column].c_str(), nullptr), json[key].toArray()[i].toDouble())
                    << key << "[" << i << "] phase " << phase;
            const DeviationTermCounts m = deviationTermCounts(N, std::size_t { 1 } << i);
            EXPECT_EQ(cells[1], std::to_string(m.M1)) << i;
            EXPECT_EQ(cells[2], std::to_string(m.M2)) << i;
            EXPECT_EQ(cells[3], std::to_string(m.M3)) << i;
        }
    }
}

// The file begins with '#' lines that say how the numbers were made, and only
// there: every line after them is the header or a row, as a default run's
// table has always been.
TEST_F(CliResultsFiles, CsvBeginsWithCommentLinesThatNameTheSettings)
{
    const fs::path csv = folder_ / "results.csv";
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> comments;
    };
    const Case cases[] = {
        { {},
            { "# Kestra results", "# file: " + data_.string() + " (column 1)", "# tau0: 1", "# confidence: 0.683",
                "# interval method: simple", "# noise type: White FM", "# tau grid: octave", "# options: none" } },
        { { "--tau0", "0.25", "--confidence", "0.95", "--ci", "greenhall", "--taus", "decade", "--noise", "flicker-fm",
              "--relative", "--totdev" },
            { "# Kestra results", "# file: " + data_.string() + " (column 1)", "# tau0: 0.25", "# confidence: 0.95",
                "# interval method: greenhall", "# noise type: Flicker FM", "# tau grid: decade",
                "# options: relative sigma, TOTDEV (bias corrected)" } },
        { { "--taus", "10,2,3" },
            { "# Kestra results", "# file: " + data_.string() + " (column 1)", "# tau0: 1", "# confidence: 0.683",
                "# interval method: simple", "# noise type: White FM", "# tau grid: 2,3,10", "# options: none" } },
    };
    for (const Case& c : cases) {
        std::vector<std::string> args { data_.string(), "--csv", csv.string() };
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string text = fileText(csv);
        std::istringstream in(text);
        std::vector<std::string> comments;
        std::string line;
        while (std::getline(in, line) && line.starts_with('#'))
            comments.push_back(line);
        EXPECT_EQ(comments, c.comments);
        EXPECT_TRUE(line.starts_with("Tau,M1,M2,M3,ADEV,ADEV_Min,ADEV_Max,MDEV,TDEV,HDEV")) << line;
        for (int rows = 0; std::getline(in, line); ++rows) {
            EXPECT_FALSE(line.empty() || line.find('#') != std::string::npos) << "row " << rows << ": " << line;
            EXPECT_NE(line.find(','), std::string::npos) << line;
        }
    }
}

// Each chart in each format, as many as asked for in one run: a PNG of
// 160 × 110 mm at 300 dpi, an SVG that Qt reads, a PDF.
TEST_F(CliResultsFiles, PlotWritesEachChartInTheFormatOfItsFileType)
{
    const fs::path png = folder_ / "sigma.png";
    const fs::path svg = folder_ / "data.svg";
    const fs::path pdf = folder_ / "spectrum.PDF";
    const CliRun run = runCli({ data_.string(), "--plot", "sigma", png.string(), "--plot=data", svg.string(), "--plot",
        "spectrum", pdf.string() });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;

    const QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1890, 1299)); // 160 and 110 mm × 300 / 25.4
    EXPECT_EQ(image.dotsPerMeterX(), 11811); // 300 dpi
    const QSvgRenderer renderer(QString::fromStdString(svg.string()));
    EXPECT_TRUE(renderer.isValid());
    EXPECT_EQ(fileText(pdf).substr(0, 5), "%PDF-");
    // The charts of the analysis: the PDF's texts name the spectrum chart.
    const CliRun text = runCommand("pdftotext '" + pdf.string() + "' -");
    if (text.status == 0) {
        EXPECT_NE(text.out.find("PSD"), std::string::npos) << text.out;
    }
}

TEST_F(CliResultsFiles, WrongPlotRequestsAreUsageErrorsAndAStoppedAnalysisWritesNothing)
{
    const std::string png = (folder_ / "plot.png").string();
    const std::vector<std::vector<std::string>> wrong = { { "--plot", "allan", png }, { "--plot", "sigma", "plot.jpg" },
        { "--plot", "sigma" }, { "--plot" }, { "--csv" } };
    for (const std::vector<std::string>& options : wrong) {
        std::vector<std::string> args { data_.string() };
        args.insert(args.end(), options.begin(), options.end());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(options) << run.err;
        EXPECT_TRUE(run.err.starts_with("kestra-cli: ")) << run.err;
    }
    EXPECT_FALSE(fs::exists(png));

    const TempFile tooShort("1\n2\n3\n");
    const fs::path csv = folder_ / "results.csv";
    const CliRun stopped = runCli({ tooShort.string(), "--csv", csv.string(), "--plot", "sigma", png });
    EXPECT_EQ(stopped.status, 1);
    EXPECT_NE(stopped.err.find("kestra-cli: no results file or plot, as the analysis stopped"), std::string::npos)
        << stopped.err;
    EXPECT_FALSE(fs::exists(csv));
    EXPECT_FALSE(fs::exists(png));

    const fs::path unwritable = folder_ / "no such folder" / "results.csv";
    const CliRun failed = runCli({ data_.string(), "--csv", unwritable.string() });
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("Cannot write '" + unwritable.string() + "'"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("No such file or directory"), std::string::npos) << failed.err;
}

} // namespace
