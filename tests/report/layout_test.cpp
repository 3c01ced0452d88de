#include "sample_report.h"

#include "report/render/text_metrics.h"
#include "report/report_texts.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>

namespace {

const QString kPath = QStringLiteral("/tmp/kestra-data/clock_a.dat");
constexpr double kEpsilon = 1e-6;

std::string tauCell(int element)
{
    return QString::number(element).leftJustified(12).toStdString();
}

// The y of the footer rule: the lowest line of the sheet.
double footerRuleY(const Sheet& sheet)
{
    double y = -1;
    for (const SheetItem& item : sheet.items)
        if (const auto* line = std::get_if<LineItem>(&item))
            y = std::max(y, line->line.y1());
    return y;
}

QRectF itemRect(const SheetItem& item)
{
    if (const auto* text = std::get_if<TextItem>(&item))
        return text->rect;
    if (const auto* picture = std::get_if<PictureItem>(&item))
        return picture->rect;
    const QLineF line = std::get<LineItem>(item).line;
    return QRectF(line.p1(), line.p2()).normalized();
}

// Every sheet: "Page k of N" once, the file path in its header, and nothing of
// the body reaching into the footer.
void expectSheetFrame(const PreparedReport& report)
{
    const int total = int(report.sheets.size());
    for (int k = 0; k < total; ++k) {
        const Sheet& sheet = report.sheets[std::size_t(k)];
        const QStringList texts = sheetTexts(sheet);
        EXPECT_EQ(texts.count(QStringLiteral("Page %1 of %2").arg(k + 1).arg(total)), 1) << "sheet " << k + 1;
        EXPECT_EQ(texts.count(kPath), 1) << "sheet " << k + 1;
        const double footer = footerRuleY(sheet);
        ASSERT_GT(footer, sheet.size.height() / 2);
        for (const SheetItem& item : sheet.items) {
            const QRectF rect = itemRect(item);
            if (rect.top() < footer - kEpsilon) {
                EXPECT_LE(rect.bottom(), footer + kEpsilon) << "sheet " << k + 1;
            }
        }
    }
}

// The tau cells of every sheet, in order, with the sheet they stand on.
std::vector<std::pair<int, std::string>> tauCells(const PreparedReport& report)
{
    std::vector<std::pair<int, std::string>> cells;
    for (std::size_t k = 0; k < report.sheets.size(); ++k)
        for (const SheetItem& item : report.sheets[k].items)
            if (const auto* text = std::get_if<TextItem>(&item); text
                && std::abs(text->rect.left() - 56 * kPointsPerTemplateUnit) < kEpsilon && text->rect.width() < 70
                && text->text != "Tau")
                cells.emplace_back(int(k), text->text.toStdString());
    return cells;
}

// The index of the sheet holding `text`, or -1.
int sheetOf(const PreparedReport& report, const QString& text)
{
    for (std::size_t k = 0; k < report.sheets.size(); ++k)
        if (sheetTexts(report.sheets[k]).contains(text))
            return int(k);
    return -1;
}

} // namespace

