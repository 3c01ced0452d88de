// Load Data on data as real clocks write them: gaps held as NaN in their
// place ("nan" fields, text rows when asked, missing epochs of time tags), CSV
// files and gzip-compressed files.

#include "common/c_format.h"
#include "data_file_cases.h"
#include "import/data_fields.h"
#include "import/data_file_scan.h"
#include "import/load_data.h"
#include "import/load_log.h"
#include "import/read_data_column.h"
#include "import/time_tags.h"
#include "support/recording_sink.h"
#include "support/temp_data_file.h"
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Values as text, so that a NaN compares equal to a NaN and shows where it
// is; 15 digits tell every value of the tests apart.
Texts shown(std::span<const double> values)
{
    Texts texts;
    for (const double v : values)
        texts.push_back(std::isnan(v) ? "gap" : cformat("%.15g", v));
    return texts;
}

Texts shown(const Values& values)
{
    return shown(std::span<const double>(values));
}

std::string fileText(const std::filesystem::path& path)
{
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// The load dialog answered with its initial choice, changed by `adjust`.
class AdjustedChoice : public LoadDataSteps {
public:
    explicit AdjustedChoice(std::function<void(LoadChoice&)> adjust)
        : adjust_(std::move(adjust))
    {
    }
    std::optional<LoadChoice> chooseRows(const DataFileScan& scan, const std::string&, char) override
    {
        LoadChoice choice = initialLoadChoice(scan);
        adjust_(choice);
        return choice;
    }
    ProgressSink& progress() override { return sink; }

    RecordingSink sink;

private:
    std::function<void(LoadChoice&)> adjust_;
};

struct Loaded {
    LoadDataOutcome outcome;
    AnalysisWorkspace ws;
};

// A workspace holding an earlier load, so that what a refused load changes shows.
AnalysisWorkspace earlierLoad()
{
    AnalysisWorkspace ws;
    ws.file_name = "earlier.dat";
    ws.raw_data.assign({ 7.0, 8.0 });
    ws.loaded_length = 2;
    ws.column_no = 3;
    ws.processed = true;
    return ws;
}

Loaded load(
    const std::filesystem::path& path, const std::function<void(LoadChoice&)>& adjust = [](LoadChoice&) {})
{
    Loaded loaded { {}, earlierLoad() };
    AdjustedChoice steps(adjust);
    loaded.outcome = runLoadData({ path.string(), "date", '.' }, steps, loaded.ws);
    return loaded;
}

// The refused load left the earlier one as it was.
void expectRefusedWith(const Loaded& loaded, const std::string& start)
{
    ASSERT_TRUE(loaded.outcome.warning);
    EXPECT_EQ(loaded.outcome.warning->text.substr(0, start.size()), start) << loaded.outcome.warning->text;
    EXPECT_FALSE(loaded.outcome.completed);
    EXPECT_FALSE(loaded.outcome.logRestarts);
    EXPECT_EQ(loaded.ws.file_name, "earlier.dat");
    EXPECT_EQ(shown(loaded.ws.raw_data.values()), shown(Values { 7.0, 8.0 }));
    EXPECT_EQ(loaded.ws.loaded_length, 2);
    EXPECT_EQ(loaded.ws.n_gaps, 0);
    EXPECT_EQ(loaded.ws.time_column, 0);
    EXPECT_TRUE(loaded.ws.processed);
}

// The log entries after the three every load gives.
Texts extraLog(const LoadDataOutcome& outcome)
{
    return outcome.log.size() < 3 ? Texts {} : Texts(outcome.log.begin() + 3, outcome.log.end());
}

auto timeColumn(int column, TimeUnit unit = TimeUnit::Seconds)
{
    return [column, unit](LoadChoice& choice) {
        choice.column = 2;
        choice.timeColumn = column;
        choice.timeUnit = unit;
    };
}

const std::string kNan = "gap";

} // namespace

