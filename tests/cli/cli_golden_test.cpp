// Golden files: every output of kestra-cli, byte for byte, for a fixed set of
// runs over three committed series (tests/data/golden/README.md lists each run
// and why it exists). The JSON, the log (its measured durations masked), the
// results CSV, the messages on standard error, and the report: its template
// with every object's name and text, and the texts of its sheets as written to
// the report file. Each run is made under the C locale and under de_DE.UTF-8,
// and both are compared to the same files: no output depends on the locale.
//
// After a change that is meant to change an output, the files are written
// again (from the C runs) with `make golden`, or
//   cd build && KESTRA_UPDATE_GOLDEN=1 ctest -R 'cli\.Golden/'
// and the difference is reviewed with git diff.

#include "cli_runner.h"

#include "cli/batch_analysis.h"
#include "cli/cli_options.h"
#include "report/render/report_file.h"
#include "report/render/report_template.h"
#include "report/report_texts.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = KESTRA_TEST_DATA "/golden";

struct GoldenCase {
    const char* name; // the golden files' stem
    const char* input; // a series of tests/data/golden/inputs
    std::vector<std::string> args;
};

// Every option of the analysis alone, on the series it acts on, and all of
// them together; the README gives the reason for each.
const std::vector<GoldenCase>& goldenCases()
{
    static const std::vector<GoldenCase> cases = {
        { "default", "frequency.dat", {} },
        { "phase", "phase.dat", { "--phase" } },
        { "gaps", "gaps.dat", { "--column", "2" } },
        { "relative", "frequency.dat", { "--relative" } },
        { "taus_decade", "frequency.dat", { "--taus", "decade" } },
        { "taus_all", "frequency.dat", { "--to", "200", "--taus", "all" } },
        { "taus_per_decade", "frequency.dat", { "--taus", "per-decade:5" } },
        { "tau0", "frequency.dat", { "--tau0", "0.5" } },
        { "confidence", "frequency.dat", { "--confidence", "0.95" } },
        { "ci_greenhall", "frequency.dat", { "--ci", "greenhall" } },
        { "noise_per_tau", "frequency.dat", { "--noise", "per-tau" } },
        { "noise_fixed", "frequency.dat", { "--noise", "flicker-fm" } },
        { "totdev", "frequency.dat", { "--totdev" } },
        { "outliers", "frequency.dat", { "--remove-outliers" } },
        { "outliers_mad_gap", "frequency.dat", { "--outliers", "mad", "--outlier-k", "4", "--outlier-action", "gap" } },
        { "drift_linear", "frequency.dat", { "--remove-drift", "linear" } },
        { "drift_quadratic", "frequency.dat", { "--remove-drift", "quadratic" } },
        { "scale_offset", "frequency.dat", { "--multiply", "1e10", "--add", "1" } },
        { "text_rows_as_gaps", "gaps.dat", { "--column", "2", "--text-rows-as-gaps" } },
        { "time_tags", "gaps.dat", { "--column", "2", "--time-column", "1" } },
        { "fit", "frequency.dat", { "--fit" } },
        { "all_frequency", "frequency.dat",
            { "--multiply", "1e10", "--add", "1", "--remove-outliers", "--outliers", "mad", "--outlier-action", "gap",
                "--remove-drift", "quadratic", "--relative", "--taus", "per-decade:4", "--ci", "greenhall", "--noise",
                "per-tau", "--totdev", "--fit" } },
        { "all_phase", "phase.dat",
            { "--phase", "--multiply", "2", "--remove-outliers", "--remove-drift", "linear", "--taus", "decade", "--ci",
                "greenhall", "--noise", "per-tau", "--totdev", "--fit" } },
        { "all_gaps", "gaps.dat",
            { "--column", "2", "--time-column", "1", "--text-rows-as-gaps", "--multiply", "1e10", "--remove-outliers",
                "--remove-drift", "linear", "--relative", "--taus", "decade", "--ci", "greenhall", "--noise", "per-tau",
                "--totdev" } },
    };
    return cases;
}

// The two locales every run is made under; the first writes the files.
const char* const kLocales[] = { "C", "de_DE.UTF-8" };

bool updating()
{
    const char* value = std::getenv("KESTRA_UPDATE_GOLDEN");
    return value && *value && std::string(value) != "0";
}

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines that carry a measured duration: Process's two timing lines in the
// log and the same two in the report's processing section.
std::string maskedDurations(const std::string& text)
{
    static const std::regex duration("lasted [^ \n]+ seconds");
    return std::regex_replace(text, duration, "lasted <duration> seconds");
}

