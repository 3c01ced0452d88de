// --report: the report of the analysis written without a window, in the format
// its file type names, checked with the PDF tools a user would open it with.

#include "cli_runner.h"

#include "support/random_series.h"
#include "support/small_filesystem.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string fileStart(const fs::path& path, std::size_t length)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(length, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::string g5(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.5g", value);
    return text;
}

// The words of each line of `text`.
std::vector<std::vector<std::string>> tokenLines(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        lines.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    }
    return lines;
}

// Pixels of `image` within a small distance of `colour`: a curve drawn in it.
int pixelsNear(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 40)
                ++count;
        }
    return count;
}

class CliReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path()
            / ("kestra_cli_report_" + std::to_string(getpid()) + "_"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
    // White noise, long enough for eleven averaging times and two report sheets.
    const TempFile data_ { columnText(whiteNoise(4096, 21)) };
};

TEST_F(CliReport, PdfHoldsTheAnalysisTheTableAndTheThreeFigures)
{
    const std::string pdf = (folder_ / "report.pdf").string();
    const CliRun run = runCli({ data_.string(), "--fit", "--report", pdf });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;

    const CliRun pdfinfo = runCommand("pdfinfo '" + pdf + "'");
    ASSERT_EQ(pdfinfo.status, 0);
    const std::string& info = pdfinfo.out;
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    const int pageCount = std::stoi(info.substr(pages + 6));
    EXPECT_GE(pageCount, 2);

    const CliRun pdftotext = runCommand("pdftotext -layout '" + pdf + "' -");
    ASSERT_EQ(pdftotext.status, 0);
    const std::string& text = pdftotext.out;
    for (const std::string& expected : { data_.string(), std::string("Column # 1 was processed"),
             std::string("Data length N = 4096 points."), std::string("The computation of the 3 ALLAN STD DEVs"),
             std::string("ADEV(tau) was fitted to a line"), std::string("Page 1 of " + std::to_string(pageCount)) })
        EXPECT_NE(text.find(expected), std::string::npos) << expected;

    // Every row of the table, as the analysis computed it.
    const CliRun json = runCli({ data_.string(), "--fit", "--json" });
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonObject results = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    const int rows = results["n_tau"].toInt();
    ASSERT_EQ(rows, 11);
    const std::vector<std::vector<std::string>> lines = tokenLines(text);
    for (int i = 0; i < rows; ++i) {
        std::vector<std::string> row;
        for (const char* column : { "tau", "adev", "siginf", "sigsup", "mdev", "tdev", "hdev" })
            row.push_back(g5(results[column].toArray()[i].toDouble()));
        EXPECT_NE(std::find(lines.begin(), lines.end(), row), lines.end()) << ::testing::PrintToString(row);
    }

    // The pages as a viewer shows them: the data (red) and the spectrum (navy)
    // on the first sheet, the MDEV (green) and TDEV (blue) curves on the last.
    const std::string prefix = (folder_ / "page").string();
    ASSERT_EQ(runCommand("pdftoppm -r 50 -png '" + pdf + "' '" + prefix + "'").status, 0);
    const QImage first(QString::fromStdString(prefix + "-1.png"));
    const QImage last(QString::fromStdString(prefix + "-" + std::to_string(pageCount) + ".png"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(last.isNull());
    EXPECT_GT(pixelsNear(first, Qt::red), 200);
    EXPECT_GT(pixelsNear(first, QColor(0, 0, 128)), 100);
    EXPECT_GT(pixelsNear(last, Qt::green), 20);
    EXPECT_GT(pixelsNear(last, Qt::blue), 20);
}

// Each file type gets its format: one file for the report file, PDF, RTF and
// HTML, one picture per sheet ("report_1.png", "report_2.png", …) otherwise.
TEST_F(CliReport, EveryFileTypeGetsItsFormat)
{
    struct Case {
        const char* suffix;
        std::string start; // the format's first bytes
        bool perSheet;
    };
    const Case cases[] = {
        { "frp", "KESTRA-REPORT", false }, { "pdf", "%PDF-", false }, { "rtf", "{\\rtf1", false },
        { "html", "<!DOCTYPE html>", false }, { "png", "\x89PNG\r\n", true }, { "JPG", "\xFF\xD8\xFF", true },
        { "bmp", "BM", true }, { "gif", "GIF8", true }, { "svg", "<?xml", true },
        { "emf", std::string("\x01\0\0\0", 4), true },
        { "wmf", "\xD7\xCD\xC6\x9A", true }, // the placeable header's key
    };
    for (const Case& c : cases) {
        const fs::path path = folder_ / (std::string("report.") + c.suffix);
        const CliRun run = runCli({ data_.string(), "--report", path.string() });
        ASSERT_EQ(run.status, 0) << c.suffix << ": " << run.err;
        const std::string stem = (folder_ / "report_").string();
        const std::vector<fs::path> written = c.perSheet
            ? std::vector<fs::path> { stem + "1." + c.suffix, stem + "2." + c.suffix }
            : std::vector<fs::path> { path };
        for (const fs::path& file : written)
            EXPECT_EQ(fileStart(file, c.start.size()), c.start) << file;
        EXPECT_EQ(fs::exists(path), !c.perSheet) << c.suffix;
    }
}

TEST_F(CliReport, NoReportWhenTheAnalysisStopsOrTheFileCannotBeWritten)
{
    const TempFile tooShort("1\n2\n3\n");
    const fs::path pdf = folder_ / "report.pdf";
    const CliRun stopped = runCli({ tooShort.string(), "--report", pdf.string() });
    EXPECT_EQ(stopped.status, 1);
    EXPECT_NE(stopped.err.find("kestra-cli: no report, as the analysis stopped"), std::string::npos) << stopped.err;
    EXPECT_FALSE(fs::exists(pdf));

    for (const char* name : { "report.pdf", "report.frp", "report.png" }) {
        const fs::path unwritable = folder_ / "no such folder" / name;
        const CliRun run = runCli({ data_.string(), "--report", unwritable.string() });
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_TRUE(run.err.starts_with("kestra-cli: ")) << name << ": " << run.err;
        EXPECT_FALSE(fs::exists(folder_ / "no such folder")) << name;
    }
}

// A full disk stops the report with the system's reason and exit status 1,
// and the previous report, one file or one per sheet, stays as it was.
TEST_F(CliReport, AFullDiskKeepsThePreviousReport)
{
    for (const std::string suffix : { "pdf", "png" }) {
        SCOPED_TRACE(suffix);
        SmallFilesystem disk(folder_ / ("full_" + suffix));
        const std::vector<std::string> previous = suffix == "pdf"
            ? std::vector<std::string> { "report.pdf" }
            : std::vector<std::string> { "report_1.png", "report_2.png" };
        for (const std::string& name : previous)
            std::ofstream(disk.folder() / name) << "previous " << name;
        disk.leaveRoom(4096);

        const CliRun run = runCli({ data_.string(), "--report", (disk.folder() / ("report." + suffix)).string() });
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.starts_with("kestra-cli: Cannot write '")) << run.err;
        EXPECT_NE(run.err.find(disk.fullReason()), std::string::npos) << run.err;
        EXPECT_EQ(disk.entries(), std::set<std::string>(previous.begin(), previous.end()));
        for (const std::string& name : previous) {
            std::ifstream file(disk.folder() / name);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "previous " + name);
        }
    }
}

} // namespace