TEST(RealDataLoad, TimeTagsPutAGapAtEachMissingEpoch)
{
    // Tags 0 1 3 4 7 8 s: epochs 2, 5 and 6 are missing.
    const Loaded loaded = load(fixture("time_tags_three_missing.dat"), timeColumn(1));
    ASSERT_TRUE(loaded.outcome.completed) << (loaded.outcome.warning ? loaded.outcome.warning->text : "");
    const AnalysisWorkspace& ws = loaded.ws;
    EXPECT_EQ(shown(ws.raw_data.values()), (Texts { "1", "2", kNan, "4", "5", kNan, kNan, "8", "9" }));
    EXPECT_EQ(ws.loaded_length, 9);
    EXPECT_EQ(ws.n_gaps, 3);
    EXPECT_EQ(ws.n_skipped_rows, 0);
    EXPECT_EQ(ws.time_column, 1);
    EXPECT_EQ(ws.time_unit, TimeUnit::Seconds);
    EXPECT_EQ(ws.time_start, 0.0);
    EXPECT_EQ(ws.tau0_proposed, 1.0);
    EXPECT_EQ(extraLog(loaded.outcome),
        (Texts { "Time tags in column 1 (seconds): the span of the tags proposes Tau(0) = 1 s",
            "3 gap(s): missing samples kept in their place" }));
    // The mean in the log is that of the valid samples.
    EXPECT_EQ(loaded.outcome.log[2], "The mean value of Data = " + significantFixedText(29.0 / 6.0) + " ");
}

TEST(RealDataLoad, MjdTagsKeepOneSecondStepsOverTenDays)
{
    // Ten days of 1 s samples from MJD 60000.5, each tag written with 15
    // decimals of a day (5e-16 day, 4e-11 s). A tag held as one double keeps
    // 60000 days only to 7e-12 day (6e-7 s); the day and the fraction apart
    // keep every step to a small multiple of the written precision.
    constexpr long kSeconds = 10 * 86400;
    std::string text = "MJD y\n";
    text.reserve(static_cast<std::size_t>(kSeconds) * 28);
    for (long s = 0; s <= kSeconds; ++s) {
        const long second = 43200 + s;
        const long day = 60000 + second / 86400;
        const long double fraction = static_cast<long double>(second % 86400) / 86400.0L;
        text += cformat("%ld.%015lld %ld\n", day, static_cast<long long>(std::llroundl(fraction * 1e15L)), s % 7);
    }
    const TempDataFile file("mjd_ten_days.dat", text);

    LoadChoice choice = initialLoadChoice(ScanDataFile(file.path(), '.'));
    timeColumn(1, TimeUnit::Mjd)(choice);
    const DataColumnRead read = ReadDataColumn(file.path(), choice, '.');
    ASSERT_EQ(read.seconds.size(), static_cast<std::size_t>(kSeconds + 1));
    constexpr double kStepTolerance = 1e-9; // seconds: 25 times the written precision
    double worst = 0.0;
    for (std::size_t i = 0; i < read.seconds.size(); ++i)
        worst = std::max(worst, std::abs(read.seconds[i] - static_cast<double>(i)));
    EXPECT_LT(worst, kStepTolerance);

    const Loaded loaded = load(file.path(), timeColumn(1, TimeUnit::Mjd));
    ASSERT_TRUE(loaded.outcome.completed);
    EXPECT_EQ(loaded.ws.loaded_length, kSeconds + 1);
    EXPECT_EQ(loaded.ws.n_gaps, 0);
    EXPECT_NEAR(loaded.ws.tau0_proposed, 1.0, kStepTolerance);
    EXPECT_EQ(loaded.ws.time_unit, TimeUnit::Mjd);
    EXPECT_DOUBLE_EQ(loaded.ws.time_start, 60000.5);
}