// The report names two moments in the system's date format: when the data
// file was last written ("created on") and when the report was made (the
// page footers). Both are masked; every other text must match.
std::string maskedReportDates(const QString& itemText)
{
    static const QRegularExpression footer(
        QStringLiteral("^\\d{1,2}[:.]\\d{2}([:.]\\d{2})?[^:\n]{0,8} : [^\n]*\\d[^\n]*$"));
    static const QRegularExpression fileDate(QStringLiteral("(' created on ).*$"), QRegularExpression::MultilineOption);
    if (footer.match(itemText).hasMatch())
        return "<time> : <date>";
    QString text = itemText;
    text.replace(fileDate, QStringLiteral("\\1<file date>"));
    return text.toStdString();
}

// Each line of `text` indented on a line of its own, an empty last line (a
// text that ends in a line feed) included, so that the dump keeps every byte.
void appendIndented(std::string& dump, const std::string& text)
{
    if (text.empty())
        return;
    std::size_t from = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
        dump += "    " + text.substr(from, end - from) + "\n";
        from = end + 1;
    }
    dump += "    " + text.substr(from) + "\n";
}

const char* kindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text:
        return "text";
    case ObjectKind::Rule:
        return "rule";
    case ObjectKind::Chart:
        return "chart";
    }
    return "?";
}

// The report's template as the run fills it, each object by page, band and
// name with its text (variables still in brackets); the batch analysis is run
// in this process, from the run's folder and under its locale.
std::string templateDump(const fs::path& folder, const std::vector<std::string>& args, const char* locale)
{
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    // A locale that is not installed would leave the child in C unnoticed.
    if (!std::setlocale(LC_ALL, locale))
        ADD_FAILURE() << "the locale " << locale << " is not installed (scripts/install-deps.sh builds it)";
    const CliOptions options = parseCliOptions(args);
    const BatchResult result = runBatchAnalysis(options.request);
    ReportTemplate report = kestraReportTemplate();
    const ReportTexts texts = FillReportTexts(result.ws, options.figures.reportControls);
    applyReportTexts(report, texts);
    addOptionalResultsTables(report, texts);
    std::setlocale(LC_ALL, "C");
    fs::current_path(here);

    std::string dump = "== template\n";
    for (const TemplatePage& page : report.pages)
        for (const TemplateBand& band : page.bands)
            for (const TemplateObject& object : band.objects) {
                dump += (page.name + QLatin1Char('/') + band.name + QLatin1Char('/') + object.name).toStdString();
                dump += std::string(" (") + kindName(object.kind) + ")\n";
                appendIndented(dump, maskedDurations(object.text.toStdString()));
            }
    return dump;
}

// The texts of the report file's sheets, in the order they are drawn.
std::string sheetsDump(const fs::path& reportFile)
{
    const QByteArray bytes = QByteArray::fromStdString(fileText(reportFile));
    const ReportReadResult read = readReport(bytes, QStringLiteral("report.frp"));
    if (!read.report)
        return "unreadable report: " + read.error.toStdString() + "\n";
    std::string dump;
    int number = 0;
    for (const Sheet& sheet : read.report->sheets) {
        dump += "== sheet " + std::to_string(++number) + "\n";
        for (const SheetItem& item : sheet.items)
            if (const TextItem* text = std::get_if<TextItem>(&item)) {
                dump += "text\n";
                appendIndented(dump, maskedDurations(maskedReportDates(text->text)));
            }
    }
    return dump;
}

// Where `actual` first leaves `expected`: the line number and both lines.
std::string firstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream e(expected);
    std::istringstream a(actual);
    std::string le;
    std::string la;
    for (int line = 1;; ++line) {
        const bool moreE = static_cast<bool>(std::getline(e, le));
        const bool moreA = static_cast<bool>(std::getline(a, la));
        if (!moreE && !moreA)
            return "the same lines, different line ends";
        if (moreE != moreA || le != la)
            return "line " + std::to_string(line) + ": expected '" + (moreE ? le : "<end>") + "', got '"
                + (moreA ? la : "<end>") + "'";
    }
}

class Golden : public ::testing::TestWithParam<std::tuple<std::size_t, const char*>> {
protected:
    // Reading a report file makes fonts, which need an application (that
    // opens no window and needs no display).
    // It ends with the suite, so that what the fonts hold is freed before
    // the process ends (LeakSanitizer reports it otherwise).
    static void SetUpTestSuite()
    {
        if (!QGuiApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "kestra_cli_tests";
            static char* argv[] = { name, nullptr };
            application_ = std::make_unique<QGuiApplication>(argc, argv);
            std::setlocale(LC_ALL, "C");
        }
    }
    static void TearDownTestSuite() { application_.reset(); }