TEST(ReportLayout, ShortTableMakesOneSheetPerTemplatePage)
{
    const PreparedReport report = sampleReport(3);
    ASSERT_EQ(report.sheets.size(), 2u);
    for (const Sheet& sheet : report.sheets) {
        EXPECT_NEAR(sheet.size.width(), 210 / 25.4 * 72, 1e-6);
        EXPECT_NEAR(sheet.size.height(), 297 / 25.4 * 72, 1e-6);
    }
    expectSheetFrame(report);

    const QStringList first = sheetTexts(report.sheets[0]);
    const QStringList second = sheetTexts(report.sheets[1]);
    EXPECT_TRUE(first.contains("Kestra generated report"));
    EXPECT_TRUE(first.contains("Figure 1 : Processed Data"));
    EXPECT_TRUE(first.contains("Figure 2 : Data PSD"));
    EXPECT_FALSE(second.contains("Kestra generated report"));
    EXPECT_TRUE(second.contains("Figure 3 : Allan Standard Deviation"));
    EXPECT_TRUE(second.join('\n').contains("HDEV = Overlapping HADAMARD STD DEV."));

    // The title stands where the template puts it, in points.
    const std::vector<TextItem> title = textItems(report.sheets[0], "Kestra generated report");
    ASSERT_EQ(title.size(), 1u);
    const QRectF expected(56 * kPointsPerTemplateUnit, 20 * kPointsPerTemplateUnit, 644 * kPointsPerTemplateUnit,
        34 * kPointsPerTemplateUnit);
    EXPECT_NEAR(title[0].rect.left(), expected.left(), kEpsilon);
    EXPECT_NEAR(title[0].rect.top(), expected.top(), kEpsilon);
    EXPECT_NEAR(title[0].rect.width(), expected.width(), kEpsilon);
    EXPECT_NEAR(title[0].rect.height(), expected.height(), kEpsilon);
    EXPECT_EQ(title[0].pointSize, 14.0);
    EXPECT_TRUE(title[0].bold);
    EXPECT_EQ(title[0].fill, QColor(235, 235, 235));

    // Figures 1 and 2 on the first sheet, figure 3 on the second.
    int pictures[2] = { 0, 0 };
    for (int k = 0; k < 2; ++k)
        for (const SheetItem& item : report.sheets[std::size_t(k)].items)
            pictures[k] += std::holds_alternative<PictureItem>(item);
    EXPECT_EQ(pictures[0], 2);
    EXPECT_EQ(pictures[1], 1);
}

