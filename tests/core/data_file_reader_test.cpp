#include "common/number_text.h"
#include "data_file_cases.h"
#include "import/data_fields.h"
#include "import/data_file_scan.h"
#include "import/data_file_texts.h"
#include "import/line_reader.h"
#include "import/load_choice.h"
#include "import/read_data_column.h"
#include "support/recording_sink.h"
#include "support/temp_data_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

// A file written by a test, named for the test, removed when the test ends.
class TempFile : public TempDataFile {
public:
    explicit TempFile(const std::string& contents)
        : TempDataFile(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".dat", contents)
    {
    }
};

} // namespace

TEST(DataFileReader, ScansAndReadsEveryFixtureAsTabled)
{
    for (const FileCase& c : dataFileCases()) {
        SCOPED_TRACE(c.file);
        const DataFileScan scan = ScanDataFile(fixture(c.file), c.separatorIn);
        ASSERT_TRUE(scan.opened);
        EXPECT_EQ(scan.fileSize, std::filesystem::file_size(fixture(c.file)));
        EXPECT_EQ(scan.headerLines, c.headerLines);
        EXPECT_EQ(scan.decimalSeparator, c.separatorOut);
        EXPECT_EQ(scan.error, c.scanError ? c.scanError : "");
        if (scan.failed())
            continue;
        EXPECT_EQ(scan.fieldCount, c.fieldCount);
        EXPECT_EQ(scan.previewRows, c.preview);
        EXPECT_EQ(scan.estimatedRows, c.estimatedRows);

        LoadChoice choice = initialLoadChoice(scan);
        choice.column = c.column;
        const DataColumnRead read = ReadDataColumn(fixture(c.file), choice, scan.decimalSeparator);
        EXPECT_EQ(read.values, c.values);
        EXPECT_EQ(read.error, c.readError ? c.readError : "");
    }
}

TEST(DataFileReader, InitialChoiceCoversTheEstimateAfterTheHeader)
{
    const DataFileScan scan = ScanDataFile(fixture("two_line_header.dat"), '.');
    const LoadChoice choice = initialLoadChoice(scan);
    EXPECT_TRUE(choice.validated);
    EXPECT_EQ(choice.column, 1);
    EXPECT_EQ(choice.fromRow, 1);
    EXPECT_EQ(choice.toRow, 10);
    EXPECT_EQ(choice.headerLineCount, 2);
}

TEST(DataFileReader, WidestRowCountsTheFieldsOfEveryPreviewRow)
{
    const TempFile file("1 2\n3 4 5\n6\n7 8\n");
    const DataFileScan scan = ScanDataFile(file.path(), '.');
    EXPECT_EQ(scan.fieldCount, 2);
    EXPECT_EQ(scan.widestRow, 3);
    EXPECT_EQ(scan.previewRows, (Rows { { 1, 2 }, { 3, 4, 5 }, { 6 }, { 7, 8 } }));
}

TEST(DataFileReader, FileThatCannotBeOpenedIsNoErrorAndGivesNothing)
{
    const auto missing = fixture("no_such_file.dat");
    const DataFileScan scan = ScanDataFile(missing, ',');
    EXPECT_FALSE(scan.opened);
    EXPECT_FALSE(scan.failed());
    EXPECT_EQ(scan.decimalSeparator, ',');

    LoadChoice choice;
    choice.toRow = 10;
    const DataColumnRead read = ReadDataColumn(missing, choice, '.');
    EXPECT_TRUE(read.values.empty());
    EXPECT_FALSE(read.failed());

    const DataFileScan folder = ScanDataFile(KESTRA_TEST_DATA, '.');
    EXPECT_FALSE(folder.opened);
}

