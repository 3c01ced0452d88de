/*
 * Checks that a prepared report survives being written to a file and read back, and that the
 * reader refuses other input with a message naming the file and the reason. Comparisons go sheet
 * by sheet and item by item through expectSameReport. Broken input is made by writing a good
 * report and then changing or cutting bytes at known offsets, so these tests depend on the exact
 * layout of the format. Further tests cover files stored by earlier builds, the limits on counts
 * and sizes, and paths that are not regular files.
 */
#include "sample_report.h"

#include "report/render/report_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <random>

#include <sys/stat.h>

namespace {

// Compares two items field by field instead of as a whole, so that a failure names the field that
// differs. A field added to an item type needs a line here, or its loss in the file goes
// unnoticed.
void expectSameItem(const SheetItem& a, const SheetItem& b)
{
    // Has to come first: the std::get calls on `b` below throw if it holds another kind of item
    // than `a`.
    ASSERT_EQ(a.index(), b.index());
    if (const auto* text = std::get_if<TextItem>(&a)) {
        const TextItem& other = std::get<TextItem>(b);
        EXPECT_EQ(text->rect, other.rect);
        EXPECT_EQ(text->text, other.text);
        EXPECT_EQ(text->fontFamily, other.fontFamily);
        EXPECT_EQ(text->pointSize, other.pointSize);
        EXPECT_EQ(text->bold, other.bold);
        EXPECT_EQ(text->colour, other.colour);
        EXPECT_EQ(text->alignment, other.alignment);
        EXPECT_EQ(text->fill, other.fill);
        EXPECT_EQ(text->frameWidth, other.frameWidth);
    } else if (const auto* line = std::get_if<LineItem>(&a)) {
        const LineItem& other = std::get<LineItem>(b);
        EXPECT_EQ(line->line, other.line);
        EXPECT_EQ(line->width, other.width);
        EXPECT_EQ(line->colour, other.colour);
    } else {
        const PictureItem& picture = std::get<PictureItem>(a);
        const PictureItem& other = std::get<PictureItem>(b);
        EXPECT_EQ(picture.rect, other.rect);
        // Figures are compared by their SVG bytes, so the file must give them back unchanged and
        // not merely draw the same picture.
        EXPECT_EQ(picture.figure.svg(), other.figure.svg());
    }
}

void expectSameReport(const PreparedReport& a, const PreparedReport& b)
{
    // The sizes are asserted before the loops because both reports are indexed with the counts of
    // the first.
    ASSERT_EQ(a.sheets.size(), b.sheets.size());
    for (std::size_t k = 0; k < a.sheets.size(); ++k) {
        EXPECT_EQ(a.sheets[k].size, b.sheets[k].size);
        ASSERT_EQ(a.sheets[k].items.size(), b.sheets[k].items.size()) << "sheet " << k + 1;
        for (std::size_t i = 0; i < a.sheets[k].items.size(); ++i) {
            // Adds the sheet and item number to failures raised inside expectSameItem, which does
            // not know them itself.
            SCOPED_TRACE(testing::Message() << "sheet " << k + 1 << ", item " << i);
            expectSameItem(a.sheets[k].items[i], b.sheets[k].items[i]);
        }
    }
}

// A report with every kind of item, also a text of every script.
PreparedReport everyKindOfItem()
{
    PreparedReport report = sampleReport(12);
    // Adds what the sample's own texts may lack: a line break, letters outside Latin, two
    // alignment flags combined, and a fill whose four channels all differ, so that swapped
    // channels or a lost alpha value would show.
    TextItem text;
    text.rect = QRectF(1.5, 2.25, 300, 40);
    text.text = QStringLiteral("τ₀ = 1 s\nÉcart-type d'Allan, 阿伦方差");
    text.alignment = Qt::AlignRight | Qt::AlignBottom;
    text.fill = QColor(1, 2, 3, 4);
    report.sheets.front().items.emplace_back(text);
    return report;
}

// Takes the array by value, so the caller's good file stays as it is and can serve for the next
// case. The four bytes from `offset` on must lie inside the array.
QByteArray withBigEndian32(QByteArray bytes, qsizetype offset, quint32 value)
{
    qToBigEndian(value, bytes.data() + offset);
    return bytes;
}

QByteArray withDouble(QByteArray bytes, qsizetype offset, double value)
{
    // Copies the bit pattern of the double into an integer of the same size, which can then be
    // stored in big-endian order like the other numbers. This also carries a NaN over.
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToBigEndian(bits, bytes.data() + offset);
    return bytes;
}

// A report of one sheet holding one vector figure of `svg`.
QByteArray reportWithFigure(const QByteArray& svg)
{
    Sheet sheet;
    sheet.size = QSizeF(200, 100);
    sheet.items.emplace_back(PictureItem { QRectF(10, 10, 180, 80), SvgFigure(svg) });
    PreparedReport report;
    report.sheets.push_back(sheet);
    return writeReport(report);
}

} // namespace