    void SetUp() override
    {
        folder_ = fs::temp_directory_path()
            / ("kestra_golden_" + std::to_string(getpid()) + "_" + std::string(goldenCase().name));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // From a fixed relative name, so that the texts that name the file
        // are the same wherever the test runs, and at a fixed time.
        const fs::path input = folder_ / goldenCase().input;
        fs::copy_file(fs::path(KESTRA_TEST_DATA) / "golden" / "inputs" / goldenCase().input, input);
        using namespace std::chrono;
        fs::last_write_time(input,
            fs::file_time_type::clock::from_sys(
                time_point_cast<seconds>(sys_days { year { 2026 } / 1 / 2 } + hours { 3 } + minutes { 4 })));
    }
    void TearDown() override { fs::remove_all(folder_); }

    const GoldenCase& goldenCase() const { return goldenCases()[std::get<0>(GetParam())]; }
    const char* locale() const { return std::get<1>(GetParam()); }

    std::vector<std::string> args(std::initializer_list<std::string> more) const
    {
        std::vector<std::string> all { goldenCase().input };
        all.insert(all.end(), goldenCase().args.begin(), goldenCase().args.end());
        all.insert(all.end(), more);
        return all;
    }

    // Every output of the case's run under `locale`, by the suffix of its
    // golden file. An output that is empty (no messages) has no file.
    std::vector<std::pair<std::string, std::string>> outputs(const char* locale) const
    {
        const std::string environment = std::string("LC_ALL=") + locale + " TZ=UTC";
        const CliRun json = runCliIn(folder_, args({ "--json" }), environment);
        EXPECT_EQ(json.status, 0) << json.err;
        const CliRun log = runCliIn(folder_, args({ "--csv", "results.csv", "--report", "report.frp" }), environment);
        EXPECT_EQ(log.status, 0) << log.err;
        EXPECT_EQ(log.err, json.err) << "the messages of a run do not depend on --json";
        return {
            { ".json", json.out },
            { ".log", maskedDurations(log.out) },
            { ".stderr", log.err },
            { ".csv", fileText(folder_ / "results.csv") },
            { ".report", templateDump(folder_, args({}), locale) + sheetsDump(folder_ / "report.frp") },
        };
    }

    fs::path golden(const std::string& suffix) const { return kGoldenDir / (goldenCase().name + suffix); }

    fs::path folder_;

    static inline std::unique_ptr<QGuiApplication> application_;
};

TEST_P(Golden, OutputsMatchTheGoldenFiles)
{
    const auto actual = outputs(locale());
    if (updating()) {
        // The C run writes the files (each replaced whole, never half
        // written); any other locale is held to the C run's outputs made here,
        // so that the update needs no order among the tests.
        if (std::string(locale()) == "C") {
            for (const auto& [suffix, text] : actual) {
                fs::remove(golden(suffix));
                if (text.empty())
                    continue;
                const fs::path part = golden(suffix + ".part");
                std::ofstream(part, std::ios::binary) << text;
                fs::rename(part, golden(suffix));
            }
            return;
        }
        const auto reference = outputs("C");
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_TRUE(actual[i].second == reference[i].second)
                << actual[i].first << " under LC_ALL=" << locale() << " differs from the C run, "
                << firstDifference(reference[i].second, actual[i].second);
        return;
    }
    for (const auto& [suffix, text] : actual) {
        if (!fs::exists(golden(suffix))) {
            EXPECT_EQ(text, "") << golden(suffix) << " does not exist; KESTRA_UPDATE_GOLDEN=1 writes it";
            continue;
        }
        const std::string expected = fileText(golden(suffix));
        EXPECT_TRUE(text == expected) << golden(suffix) << " differs under LC_ALL=" << locale() << ", "
                                      << firstDifference(expected, text);
    }
}

std::string caseName(const ::testing::TestParamInfo<Golden::ParamType>& info)
{
    const std::string locale = std::get<1>(info.param);
    return std::string(goldenCases()[std::get<0>(info.param)].name) + (locale == "C" ? "_C" : "_de_DE");
}

INSTANTIATE_TEST_SUITE_P(Golden, Golden,
    ::testing::Combine(::testing::Range<std::size_t>(0, goldenCases().size()), ::testing::ValuesIn(kLocales)),
    caseName);

// Every golden file belongs to a case, and the README gives every case its
// reason: a file left over from a removed case, or a case nobody explained,
// fails here.
TEST(GoldenFiles, EachBelongsToACaseTheReadmeGives)
{
    const std::string readme = fileText(kGoldenDir / "README.md");
    for (const GoldenCase& c : goldenCases())
        EXPECT_NE(readme.find(std::string("`") + c.name + "`"), std::string::npos) << c.name << " is not in the README";
    for (const fs::directory_entry& entry : fs::directory_iterator(kGoldenDir)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "README.md" || name.starts_with('.'))
            continue;
        const std::string stem = entry.path().stem().string();
        bool known = false;
        for (const GoldenCase& c : goldenCases())
            known = known || stem == c.name;
        EXPECT_TRUE(known) << entry.path() << " belongs to no case";
    }
}

} // namespace