TEST(DataFileReader, ReadTakesTheChosenRowsAndColumn)
{
    struct Case {
        const char* file;
        int column;
        std::int64_t fromRow, toRow, headerLines;
        Values values;
        char separator = '.';
        // Rows holding something but no value in the column, and the first.
        std::int64_t skipped = 0, firstSkipped = 0;
    };
    const Case cases[] = {
        { "ten_lines.dat", 1, 3, 6, 0, { 3, 4, 5, 6 } },
        { "ten_lines.dat", 1, 6, 3, 0, {} },
        { "ten_lines.dat", 0, 1, 10, 0, {} },
        { "ten_lines.dat", 1, 9, 20, 0, { 9, 10 } },
        { "ten_lines.dat", 1, 1, 10, 12, {} },
        { "crlf_line_ends.dat", 2, 1, 10, 1, { 2.5, 4.5, 6.5 } },
        { "crlf_line_ends.dat", 3, 1, 10, 1, {}, '.', 3, 1 },
        // The blank line is row 1: To = 10, the estimate an older reader gave
        // this file, misses the last value.
        { "blank_line_after_header.dat", 1, 1, 10, 1, { 1.25, 2.25, 3.25, 4.25, 5.25, 6.25, 7.25, 8.25, 9.25 } },
        // One header line left in the memo: the other becomes row 1 and gives no value.
        { "two_line_header.dat", 1, 1, 10, 1, { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, '.', 1, 1 },
        // A text row inside the data is counted; rows before From are not.
        { "text_line_inside_data.dat", 2, 1, 9, 0, { 10, 20, 30, 40, 50, 60, 80, 90 }, '.', 1, 7 },
        { "text_line_inside_data.dat", 2, 8, 9, 0, { 80, 90 } },
        // The header lines are skipped whatever they hold, numbers included.
        { "ten_lines.dat", 1, 1, 10, 2, { 3, 4, 5, 6, 7, 8, 9, 10 } },
        // Comma fields, and an integer first field followed by one.
        { "comma_decimal.dat", 1, 1, 5, 0, { 1.5, -3.75, 5.0, 7, 9.5 }, ',' },
        { "comma_decimal.dat", 2, 2, 4, 0, { 0.04, 6, 81.25 }, ',' },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " column " + std::to_string(c.column) + " rows " + std::to_string(c.fromRow)
            + "-" + std::to_string(c.toRow));
        LoadChoice choice;
        choice.validated = true;
        choice.column = c.column;
        choice.fromRow = c.fromRow;
        choice.toRow = c.toRow;
        choice.headerLineCount = c.headerLines;
        const DataColumnRead read = ReadDataColumn(fixture(c.file), choice, c.separator);
        EXPECT_FALSE(read.failed());
        EXPECT_EQ(read.values, c.values);
        EXPECT_EQ(read.skippedRows, c.skipped);
        EXPECT_EQ(read.firstSkippedRow, c.firstSkipped);
    }
}