TEST(ReportFile, SaveThenLoadGivesTheSameSheets)
{
    const PreparedReport report = everyKindOfItem();
    QTemporaryDir dir;
    const QString path = dir.filePath("results.frp");
    // An empty string means success; otherwise saveReportFile returns the message.
    ASSERT_EQ(saveReportFile(report, path), QString());
    const ReportReadResult loaded = loadReportFile(path);
    ASSERT_TRUE(loaded.report.has_value()) << loaded.error.toStdString();
    EXPECT_TRUE(loaded.error.isEmpty());
    expectSameReport(report, *loaded.report);

    // Saving again over the file replaces it.
    ASSERT_EQ(saveReportFile(sampleReport(2), path), QString());
    // The second report is shorter than the first, so bytes left over from the old file would
    // show. Preparing it twice gives equal reports because the sample uses a fixed time.
    expectSameReport(sampleReport(2), *loadReportFile(path).report);
}

TEST(ReportFile, AFileOfFormatVersionTwoStillReads)
{
    // Written by the first build of format version 2; later builds read it.
    const ReportReadResult loaded = loadReportFile(KESTRA_TEST_DATA "/two_sheet_report_v2.frp");
    ASSERT_TRUE(loaded.report.has_value()) << loaded.error.toStdString();
    const PreparedReport& report = *loaded.report;
    ASSERT_EQ(report.sheets.size(), 2u);
    const QStringList first = sheetTexts(report.sheets[0]);
    const QStringList second = sheetTexts(report.sheets[1]);
    EXPECT_TRUE(first.contains("Kestra generated report"));
    EXPECT_TRUE(first.contains("Page 1 of 2"));
    EXPECT_TRUE(second.contains("Page 2 of 2"));
    EXPECT_TRUE(second.contains("0.00012346  "));
    EXPECT_TRUE(second.contains("ADEV_Max"));
    int vectorFigures = 0;
    for (const Sheet& sheet : report.sheets)
        for (const SheetItem& item : sheet.items)
            if (const auto* picture = std::get_if<PictureItem>(&item))
                vectorFigures += picture->figure.isValid();
    EXPECT_EQ(vectorFigures, 3);
}

TEST(ReportFile, AFileOfFormatVersionOneIsRefused)
{
    // Version 1 stored its figures in a format whose reader is not safe on
    // hostile input; such a file is refused before any figure is read.
    const ReportReadResult loaded = loadReportFile(KESTRA_TEST_DATA "/two_sheet_report_v1.frp");
    EXPECT_FALSE(loaded.report.has_value());
    EXPECT_TRUE(loaded.error.contains("has format version 1; this Kestra reads version 2 only"))
        << loaded.error.toStdString();
    EXPECT_TRUE(loaded.error.contains("An older Kestra wrote it")) << loaded.error.toStdString();
}