TEST(RealDataLoad, SpacingsNearAWholeMultipleGiveGapsOthersAreRefusedNamingTheRow)
{
    // Tags 0 … 6 s, then one spacing d; the median spacing is 1 s.
    struct Case {
        double d;
        bool textRowBefore; // an "ERROR" row before the last one
        int gaps; // −1: refused
        const char* refusal;
    };
    const char* const kNotMultiple
        = "Time tags: row %d (line %d of the file) comes %g s after the row before it, which "
          "is not a whole multiple of the sampling period 1 s (within 10 %%)";
    const char* const kNotIncreasing
        = "Time tags: row %d (line %d of the file) comes %g s after the row before it; the tags must increase";
    const Case cases[] = {
        { 1.09, false, 0, nullptr },
        { 0.91, false, 0, nullptr },
        { 2.09, false, 1, nullptr },
        { 1.92, false, 1, nullptr },
        { 2.92, false, 2, nullptr },
        { 10.05, true, 9, nullptr },
        { 1.11, false, -1, kNotMultiple },
        { 0.89, false, -1, kNotMultiple },
        { 2.5, false, -1, kNotMultiple },
        { 0.5, true, -1, kNotMultiple },
        { 0.0, false, -1, kNotIncreasing },
        { -1.0, true, -1, kNotIncreasing },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        std::string text = "t y\n";
        for (int t = 0; t <= 6; ++t)
            text += cformat("%d %d\n", t, t + 10);
        if (c.textRowBefore)
            text += "ERROR counter timeout\n";
        text += cformat("%.17g 99\n", 6 + c.d);
        const TempDataFile file("spacing.dat", text);
        const Loaded loaded = load(file.path(), timeColumn(1));
        if (c.gaps < 0) {
            const int row = c.textRowBefore ? 9 : 8;
            expectRefusedWith(loaded, cformat(c.refusal, row, row + 1, (6 + c.d) - 6));
            continue;
        }
        ASSERT_TRUE(loaded.outcome.completed);
        EXPECT_EQ(loaded.ws.n_gaps, c.gaps);
        EXPECT_EQ(loaded.ws.loaded_length, 8 + c.gaps);
        EXPECT_EQ(loaded.ws.raw_data.values().back(), 99.0);
        EXPECT_EQ(loaded.ws.n_skipped_rows, c.textRowBefore ? 1 : 0);
    }
}