TEST(DataFileReader, ReadErrorNamesTheSeparatorTheRowAndTheFieldAndKeepsNoValue)
{
    struct Case {
        std::string contents;
        std::int64_t headerLines;
        int column;
        char separator;
        const char* error;
    };
    const Case cases[] = {
        { "1,5\n2,5\n", 0, 1, '.',
            "Verify that the file uses '.' as Decimal Separator\n"
            "Row 1 (line 1 of the file) holds '1,5' in column 1, which is not a number" },
        // Values before the faulty row are discarded as well.
        { "1,5\n2,5\n3.5\n4,5\n", 0, 1, ',',
            "Verify that the file uses ',' as Decimal Separator\n"
            "Row 3 (line 3 of the file) holds '3.5' in column 1, which is not a number" },
        // A NUL byte after a number is named as such, with its row and line.
        { std::string("Header\n1 2\n3 4.5\0\n", 19), 1, 2, '.',
            "Verify that the file uses '.' as Decimal Separator\n"
            "Row 2 (line 3 of the file) holds a NUL byte in column 2: '4.5\\0'" },
        { std::string("1.5\n2.5\0\n", 9), 0, 1, '.',
            "Verify that the file uses '.' as Decimal Separator\n"
            "Row 2 (line 2 of the file) holds a NUL byte in column 1: '2.5\\0'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const TempFile file(c.contents);
        LoadChoice choice;
        choice.toRow = 10;
        choice.column = c.column;
        choice.headerLineCount = c.headerLines;
        const DataColumnRead read = ReadDataColumn(file.path(), choice, c.separator);
        EXPECT_EQ(read.error, c.error);
        EXPECT_TRUE(read.values.empty());
    }
}

TEST(DataFileReader, ScanFailureNamesTheLineAndShowsItsBytes)
{
    struct Case {
        std::string contents;
        std::string error;
        std::int64_t failedLine;
    };
    const std::string hint = "\nIf it is a header line, give the number of header lines to skip";
    const std::string a197(197, 'a');
    const Case cases[] = {
        { std::string("1.5\n2.5\0\n", 9),
            "Incorrecty float format\nLine 2 of the file is not a row of numbers (it holds a NUL byte): 2.5\\0", 2 },
        { "Title\n\n7 \x01 clocks\n",
            "Incorrecty float format\nLine 3 of the file is not a row of numbers: 7 \\x01 clocks" + hint, 3 },
        // A long line is cut before the UTF-8 character that straddles the cut.
        { "1\n2\n1 " + a197 + "\xC3\xA9tail\n",
            "Incorrecty float format\nLine 3 of the file is not a row of numbers: 1 " + a197 + "...", 3 },
        { "", "Incorrecty float format\nNo line of the file begins with a number", 0 },
    };
    for (const Case& c : cases) {
        const TempFile file(c.contents);
        const DataFileScan scan = ScanDataFile(file.path(), '.');
        EXPECT_EQ(scan.error, c.error);
        EXPECT_EQ(scan.failedLine, c.failedLine) << c.error;
    }
}

// A header-line count takes the first N lines whatever they hold; the data
// start at the next line that holds a field.
TEST(DataFileReader, GivenHeaderLineCountReadsPastATitleThatBeginsWithANumber)
{
    struct Case {
        std::string contents;
        std::int64_t headerLines;
        std::vector<std::string> header;
        Values values;
        std::string error;
    };
    const Case cases[] = {
        { "10 MHz OCXO vs H-maser, 2024-05-01\n1.5\n2.5\n3.5\n", 1, { "10 MHz OCXO vs H-maser, 2024-05-01" },
            { 1.5, 2.5, 3.5 }, "" },
        { "2024-05-01 run 7\n\n1.5\n2.5\n", 2, { "2024-05-01 run 7", "" }, { 1.5, 2.5 }, "" },
        // Zero header lines: a text first line is then a data line that fails.
        { "Frequency\n1.5\n", 0, {}, {},
            "Incorrecty float format\nLine 1 of the file is not a row of numbers: Frequency"
                + std::string("\nIf it is "
                              "a header line, give "
                              "the number of "
                              "header lines to "
                              "skip") },
        { "title\n1.5\n", 3, { "title", "1.5" }, {},
            "Incorrecty float format\nThe file has 2 line(s), no data after the 3 header line(s) asked for" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        const TempFile file(c.contents);
        const DataFileScan scan = ScanDataFile(file.path(), '.', noProgress(), c.headerLines);
        EXPECT_EQ(scan.error, c.error);
        EXPECT_EQ(scan.headerLines, c.header);
        if (scan.failed())
            continue;
        const DataColumnRead read = ReadDataColumn(file.path(), initialLoadChoice(scan), scan.decimalSeparator);
        EXPECT_EQ(read.values, c.values);
    }
}

// Rows of gaps at the top of a file are data, never header lines: they keep
// their place, so the rows and the time base stay where the file has them.
TEST(DataFileReader, LeadingNanRowsAreGapsNotHeaderLines)
{
    // NaN compares unequal to itself: each gap becomes a mark no value takes here.
    constexpr double kGapMark = -1e300;
    const auto shape = [kGapMark](Values values) {
        std::replace_if(
            values.begin(), values.end(), [](double v) { return std::isnan(v); }, kGapMark);
        return values;
    };
    const double gap = kGapMark;
    struct Case {
        std::string contents;
        int column;
        std::vector<std::string> header;
        char separatorIn, separatorOut;
        std::int64_t estimatedRows;
        Values values; // a gap as kGapMark; empty for the case of many gaps, checked below
    };
    std::string manyGaps;
    for (int k = 0; k < 4000; ++k)
        manyGaps += "nan\n";
    const Case cases[] = {
        { "nan\nNaN\n1.5\n2.5\n", 1, {}, '.', '.', 5, { gap, gap, 1.5, 2.5 } },
        { "Frequency\n-nan\n1.5\n", 1, { "Frequency" }, '.', '.', 3, { gap, 1.5 } },
        // The decimal separator is settled on the first number, past the gaps.
        { "nan 1,5\n2,5 3,5\n", 2, {}, '.', ',', 3, { 1.5, 3.5 } },
        { manyGaps + "1,5\n2,5\n", 1, {}, '.', ',', 4002, {} },
        { "nan,1.5\n2.5,3.5\n", 2, {}, '.', '.', 3, { 1.5, 3.5 } },
        { "nan;1,5\n2,5;;\n", 1, {}, '.', ',', 3, { gap, 2.5 } },
        // A header line that begins with the word "Nan" stays a header line.
        { "Nan clock readings\n1.5\n", 1, { "Nan clock readings" }, '.', '.', 2, { 1.5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents.substr(0, 40));
        const TempFile file(c.contents);
        const DataFileScan scan = ScanDataFile(file.path(), c.separatorIn);
        ASSERT_FALSE(scan.failed()) << scan.error;
        EXPECT_EQ(scan.headerLines, c.header);
        EXPECT_EQ(scan.decimalSeparator, c.separatorOut);
        EXPECT_EQ(scan.estimatedRows, c.estimatedRows);
        LoadChoice choice = initialLoadChoice(scan);
        choice.column = c.column;
        const DataColumnRead read = ReadDataColumn(file.path(), choice, scan.decimalSeparator);
        ASSERT_FALSE(read.failed()) << read.error;
        if (c.values.empty()) {
            ASSERT_EQ(read.values.size(), 4002u);
            EXPECT_EQ(
                std::count_if(read.values.begin(), read.values.end(), [](double v) { return std::isnan(v); }), 4000);
            EXPECT_EQ(read.values.back(), 2.5);
        } else {
            EXPECT_EQ(shape(read.values), c.values);
        }
    }
    // The rows keep their numbers: row 3 is the first number, as in the file.
    const TempFile file("nan\nnan\n7\n8\n9\n");
    LoadChoice choice = initialLoadChoice(ScanDataFile(file.path(), '.'));
    choice.fromRow = 3;
    choice.toRow = 4;
    EXPECT_EQ(ReadDataColumn(file.path(), choice, '.').values, (Values { 7, 8 }));
}

TEST(DataFileReader, LongLinesAreReadWhole)
{
    // Far beyond the pieces of 255 and 1023 characters an older reader cut lines
    // into, within the longest line the reader takes; the second header line
    // runs over the end of the first block the reader reads, whose buffer then grows.
    const std::string header = "Header " + std::string(600'000, 'h');
    const std::string secondHeader = "Header " + std::string(LineReader::kBlockSize + 500'000, 'i');
    std::string row;
    constexpr int kFields = 1500;
    for (int k = 1; k <= kFields; ++k)
        row += std::to_string(k) + ".5 ";
    std::string contents = header + "\n" + secondHeader + "\n";
    for (int r = 0; r < 6; ++r)
        contents += row + "\n";
    const TempFile file(contents);

    const DataFileScan scan = ScanDataFile(file.path(), '.');
    ASSERT_FALSE(scan.failed());
    EXPECT_EQ(scan.headerLines, (std::vector<std::string> { header, secondHeader }));
    EXPECT_EQ(scan.fieldCount, kFields);
    EXPECT_EQ(scan.widestRow, kFields);
    ASSERT_EQ(scan.previewRows.size(), 4u);
    EXPECT_EQ(scan.previewRows[3].back(), kFields + 0.5);
    EXPECT_EQ(scan.estimatedRows, 6);

    LoadChoice choice = initialLoadChoice(scan);
    choice.column = kFields;
    EXPECT_EQ(ReadDataColumn(file.path(), choice, '.').values, Values(6, kFields + 0.5));
}

TEST(DataFileReader, EstimateIsOneMoreThanUpToFourDataLinesElseTheCount)
{
    for (int D = 1; D <= 8; ++D) {
        for (const bool finalLineFeed : { true, false }) {
            std::string contents;
            for (int k = 1; k <= D; ++k)
                contents += std::to_string(k) + (k < D || finalLineFeed ? "\n" : "");
            const TempFile file(contents);
            const DataFileScan scan = ScanDataFile(file.path(), '.');
            EXPECT_EQ(scan.estimatedRows, D <= 4 ? D + 1 : D) << D << " lines, final line feed " << finalLineFeed;
            EXPECT_EQ(
                ReadDataColumn(file.path(), initialLoadChoice(scan), '.').values.size(), static_cast<std::size_t>(D));
        }
    }
}

TEST(DataFileReader, PathsLongerThanAnyOldBufferAreUsedWhole)
{
    // Five folders of 240 characters: a path of more than 1200 characters.
    const auto root = uniqueTempPath("long_path");
    auto folder = root;
    for (int k = 0; k < 5; ++k)
        folder /= std::string(240, static_cast<char>('a' + k));
    std::filesystem::create_directories(folder);
    const auto path = folder / "three_values.dat";
    std::filesystem::copy_file(fixture("three_values.dat"), path, std::filesystem::copy_options::overwrite_existing);
    ASSERT_GT(path.native().size(), 1200u);

    const DataFileScan scan = ScanDataFile(path, '.');
    const DataColumnRead read = ReadDataColumn(path, initialLoadChoice(scan), '.');
    std::filesystem::remove_all(root);
    EXPECT_TRUE(scan.opened);
    EXPECT_EQ(read.values, (Values { 1, 2, 3 }));
}

TEST(DataFileReader, FirstFieldTestIsPrintfNotationWithThePoint)
{
    for (const char* yes : { "12", "12abc", "1,5", "-3", "+.5", ".5e3", "5.", "0x1p3", "1e", "-.5" })
        EXPECT_TRUE(beginsWithNumber(yes)) << yes;
    for (const char* no : { "", "abc", "-", "+", ".", "-.", ",5", "e5", "inf", "nan", "x7", "--1" })
        EXPECT_FALSE(beginsWithNumber(no)) << no;
}

TEST(DataFileReader, FieldConversionIsStrict)
{
    struct Case {
        const char* field;
        char separator;
        bool converts;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { "1.5", '.', true, 1.5 },
        { "+1.5", '.', true, 1.5 },
        { "-2.5e-3", '.', true, -2.5e-3 },
        { "7E+2", '.', true, 700 },
        { ".5", '.', true, 0.5 },
        { "5.", '.', true, 5 },
        { "1,5", ',', true, 1.5 },
        { ",5", ',', true, 0.5 },
        { "-1,25E1", ',', true, -12.5 },
        { "12", ',', true, 12 },
        { "1e999", '.', true, inf },
        { "-1e999", '.', true, -inf },
        { "1e-999", '.', true, 0 },
        { "1,5", '.', false, 0 },
        { "1.5", ',', false, 0 },
        { "1.000,5", ',', false, 0 },
        { "1.5.5", '.', false, 0 },
        { ".", '.', false, 0 },
        { "-", '.', false, 0 },
        { "1e", '.', false, 0 },
        { "1e+", '.', false, 0 },
        { "e5", '.', false, 0 },
        { "12abc", '.', false, 0 },
        { "+-1", '.', false, 0 },
        { "inf", '.', false, 0 },
        { "nan", '.', false, 0 },
        { "0x10", '.', false, 0 },
        { "", '.', false, 0 },
    };
    for (const Case& c : cases) {
        double value = -42.0;
        EXPECT_EQ(convertField(c.field, c.separator, value), c.converts) << c.field << " with " << c.separator;
        if (c.converts) {
            EXPECT_EQ(value, c.value) << c.field;
        }
    }
    // A field longer than any stack buffer still converts.
    double value = 0.0;
    EXPECT_TRUE(convertField("0," + std::string(200, '0') + "1e201", ',', value));
    EXPECT_DOUBLE_EQ(value, 1.0);
}

// The read converts each line's first field in one pass where it can; every
// line must give what finding, testing and converting the field in turn give.
TEST(DataFileReader, FirstFieldInOnePassAgreesWithTheLongWay)
{
    const auto longWay = [](std::string_view line, char separator, double& value) {
        const std::string_view field = firstField(line);
        if (field.empty())
            return FieldValue::Missing;
        if (!beginsWithNumber(field))
            return FieldValue::NotANumber;
        return convertField(field, separator, value) ? FieldValue::Converted : FieldValue::NotConvertible;
    };
    const std::string digits64 = "1," + std::string(62, '5');
    const std::string lines[] = { "", "   ", "1.5", "1,5", "1,5 2,5", "12 1,5", "1.5,3", "1,5,3", "1e5,3", "-1,25E1",
        "+1,5", "-1.25e-11\t7", "  -,5", ",5", "1,5e999", "1.5e999 2", "12abc", "-", "abc 1", digits64, digits64 + "5",
        digits64 + " 7", std::string(1, '1').append(70, '0').append(",5") };
    for (const char separator : { '.', ',' })
        for (const std::string& line : lines) {
            double quick = -42.0;
            double slow = -42.0;
            const FieldValue expected = longWay(line, separator, slow);
            EXPECT_EQ(convertFirstField(line, separator, quick), expected) << line << " with " << separator;
            if (expected == FieldValue::Converted) {
                EXPECT_EQ(quick, slow) << line << " with " << separator;
            }
        }
}

TEST(DataFileReader, NumbersDoNotDependOnTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string restore = previous ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no German locale on this machine";
    const DataFileScan scan = ScanDataFile(fixture("two_line_header.dat"), '.');
    const DataColumnRead read = ReadDataColumn(fixture("two_line_header.dat"), initialLoadChoice(scan), '.');
    const DataFileScan comma = ScanDataFile(fixture("comma_decimal.dat"), '.');
    std::setlocale(LC_NUMERIC, restore.c_str());

    EXPECT_EQ(scan.decimalSeparator, '.');
    EXPECT_EQ(read.values, (Values { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_EQ(comma.decimalSeparator, ',');
    EXPECT_EQ(comma.previewRows.front(), (Values { 1.5, 2.25 }));
}

TEST(DataFileReader, ProgressIsThrottledAndEndsAtOneHundred)
{
    std::string contents;
    constexpr int kLines = 200000;
    for (int k = 0; k < kLines; ++k)
        contents += "1.25e-11\n";
    const TempFile file(contents);

    RecordingSink scanSink;
    const DataFileScan scan = ScanDataFile(file.path(), '.', scanSink);
    EXPECT_EQ(scan.estimatedRows, kLines);
    RecordingSink readSink;
    const DataColumnRead read = ReadDataColumn(file.path(), initialLoadChoice(scan), '.', readSink);
    EXPECT_EQ(read.values, Values(kLines, 1.25e-11));

    for (const RecordingSink* sink : { &scanSink, &readSink }) {
        ASSERT_FALSE(sink->positions.empty());
        EXPECT_EQ(sink->positions.back(), 100);
        EXPECT_TRUE(std::is_sorted(sink->positions.begin(), sink->positions.end()));
        EXPECT_EQ(sink->messageRuns, static_cast<int>(sink->positions.size()));
        // Never once per line: a few dozen calls a second at most.
        EXPECT_LT(sink->positions.size(), 100u);
    }
}