TEST(ReportFile, AnythingElseIsRefusedWithAMessage)
{
    const QByteArray good = writeReport(sampleReport(3));
    // Shows that the unchanged file reads well; without this the refusals below could have some
    // other cause than the damage.
    ASSERT_TRUE(readReport(good, "good.frp").report.has_value());

    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(20261215);
    QByteArray noise(4096, '\0');
    for (char& c : noise)
        c = char(random() & 0xff);
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'k';
    QByteArray newer = good;
    // The offsets here and below follow the layout: 13 bytes of magic, the version in 2 bytes at
    // 13, the sheet count in 4 at 15, the first sheet's size as two doubles from 19, its item
    // count at 35, the kind of its first item at 39, and that item's data from 40. A change to the
    // format moves them.
    qToBigEndian(quint16(kReportFormatVersion + 1), newer.data() + 13);
    QByteArray older = good;
    qToBigEndian(quint16(kReportFormatVersion - 1), older.data() + 13);
    const QByteArray figure = SvgFigure::record(QSizeF(100, 50), 96, [](QPaintDevice& device) {
        // The painter is a temporary, so it ends its work on the device within this statement,
        // before the recording is finished.
        QPainter(&device).drawLine(0, 0, 100, 50);
    }).svg();
    // The same check for the figure: the intact one reads, so the cut one below is refused for
    // being cut.
    ASSERT_TRUE(readReport(reportWithFigure(figure), "good.frp").report.has_value());
    QByteArray versionZero = good;
    // No build has a version 0, so it counts as damage, whereas version 1 is reported as written
    // by an older program.
    qToBigEndian(quint16(0), versionZero.data() + 13);
    QByteArray badKind = good;
    badKind[35 + 4] = char(7); // kind of the first item of the first sheet

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // Cuts fall inside a field on purpose: 14 bytes end halfway through the version, 17 halfway
    // through the sheet count. The good file has two sheets, so a count of 3 runs past its end. A
    // width of 1e5 points is about 35 m, while the long side of A0 is about 3370 points. The text
    // length stands at 40 + 32 = 72, behind the four doubles of the first item's rectangle.
    const Case cases[] = {
        { "empty", QByteArray(), "is not a Kestra report file" },
        { "random bytes", noise, "is not a Kestra report file" },
        { "a data file", QByteArray("1.0e-9\n2.0e-9\n"), "is not a Kestra report file" },
        { "wrong magic", wrongMagic, "is not a Kestra report file" },
        { "magic only", good.left(13), "damaged" },
        { "cut in the version", good.left(14), "damaged" },
        { "cut in the sheet count", good.left(17), "damaged" },
        { "cut in the first sheet", good.left(40), "damaged" },
        { "cut in the middle", good.left(good.size() / 2), "damaged" },
        { "last byte missing", good.left(good.size() - 1), "damaged" },
        { "a byte too many", good + '\0', "damaged" },
        { "newer version", newer, "A newer Kestra wrote it" },
        { "older version", older, "An older Kestra wrote it" },
        { "version 0", versionZero, "damaged" },
        { "sheet count lies", withBigEndian32(good, 15, 0xffffffffu), "damaged" },
        { "sheet count one too many", withBigEndian32(good, 15, 3), "damaged" },
        { "sheet wider than A0", withDouble(good, 19, 1e5), "size out of range" },
        { "sheet of no width", withDouble(good, 19, 0.0), "size out of range" },
        { "position not a number", withDouble(good, 40, std::numeric_limits<double>::quiet_NaN()),
            "position out of range" },
        { "item count lies", withBigEndian32(good, 35, 0x7fffffffu), "damaged" },
        { "unknown item kind", badKind, "unknown kind" },
        { "text length lies", withBigEndian32(good, 40 + 32, 0x7ffffff0u), "damaged" },
        { "figure not SVG", reportWithFigure("QPIC not a figure"), "a figure cannot be read" },
        { "figure cut short", reportWithFigure(figure.left(figure.size() / 2)), "a figure cannot be read" },
        { "figure empty", reportWithFigure(QByteArray()), "a figure cannot be read" },
        { "figure of another XML", reportWithFigure("<html><body/></html>"), "a figure cannot be read" },
    };
    for (const Case& c : cases) {
        const ReportReadResult result = readReport(c.bytes, "bad.frp");
        EXPECT_FALSE(result.report.has_value()) << c.name;
        // The name in the message is the second argument of readReport; the bytes here come from
        // no file.
        EXPECT_TRUE(result.error.contains("'bad.frp'")) << c.name << ": " << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(c.message)) << c.name << ": " << result.error.toStdString();
    }
}

TEST(ReportFile, FilesThatCannotBeOpenedOrWrittenAreNamed)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.frp");
    const ReportReadResult result = loadReportFile(missing);
    EXPECT_FALSE(result.report.has_value());
    EXPECT_TRUE(result.error.contains(missing));

    // The folder is never created, so the file cannot be opened for writing, and the returned
    // message must name the full path.
    const QString unwritable = dir.filePath("no-such-folder/results.frp");
    EXPECT_TRUE(saveReportFile(sampleReport(1), unwritable).contains(unwritable));
}