TEST(RealDataLoad, RefusedTimeTagsChangeNothing)
{
    const struct {
        const char* text;
        int timeColumn;
        std::string refusal;
    } cases[] = {
        { "0 1\n1 2\n", 2, kTimeColumnIsDataColumn },
        { "0 1\n1\n", 1, "Time tags: at least two rows with a time tag are needed" },
        // 2e8 sampling periods would be 2e8 samples: refused before any is made.
        { "0 1\n1 2\n2 3\n200000002 4\n", 1,
            "Time tags: the missing epochs would make the series longer than 100000000" },
        { "0 1\n1 2\n2 3\n1e300 4\n", 1, "Time tags: the missing epochs would make the series longer than 100000000" },
        { "0 1\n1 2\n2 3\n3 4\n4 5\n5,5 6\n", 1,
            "Time tags: row 6 (line 6 of the file) holds '5,5' in the time column, which is not a number of seconds or "
            "MJD days" },
        { "0 1\n1 2\n2 3\n3 4\n4 5\n5 6,5\n", 1, "Verify that the file uses '.' as Decimal Separator" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TempDataFile file("refused_tags.dat", c.text);
        expectRefusedWith(load(file.path(), timeColumn(c.timeColumn)), c.refusal);
    }
}

TEST(RealDataLoad, TagsAtTheLimitsOfADoubleAreRefusedNamingTheRow)
{
    const struct {
        const char* text;
        TimeUnit unit;
        std::string refusal;
    } cases[] = {
        // Two numbers whose difference overflows.
        { "-1.7e308 1\n1.7e308 2\n", TimeUnit::Seconds,
            "Time tags: row 2 (line 2 of the file) comes inf s after the row before it, farther than a number of "
            "seconds can hold" },
        { "0 1\n1 2\n1.7e308 3\n-1.7e308 4\n", TimeUnit::Seconds,
            "Time tags: row 4 (line 4 of the file) comes -inf s after the row before it; the tags must increase" },
        // Subnormal spacings: a τ₀ whose reciprocal overflows.
        { "0 1\n5e-324 2\n1e-323 3\n", TimeUnit::Seconds,
            "Time tags: row 2 (line 2 of the file) comes 4.94066e-324 s after the row before it, closer than the "
            "shortest sampling period Kestra holds (2.22507e-308 s)" },
        // Days further apart than an int64 holds.
        { "-999999999999999 1\n9223372036854775807.5 2\n", TimeUnit::Mjd,
            "Time tags: row 2 (line 2 of the file) holds '9223372036854775807.5' in the time column, which is not a "
            "number of seconds or MJD days" },
        { "1 1\n1000000000000001 2\n", TimeUnit::Mjd,
            "Time tags: row 2 (line 2 of the file) holds '1000000000000001' in the time column, which is not a "
            "number of seconds or MJD days" },
        // One spacing of too many periods, and a sum of them.
        { "0 1\n1 2\n2 3\n1e300 4\n", TimeUnit::Seconds,
            "Time tags: the missing epochs would make the series longer than 100000000 samples (row 4, line 4 of "
            "the file, comes 1e+300 s after the row before it)" },
        { "0 1\n1 2\n2 3\n3 4\n60000003 5\n120000003 6\n", TimeUnit::Seconds,
            "Time tags: the missing epochs would make the series longer than 100000000 samples (row 6, line 6 of "
            "the file, comes 6e+07 s after the row before it)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TempDataFile file("tags_at_the_limits.dat", c.text);
        expectRefusedWith(load(file.path(), timeColumn(1, c.unit)), c.refusal);
    }
}

TEST(RealDataLoad, QuantisedMjdTagsGiveTheSpanOverThePeriodsAsTau0)
{
    // Tags from MJD 60000.3 every `step` seconds, each rounded to `decimals`
    // decimals of a day; after epoch `hole.first` the next `hole.second`
    // epochs are missing. The median spacing is one quantum off the step
    // (9.999936 s for 10 s with 8 decimals, a 0.86 ms quantum); the span over
    // the periods is off by two quanta over the whole record at most.
    const struct {
        int decimals;
        int step;
        long epochs;
        std::vector<std::pair<long, long>> holes;
        double tolerance; // seconds
    } cases[] = {
        { 8, 10, 8640, {}, 1e-6 },
        // A hole of 1e5 periods: at the median spacing it would count 100001.
        { 8, 10, 8640, { { 100, 1 }, { 2000, 3 }, { 5000, 100000 } }, 1e-6 },
        { 6, 60, 1440, { { 700, 10 } }, 2 * 0.0864 / 1450 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decimals);
        const long long unit = std::llround(std::pow(10.0, c.decimals));
        std::string text = "MJD y\n";
        long epoch = 0;
        long missing = 0;
        for (long row = 0; row < c.epochs; ++row, ++epoch) {
            for (const auto& [after, count] : c.holes)
                if (row == after + 1) {
                    epoch += count;
                    missing += count;
                }
            const long long tag = std::llround((60000.3L + static_cast<long double>(epoch) * c.step / 86400.0L) * unit);
            text += cformat("%lld.%0*lld %ld\n", tag / unit, c.decimals, tag % unit, epoch % 7);
        }
        const TempDataFile file("quantised_mjd.dat", text);
        const Loaded loaded = load(file.path(), timeColumn(1, TimeUnit::Mjd));
        ASSERT_TRUE(loaded.outcome.completed) << (loaded.outcome.warning ? loaded.outcome.warning->text : "");
        EXPECT_NEAR(loaded.ws.tau0_proposed, c.step, c.tolerance);
        EXPECT_EQ(loaded.ws.n_gaps, missing);
        ASSERT_EQ(loaded.ws.loaded_length, epoch);
        // Every value at its epoch: a miscounted hole would move the later ones.
        const std::span<const double> values = loaded.ws.raw_data.values();
        long valid = 0;
        for (long e = 0; e < epoch; ++e)
            if (!std::isnan(values[static_cast<std::size_t>(e)])) {
                EXPECT_EQ(values[static_cast<std::size_t>(e)], static_cast<double>(e % 7)) << e;
                ++valid;
            }
        EXPECT_EQ(valid, c.epochs);
    }
}

TEST(RealDataLoad, NanFieldsAreGapsInTheirPlace)
{
    // "nan" in any case, with or without a sign, in the first column or another.
    const std::filesystem::path path = fixture("nan_fields.dat");
    const DataFileScan scan = ScanDataFile(path, '.');
    ASSERT_FALSE(scan.failed());
    ASSERT_EQ(scan.previewRows.size(), 4u);
    EXPECT_EQ(shown(scan.previewRows[1]), (Texts { kNan, "20" }));
    EXPECT_EQ(shown(scan.previewRows[2]), (Texts { "2.5", kNan }));

    const struct {
        int column;
        Texts values;
    } cases[] = {
        { 1, { "1.5", kNan, "2.5", kNan, "3.5" } },
        { 2, { "10", "20", kNan, "40", kNan } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const Loaded loaded = load(path, [&](LoadChoice& choice) { choice.column = c.column; });
        ASSERT_TRUE(loaded.outcome.completed);
        EXPECT_EQ(shown(loaded.ws.raw_data.values()), c.values);
        EXPECT_EQ(loaded.ws.loaded_length, 5);
        EXPECT_EQ(loaded.ws.n_skipped_rows, 0);
        EXPECT_EQ(loaded.ws.n_gaps, 2);
        EXPECT_EQ(extraLog(loaded.outcome), Texts { "2 gap(s): missing samples kept in their place" });
    }
    for (const char* nan : { "nan", "NaN", "NAN", "-nan", "+NaN" })
        EXPECT_TRUE(isNanField(nan)) << nan;
    for (const char* other : { "na", "nan0", "nann", "-", "inf", "--nan" })
        EXPECT_FALSE(isNanField(other)) << other;
}

TEST(RealDataLoad, TextRowsBecomeGapsOnlyWhenAsked)
{
    // Row 7 of text_line_inside_data.dat is "x 7"; the blank row of the second
    // file is neither a gap nor a skipped row.
    const TempDataFile blank("blank_and_text.dat", "1\n\n2\n3\n4\nERROR counter timeout\n5\n");
    const struct {
        std::filesystem::path path;
        int column;
        bool asGaps;
        Texts values;
        long skipped;
    } cases[] = {
        { fixture("text_line_inside_data.dat"), 2, false, { "10", "20", "30", "40", "50", "60", "80", "90" }, 1 },
        { fixture("text_line_inside_data.dat"), 2, true, { "10", "20", "30", "40", "50", "60", kNan, "80", "90" }, 0 },
        { blank.path(), 1, false, { "1", "2", "3", "4", "5" }, 1 },
        { blank.path(), 1, true, { "1", "2", "3", "4", kNan, "5" }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.filename().string() + (c.asGaps ? " as gaps" : " skipped"));
        const Loaded loaded = load(c.path, [&](LoadChoice& choice) {
            choice.column = c.column;
            choice.textRowsAsGaps = c.asGaps;
        });
        ASSERT_TRUE(loaded.outcome.completed);
        EXPECT_EQ(shown(loaded.ws.raw_data.values()), c.values);
        EXPECT_EQ(loaded.ws.n_skipped_rows, c.skipped);
        EXPECT_EQ(loaded.ws.n_gaps, c.asGaps ? 1 : 0);
        EXPECT_EQ(extraLog(loaded.outcome).size(), 1u);
    }
}

TEST(RealDataLoad, CsvFilesWithACommaOrASemicolon)
{
    const struct {
        const char* file;
        bool asGaps;
        char fieldSeparator;
        char decimalSeparator;
        Texts values;
        long skipped;
    } cases[] = {
        { "csv_quoted_header.csv", false, ',', '.', { "1.5e-11", "-2e-11", "3.25e-11", "4e-11" }, 1 },
        { "csv_quoted_header.csv", true, ',', '.', { "1.5e-11", "-2e-11", "3.25e-11", kNan, "4e-11" }, 0 },
        { "csv_semicolon_decimal_comma.csv", false, ';', ',', { "1.5", "-2.25", "0.3" }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const DataFileScan scan = ScanDataFile(fixture(c.file), '.');
        ASSERT_FALSE(scan.failed());
        EXPECT_EQ(scan.headerLines.size(), 1u);
        EXPECT_EQ(scan.headerLines[0].front(), '"');
        EXPECT_EQ(scan.fieldSeparator, c.fieldSeparator);
        EXPECT_EQ(scan.decimalSeparator, c.decimalSeparator);
        EXPECT_EQ(scan.fieldCount, 2);

        const Loaded loaded = load(fixture(c.file), [&](LoadChoice& choice) {
            choice.column = 2;
            choice.textRowsAsGaps = c.asGaps;
        });
        ASSERT_TRUE(loaded.outcome.completed);
        EXPECT_EQ(shown(loaded.ws.raw_data.values()), c.values);
        EXPECT_EQ(loaded.ws.n_skipped_rows, c.skipped);
        EXPECT_EQ(loaded.ws.field_separator, c.fieldSeparator);
        EXPECT_EQ(loaded.outcome.decimalSeparator, c.decimalSeparator);
        EXPECT_NE(std::find(loaded.outcome.log.begin(), loaded.outcome.log.end(),
                      cformat("Fields separated by '%c'", c.fieldSeparator)),
            loaded.outcome.log.end());
    }
    // The time tags of a CSV file place its values as those of any other.
    const Loaded tagged = load(fixture("csv_quoted_header.csv"), [](LoadChoice& choice) {
        timeColumn(1)(choice);
        choice.textRowsAsGaps = true;
    });
    ASSERT_TRUE(tagged.outcome.completed);
    EXPECT_EQ(tagged.ws.n_gaps, 1);
    EXPECT_EQ(tagged.ws.loaded_length, 5);
}

TEST(RealDataLoad, BlankSeparatedFilesReadAsBefore)
{
    // Every fixture of the reader's table is blank-separated, "1,5" with a
    // decimal comma among them: none becomes a CSV file.
    for (const FileCase& c : dataFileCases()) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(ScanDataFile(fixture(c.file), c.separatorIn).fieldSeparator, kBlankSeparated);
    }
}

TEST(FieldCursor, CsvFieldsEndAtEachSeparatorWithoutTheirBlanks)
{
    const struct {
        const char* line;
        char separator;
        Texts fields;
    } cases[] = {
        { "1,,3", ',', { "1", "", "3" } },
        { " 1 , 2\t", ',', { "1", "2" } },
        { "1,2,", ',', { "1", "2", "" } },
        { "   ", ',', {} },
        { "", ';', {} },
        { "1,5;2,5", ';', { "1,5", "2,5" } },
        { ";", ';', { "", "" } },
        { "a b;c", ';', { "a b", "c" } },
        { "1 2,3", kBlankSeparated, { "1", "2,3" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        FieldCursor cursor(c.line, c.separator);
        Texts fields;
        std::string_view field;
        while (cursor.next(field))
            fields.emplace_back(field);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(countFields(c.line, c.separator), static_cast<int>(c.fields.size()));
    }
}

TEST(RealDataLoad, GzipFileReadsAsThePlainFile)
{
    std::vector<std::filesystem::path> files { fixture("csv_quoted_header.csv"),
        fixture("csv_semicolon_decimal_comma.csv"), fixture("nan_fields.dat"), fixture("time_tags_three_missing.dat") };
    for (const FileCase& c : dataFileCases())
        files.push_back(fixture(c.file));
    for (const std::filesystem::path& plain : files) {
        SCOPED_TRACE(plain.filename().string());
        const TempDataFile compressed(plain.filename().string() + ".gz", gzipped(fileText(plain)));
        const DataFileScan a = ScanDataFile(plain, '.');
        RecordingSink sink;
        const DataFileScan b = ScanDataFile(compressed.path(), '.', sink);
        EXPECT_EQ(b.fileSize, std::filesystem::file_size(compressed.path()));
        EXPECT_EQ(b.headerLines, a.headerLines);
        EXPECT_EQ(b.fieldCount, a.fieldCount);
        EXPECT_EQ(b.widestRow, a.widestRow);
        ASSERT_EQ(b.previewRows.size(), a.previewRows.size());
        for (std::size_t r = 0; r < a.previewRows.size(); ++r)
            EXPECT_EQ(shown(b.previewRows[r]), shown(a.previewRows[r]));
        EXPECT_EQ(b.estimatedRows, a.estimatedRows);
        EXPECT_EQ(b.error, a.error);
        EXPECT_EQ(b.decimalSeparator, a.decimalSeparator);
        EXPECT_EQ(b.fieldSeparator, a.fieldSeparator);
        if (a.failed())
            continue;
        ASSERT_FALSE(sink.positions.empty());
        EXPECT_EQ(sink.positions.back(), 100);
        for (const int column : { 1, 2 }) {
            LoadChoice choice = initialLoadChoice(a);
            choice.column = column;
            EXPECT_EQ(shown(ReadDataColumn(compressed.path(), choice, a.decimalSeparator).values),
                shown(ReadDataColumn(plain, choice, a.decimalSeparator).values));
        }
    }
}

TEST(RealDataLoad, DamagedGzipFilesAreRefusedAndChangeNothing)
{
    std::string text;
    for (int k = 0; k < 20000; ++k)
        text += cformat("%d %.6e\n", k, 1e-11 * std::sin(k));
    const std::string whole = gzipped(text);
    std::string badCheck = whole;
    badCheck[badCheck.size() - 8] ^= 0x5A; // the CRC-32 of the trailer
    std::string badData = whole;
    badData[whole.size() / 2] ^= 0x5A;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "cut in the middle", whole.substr(0, whole.size() / 2) },
        { "without its trailer", whole.substr(0, whole.size() - 8) },
        { "with a wrong check", badCheck },
        { "with a damaged block", badData },
        { "not compressed", text },
        { "empty", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDataFile file("damaged.dat.gz", c.bytes);
        const DataFileScan scan = ScanDataFile(file.path(), '.');
        EXPECT_EQ(scan.error.substr(0, 36), "The compressed file cannot be read (") << scan.error;
        expectRefusedWith(load(file.path()), "The compressed file cannot be read (");
    }
}