TEST(ReportLayout, TenRowsInOrderWithTheirLooks)
{
    const PreparedReport report = sampleReport(10);
    expectSheetFrame(report);
    const auto cells = tauCells(report);
    ASSERT_EQ(cells.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(cells[std::size_t(i)].second, tauCell(i + 1));

    // The first row holds element 1 of every vector, shaded in the ADEV,
    // upper-bound and TDEV columns, all on one line.
    const Sheet& table = report.sheets[std::size_t(cells.front().first)];
    const std::vector<TextItem> tau = textItems(table, "1           ");
    ASSERT_EQ(tau.size(), 1u);
    const double rowTop = tau[0].rect.top();
    const std::pair<const char*, bool> row[] = { { "0.00012346  ", true }, { "0.00011     ", false },
        { "0.00013     ", true }, { "3e-05       ", false }, { "4e-09       ", true }, { "7e-05       ", false } };
    for (const auto& [text, shaded] : row) {
        const std::vector<TextItem> found = textItems(table, text);
        ASSERT_EQ(found.size(), 1u) << text;
        EXPECT_NEAR(found[0].rect.top(), rowTop, kEpsilon) << text;
        EXPECT_EQ(found[0].fill.has_value(), shaded) << text;
        if (shaded) {
            EXPECT_EQ(*found[0].fill, QColor(216, 216, 216));
        }
    }
    const std::vector<TextItem> heading = textItems(table, "ADEV_Min");
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_GT(heading[0].frameWidth, 0.0);
    EXPECT_TRUE(heading[0].bold);
    EXPECT_LE(heading[0].rect.bottom(), rowTop + kEpsilon);

    // Figure 3 follows the last row: on its sheet below it, or on a later sheet.
    const int figureSheet = sheetOf(report, "Figure 3 : Allan Standard Deviation");
    EXPECT_GE(figureSheet, cells.back().first);
    EXPECT_EQ(figureSheet, int(report.sheets.size()) - 1);
}

TEST(ReportLayout, LongTableFlowsOverSheetsWithHeadingsRepeated)
{
    const int n = 60;
    const PreparedReport report = sampleReport(n);
    EXPECT_GE(report.sheets.size(), 3u);
    expectSheetFrame(report);

    const auto cells = tauCells(report);
    ASSERT_EQ(cells.size(), std::size_t(n));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(cells[std::size_t(i)].second, tauCell(i + 1));
    EXPECT_GT(cells.back().first, cells.front().first);

    // Every sheet with rows has the column headings once, above its first row.
    for (std::size_t k = 0; k < report.sheets.size(); ++k) {
        const Sheet& sheet = report.sheets[k];
        double firstRow = 1e9;
        for (const auto& [s, text] : cells)
            if (s == int(k))
                for (const TextItem& item : textItems(sheet, QString::fromStdString(text)))
                    firstRow = std::min(firstRow, item.rect.top());
        const std::vector<TextItem> headings = textItems(sheet, "Tau");
        if (firstRow == 1e9) {
            EXPECT_TRUE(headings.empty()) << "sheet " << k + 1;
            continue;
        }
        ASSERT_EQ(headings.size(), 1u) << "sheet " << k + 1;
        EXPECT_LE(headings[0].rect.bottom(), firstRow + kEpsilon);
    }
}

TEST(ReportLayout, GrowingTextPushesTheFollowingBands)
{
    AnalysisWorkspace ws = sampleWorkspace(3);
    SampleReport sample = sampleInputs(ws);
    // A data section of 25 lines, one of them long enough to wrap.
    QStringList lines;
    for (int i = 1; i <= 25; ++i)
        lines << QStringLiteral("       line %1").arg(i);
    lines[0] += QString(" word").repeated(60);
    sample.report.findObject("Memo1", ObjectKind::Text)->text = lines.join('\n');
    const PreparedReport report = prepareReport(sample.report, sample.inputs);
    expectSheetFrame(report);
    EXPECT_EQ(report.sheets.size(), 3u) << "page 1 needs a second sheet";

    const Sheet& first = report.sheets[0];
    const TextItem* memo1 = nullptr;
    for (const SheetItem& item : first.items)
        if (const auto* text = std::get_if<TextItem>(&item); text && text->text.startsWith("       line 1 word"))
            memo1 = text;
    ASSERT_NE(memo1, nullptr);
    const QStringList wrapped = memo1->text.split('\n');
    EXPECT_GT(wrapped.size(), 25) << "the long line is wrapped";
    EXPECT_TRUE(wrapped.contains("       line 25"));
    const double needed = wrapped.size() * lineSpacing(reportFont(kReportFontFamily, 10, false));
    EXPECT_GE(memo1->rect.height(), needed);

    // Figure 1 starts below the grown text; figure 2 moved to the next sheet.
    const auto pictureTop = [](const Sheet& sheet, int nth) {
        int seen = 0;
        for (const SheetItem& item : sheet.items)
            if (const auto* picture = std::get_if<PictureItem>(&item); picture && seen++ == nth)
                return picture->rect.top();
        return -1.0;
    };
    EXPECT_GE(pictureTop(first, 0), memo1->rect.bottom() - kEpsilon);
    EXPECT_EQ(sheetOf(report, "Figure 2 : Data PSD"), 1);
    EXPECT_EQ(sheetOf(report, "Kestra generated report"), 0);
}

TEST(ReportLayout, TextLongerThanASheetContinuesOnTheNextSheets)
{
    SampleReport sample = sampleInputs(sampleWorkspace(3));
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("       line %1").arg(i);
    sample.report.findObject("Memo1", ObjectKind::Text)->text = lines.join('\n');
    const PreparedReport report = prepareReport(sample.report, sample.inputs);
    expectSheetFrame(report);

    // Every line once, in order, over several sheets of the first page; the
    // first figure after the last line.
    const double spacing = lineSpacing(reportFont(kReportFontFamily, 10, false));
    QStringList seen;
    int lastSheet = -1;
    double lastBottom = 0;
    for (std::size_t k = 0; k < report.sheets.size(); ++k)
        for (const SheetItem& item : report.sheets[k].items)
            if (const auto* text = std::get_if<TextItem>(&item); text && text->text.startsWith("       line ")) {
                const QStringList part = text->text.split('\n');
                EXPECT_GE(text->rect.height(), part.size() * spacing) << "no line is cut off";
                seen << part;
                lastSheet = int(k);
                lastBottom = text->rect.bottom();
            }
    EXPECT_EQ(seen, lines);
    EXPECT_GE(lastSheet, 2);
    const int figureSheet = sheetOf(report, "Figure 1 : Processed Data");
    ASSERT_GE(figureSheet, lastSheet);
    if (figureSheet == lastSheet) {
        for (const SheetItem& item : report.sheets[std::size_t(figureSheet)].items) {
            if (const auto* picture = std::get_if<PictureItem>(&item)) {
                EXPECT_GE(picture->rect.top(), lastBottom - kEpsilon);
            }
        }
    }
    EXPECT_EQ(sheetOf(report, "Kestra generated report"), 0);
    EXPECT_EQ(sheetOf(report, "Figure 3 : Allan Standard Deviation"), int(report.sheets.size()) - 1);
}

TEST(ReportLayout, VariablesComeFromTheCallerFirst)
{
    ReportTemplate custom;
    TemplatePage page;
    TemplateBand band { "Data", BandKind::DataOnce, 20, 20, true, {} };
    band.objects.push_back({ "Memo", ObjectKind::Text, QRectF(20, 20, 700, 20),
        "[Date]|[Time]|[Unknown]|[tau]|[Page# ]/[TotalPages]", {}, 0 });
    page.bands.push_back(band);
    custom.pages.push_back(page);

    ReportInputs inputs;
    inputs.preparedAt = QDateTime(QDate(2026, 3, 12), QTime(10, 15, 30));
    std::vector<int> rows;
    inputs.value = [&rows](const QString& name, int row) -> std::optional<QString> {
        rows.push_back(row);
        if (name == "tau")
            return QStringLiteral("T");
        if (name == "Time")
            return QStringLiteral("noon");
        return std::nullopt;
    };
    const PreparedReport report = prepareReport(custom, inputs);
    ASSERT_EQ(report.sheets.size(), 1u);
    const QString date = QLocale::system().toString(QDate(2026, 3, 12), QLocale::ShortFormat);
    EXPECT_EQ(sheetTexts(report.sheets[0]), QStringList { date + "|noon|[Unknown]|T|1/1" });
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](int row) { return row == -1; }));
}