TEST(ReportFile, CountsBeyondAnyReportAreRefusedWithTheirLimit)
{
    // Builds a report with the given numbers of sheets and equal items. The items may lie on top
    // of each other, as the reader checks counts and sizes and not the layout.
    const auto withSheets = [](int count, int items, const QString& text) {
        PreparedReport report;
        for (int k = 0; k < count; ++k) {
            Sheet sheet;
            sheet.size = QSizeF(595.28, 841.89);
            for (int i = 0; i < items; ++i) {
                TextItem item;
                item.rect = QRectF(10, 10, 100, 20);
                item.text = text;
                sheet.items.emplace_back(item);
            }
            report.sheets.push_back(sheet);
        }
        return writeReport(report);
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message; // empty: read
    };
    // Each limit is tested in pairs, the largest allowed value and one more, which pins it
    // exactly. The text limit counts bytes, and an 'x' takes one.
    const Case cases[] = {
        { "1000 sheets", withSheets(1000, 0, {}), "" },
        { "1001 sheets", withSheets(1001, 0, {}), "it has more than 1000 sheets" },
        { "10000 items", withSheets(1, 10'000, "x"), "" },
        { "10001 items", withSheets(1, 10'001, "x"), "a sheet holds more than 10000 items" },
        { "text of 65536 bytes", withSheets(1, 1, QString(65'536, QLatin1Char('x'))), "" },
        { "text of 65537 bytes", withSheets(1, 1, QString(65'537, QLatin1Char('x'))),
            "it holds a text of more than 65536 bytes" },
    };
    for (const Case& c : cases) {
        const ReportReadResult result = readReport(c.bytes, "big.frp");
        if (*c.message == '\0') {
            EXPECT_TRUE(result.report.has_value()) << c.name << ": " << result.error.toStdString();
            continue;
        }
        EXPECT_FALSE(result.report.has_value()) << c.name;
        // These files are well formed but exceed a limit, so the message says "refused" and does
        // not call them damaged.
        EXPECT_TRUE(result.error.startsWith("The report file 'big.frp' is refused: ")) << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(c.message)) << c.name << ": " << result.error.toStdString();
    }
}

TEST(ReportFile, AFigureIsRefusedWithTheReasonOfTheFigureCheck)
{
    // Apart from the instruction in front, this is a small SVG document with a root and a view
    // box, so the message has to name the instruction as the reason.
    const QByteArray svg = R"(<?xml-stylesheet type="text/css" href="/dev/zero"?>)"
                           R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"/>)";
    const ReportReadResult result = readReport(reportWithFigure(svg), "sheet.frp");
    // The report is refused as a whole for one bad figure; it is not returned with the figure left
    // out.
    EXPECT_FALSE(result.report.has_value());
    EXPECT_TRUE(result.error.contains("a figure cannot be read: it holds a processing instruction"))
        << result.error.toStdString();
}

TEST(ReportFile, OnlyRegularFilesAreRead)
{
    // A pipe would make the reading wait for ever, a device such as
    // /dev/zero never end; neither is read at all.
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.frp");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A pipe, a device and a folder: three kinds of path that exist and yet must get the same
    // message.
    for (const QString& path : { pipe, QStringLiteral("/dev/zero"), dir.path() }) {
        const ReportReadResult result = loadReportFile(path);
        EXPECT_FALSE(result.report.has_value()) << path.toStdString();
        EXPECT_EQ(
            result.error, QStringLiteral("'%1' is not a Kestra report file: it is not a regular file.").arg(path));
    }
    // A file larger than the cap is refused by its size, without reading it.
    const QString sparse = dir.filePath("sparse.frp");
    QFile large(sparse);
    // One byte over 2^30. Resizing sets the length without writing data. The shift is done in
    // qint64 so that the type of the size is 64 bits wide throughout.
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize((qint64(1) << 30) + 1));
    large.close();
    EXPECT_EQ(
        loadReportFile(sparse).error, QStringLiteral("'%1' is too large to be a Kestra report file.").arg(sparse));
    // A regular file is read to its end, whatever size it reports.
    const QString path = dir.filePath("large.frp");
    PreparedReport report = sampleReport(1);
    TextItem longText;
    // 60,000 characters stay below the limit of 65,536 bytes for one text, so the file becomes
    // large through the number of items and not through one that would be refused.
    longText.text = QString(60'000, QLatin1Char('x'));
    report.sheets.front().items.insert(report.sheets.front().items.end(), 20, longText);
    ASSERT_EQ(saveReportFile(report, path), QString());
    // 20 copies of 60,000 bytes make 1,200,000, more than the 1,048,576 asked for here, so the
    // read back covers a file of over 1 MiB.
    ASSERT_GT(QFileInfo(path).size(), 1 << 20);
    expectSameReport(report, *loadReportFile(path).report);
}