TEST(ReportLayout, WrapKeepsIndentsAndBreaksOverlongWords)
{
    const QFont font = reportFont(kReportFontFamily, 10, false);
    EXPECT_EQ(wrapText("short", font, 400), QStringList { "short" });
    EXPECT_EQ(wrapText("a\n\nb", font, 400), (QStringList { "a", "", "b" }));

    const QString words = QString("       ") + QString("alpha beta gamma ").repeated(20).trimmed();
    const QStringList wrapped = wrapText(words, font, 200);
    ASSERT_GT(wrapped.size(), 1);
    EXPECT_TRUE(wrapped[0].startsWith("       alpha"));
    for (qsizetype i = 1; i < wrapped.size(); ++i)
        EXPECT_FALSE(wrapped[i].startsWith(' ')) << wrapped[i].toStdString();
    EXPECT_EQ(wrapped.join(' '), words);

    const QString path = "/" + QString("directory").repeated(40) + "/clock.dat";
    const QStringList pieces = wrapText(path, font, 150);
    EXPECT_GT(pieces.size(), 5);
    EXPECT_EQ(pieces.join(QString()), path);
}

TEST(ReportLayout, LongPathWrapsInThePageHeaderAboveItsRule)
{
    std::string longPath = "/home/metrology";
    for (int level = 0; level < 4; ++level)
        longPath += "/measurements_of_the_hydrogen_maser_against_gps";
    AnalysisWorkspace ws = sampleWorkspace(3, longPath + "/clock_a.dat");
    SampleReport sample = sampleInputs(ws);
    const QString path = QString::fromStdString(ws.file_name);
    const PreparedReport report = prepareReport(sample.report, sample.inputs);
    ASSERT_GE(report.sheets.size(), 2u);
    for (const Sheet& sheet : report.sheets) {
        const TextItem* header = nullptr;
        for (const SheetItem& item : sheet.items)
            if (const auto* text = std::get_if<TextItem>(&item); text && QString(text->text).remove('\n') == path)
                header = text;
        ASSERT_NE(header, nullptr) << "the whole path, on every sheet";
        const int lines = int(header->text.count('\n')) + 1;
        EXPECT_GT(lines, 1);
        EXPECT_GE(header->rect.height() + kEpsilon, lines * lineSpacing(reportFont(kReportFontFamily, 10, true)));
        // The header's rule is the highest line; it and the body stand below the
        // path (the report's title, on the first sheet, stands above it).
        double rule = sheet.size.height();
        for (const SheetItem& item : sheet.items)
            if (const auto* line = std::get_if<LineItem>(&item))
                rule = std::min(rule, line->line.y1());
        EXPECT_GE(rule, header->rect.bottom() - kEpsilon);
        for (const SheetItem& item : sheet.items) {
            if (std::get_if<TextItem>(&item) == header || std::holds_alternative<LineItem>(item)
                || itemRect(item).top() < header->rect.top())
                continue;
            EXPECT_GE(itemRect(item).top(), rule - kEpsilon);
        }
    }
}

// The tables of the optional columns: every heading stays whole on one line,
// the longest ones ("TOTDEV_Max", "EDF_TOTDEV") too, every table stands apart
// from what is above it (the legend, the rows of the table before, the page
// header after a break), and a table that fits on a sheet stays whole.
TEST(ReportLayout, OptionalTablesKeepTheirHeadingsWholeAndStandApart)
{
    const int n = 30;
    AnalysisWorkspace ws = sampleWorkspace(n);
    SampleReport sample = sampleInputs(ws);
    ReportTexts texts;
    for (const char* header : { "EDF_ADEV", "MDEV_Min", "MDEV_Max", "TDEV_Min", "TDEV_Max", "HDEV_Min", "HDEV_Max",
             "EDF_MDEV", "EDF_HDEV", "Alpha", "Noise_ID", "TOTDEV", "TOTDEV_Min", "TOTDEV_Max", "EDF_TOTDEV" }) {
        texts.optionalColumns.push_back(header);
        texts.optionalColumnsLegend.push_back(std::string(header) + " = a optional column.");
    }
    addOptionalResultsTables(sample.report, texts);
    const auto tableValue = sample.inputs.value;
    sample.inputs.value = [tableValue](const QString& variable, int row) -> std::optional<QString> {
        if (variable.contains(QLatin1Char('_')) || variable.startsWith(QLatin1String("TOTDEV"))
            || variable == QLatin1String("Alpha"))
            return QStringLiteral("-1.2346e-12 ");
        return tableValue(variable, row);
    };
    const PreparedReport report = prepareReport(sample.report, sample.inputs);
    expectSheetFrame(report);

    constexpr double kLeastSpace = 3.0; // points between a heading and the item above it
    QStringList headings;
    for (const Sheet& sheet : report.sheets) {
        for (const SheetItem& item : sheet.items) {
            const auto* heading = std::get_if<TextItem>(&item);
            if (!heading || heading->frameWidth <= 0.0)
                continue;
            headings << heading->text;
            const QFont font = reportFont(heading->fontFamily, heading->pointSize, heading->bold);
            EXPECT_LE(textWidth(font, heading->text) + 2 * kTextPadding, heading->rect.width() + kEpsilon)
                << heading->text.toStdString();
            // The nearest item above the heading ends at least kLeastSpace above it.
            double above = -1.0;
            for (const SheetItem& other : sheet.items) {
                const QRectF rect = itemRect(other);
                if (rect.bottom() <= heading->rect.top() + kEpsilon && rect.right() > heading->rect.left()
                    && rect.left() < heading->rect.right())
                    above = std::max(above, rect.bottom());
            }
            if (above >= 0.0) {
                EXPECT_GE(heading->rect.top() - above, kLeastSpace) << heading->text.toStdString();
            }
        }
    }
    for (const std::string& header : texts.optionalColumns)
        EXPECT_GE(headings.count(QString::fromStdString(header)), 1) << header;

    // A table that fits on one sheet is never split: every sheet holds whole
    // columns of n further cells.
    for (std::size_t k = 0; k < report.sheets.size(); ++k)
        EXPECT_EQ(textItems(report.sheets[k], QStringLiteral("-1.2346e-12 ")).size() % n, 0u) << "sheet " << k + 1;
}
