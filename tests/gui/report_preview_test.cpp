#include "recording_dialogs.h"
#include "report/gui/report_preview.h"
#include "report/gui/sheet_column.h"
#include "report/render/report_file.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

PreparedReport oneSheetReport()
{
    TextItem text;
    text.rect = QRectF(50, 50, 300, 20);
    text.text = QStringLiteral("Kestra generated report");
    text.fontFamily = QStringLiteral("Liberation Sans");
    return PreparedReport { { Sheet { QSizeF(595.28, 841.89), { text } } } };
}

} // namespace

// Save in the preview writes the format of the chosen file type, and a name
// typed without a type gets that type, so that the open dialogs find it.
TEST(ReportPreviewSave, WritesTheChosenTypeUnderItsExtension)
{
    struct Case {
        const char* typed;
        const char* filter;
        const char* written;
        QByteArray magic;
    };
    const Case cases[] = {
        { "report2", "PDF (*.pdf)", "report2.pdf", "%PDF" },
        { "report3", "Report File (*.frp)", "report3.frp", {} },
        { "report4.pdf", "Report File (*.frp)", "report4.pdf", "%PDF" }, // a typed type wins
        { "report5.svg", "PDF (*.pdf)", "report5.svg", "<?xml" },
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        std::vector<RecordingDialogs::Shown> shown;
        RecordingDialogs dialogs(shown);
        QString reportFolder = QStringLiteral("/last/reports");
        ReportPreview preview(oneSheetReport(), dialogs, reportFolder, nullptr);
        dialogs.nextSaveFile = folder.filePath(QString::fromLatin1(c.typed));
        dialogs.nextSaveFilter = QString::fromLatin1(c.filter);
        preview.saveReport();
        const QString written = folder.filePath(QString::fromLatin1(c.written));
        ASSERT_TRUE(QFile::exists(written)) << c.typed << " as " << c.filter;
        // The dialog started in the report folder, which follows the report saved.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front().folder, "/last/reports");
        EXPECT_EQ(reportFolder, QDir(folder.path()).absolutePath());
        if (QString::fromLatin1(c.typed) != QString::fromLatin1(c.written)) {
            EXPECT_FALSE(QFile::exists(folder.filePath(QString::fromLatin1(c.typed)))) << c.typed;
        }
        if (c.magic.isEmpty()) {
            EXPECT_TRUE(loadReportFile(written).report.has_value()) << c.written;
        } else {
            QFile file(written);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.read(c.magic.size()) == c.magic) << c.written;
        }
        EXPECT_TRUE(shown.empty() || shown.back().kind == "save") << shown.back().text.toStdString();
    }
}

// A file that is not a report goes to the application's error box, with its
// icon, like every failure of the report files.
TEST(ReportPreviewLoad, RefusesAFileThatIsNotAReport)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data.frp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1.0\n2.0\n");
    file.close();
    std::vector<RecordingDialogs::Shown> shown;
    RecordingDialogs dialogs(shown);
    QString reportFolder = QStringLiteral("/last/reports");
    ReportPreview preview(oneSheetReport(), dialogs, reportFolder, nullptr);
    dialogs.nextOpenFile = path;
    preview.loadReport();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].folder, "/last/reports");
    EXPECT_EQ(reportFolder, "/last/reports"); // only a report read moves it
    EXPECT_EQ(shown[1].kind, "error");
    EXPECT_EQ(shown[1].title, "Kestra 5.0");
    EXPECT_EQ(preview.report().sheets.size(), 1u); // the shown report stays
}

// A paint draws the sheets that meet the part it updates, and only those,
// found without going through the sheets before them: a preview of many
// sheets scrolls as fast as one of a few.
TEST(ReportPreviewPaint, FindsTheSheetsInTheUpdatedPart)
{
    constexpr int kGap = 16;
    const std::vector<QSizeF> sizes(100'000, QSizeF(600, 750)); // 800 × 1000 pixels each at 4/3
    const SheetColumn column(sizes, 4.0 / 3.0, kGap);
    EXPECT_EQ(column.size(), QSize(800 + 2 * kGap, kGap + 100'000 * (1000 + kGap)));
    const int pitch = 1000 + kGap;
    struct Case {
        const char* name;
        QRect area;
        std::pair<int, int> sheets;
    };
    const Case cases[] = {
        { "top of the first", QRect(0, 0, 100, 100), { 0, 1 } },
        { "gap above the first", QRect(0, 0, 100, kGap), { 0, 0 } },
        { "inside one", QRect(0, 500 * pitch + 100, 800, 500), { 500, 501 } },
        { "across a gap", QRect(0, 500 * pitch + 900, 800, 300), { 500, 502 } },
        { "first row of a sheet", QRect(0, 500 * pitch + kGap, 800, 1), { 500, 501 } },
        { "last row of a sheet", QRect(0, 500 * pitch + kGap + 999, 800, 1), { 500, 501 } },
        { "the gap alone", QRect(0, 500 * pitch + kGap + 1000, 800, kGap), { 501, 501 } },
        { "the whole view", QRect(QPoint(0, 0), column.size()), { 0, 100'000 } },
        { "below the last", QRect(0, column.size().height() + 10, 800, 100), { 100'000, 100'000 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(column.sheetsMeeting(c.area), c.sheets) << c.name;
        for (int i = c.sheets.first; i < std::min(c.sheets.second, c.sheets.first + 3); ++i)
            EXPECT_TRUE(column.sheetArea(i).intersects(c.area)) << c.name << ", sheet " << i;
    }
    EXPECT_EQ(column.sheetArea(500), QRect(kGap, kGap + 500 * pitch, 800, 1000));
}

// The preview's commands run in its own event loop, which no exception may
// leave: running out of memory in one ends in the error box.
TEST(ReportPreviewCommands, AnExceptionEndsInTheErrorBox)
{
    class ExhaustedDialogs : public RecordingDialogs {
    public:
        using RecordingDialogs::RecordingDialogs;
        std::optional<QString> openFile(const QString&, const QString&, const QString&) override
        {
            throw std::bad_alloc();
        }
    };
    std::vector<RecordingDialogs::Shown> shown;
    ExhaustedDialogs dialogs(shown);
    QString reportFolder = QDir::tempPath();
    ReportPreview preview(oneSheetReport(), dialogs, reportFolder, nullptr);
    const QList<QAction*> actions = preview.findChildren<QAction*>();
    const auto load
        = std::find_if(actions.begin(), actions.end(), [](const QAction* action) { return action->text() == "Load"; });
    ASSERT_NE(load, actions.end());
    EXPECT_NO_THROW((*load)->trigger());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "error");
    EXPECT_EQ(shown[0].text, "Internal Error out of memory.");
    EXPECT_EQ(preview.report().sheets.size(), 1u);
}

// Page Down and Page Up in the preview move through the sheets; the zoom
// stays, also after a zoom was picked from its list.
TEST(ReportPreviewKeys, PageDownMovesThePageAndLeavesTheZoom)
{
    std::vector<RecordingDialogs::Shown> shown;
    RecordingDialogs dialogs(shown);
    QString reportFolder;
    PreparedReport report = oneSheetReport();
    report.sheets.push_back(report.sheets.front());
    report.sheets.push_back(report.sheets.front());
    ReportPreview preview(std::move(report), dialogs, reportFolder, nullptr);
    preview.show();
    QApplication::processEvents();
    auto* zoomList = preview.findChild<QComboBox*>();
    ASSERT_NE(zoomList, nullptr);
    QScrollBar* scroll = preview.findChild<QScrollArea*>()->verticalScrollBar();
    for (const bool zoomPicked : { false, true }) {
        SCOPED_TRACE(zoomPicked ? "after a zoom was picked" : "as the preview opens");
        if (zoomPicked) {
            zoomList->setFocus();
            zoomList->setCurrentIndex(3);
            emit zoomList->activated(3);
        }
        const double zoom = preview.zoom();
        scroll->setValue(0);
        QWidget* focus = preview.focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_PageDown);
        EXPECT_EQ(preview.zoom(), zoom);
        EXPECT_GT(scroll->value(), 0);
        const int down = scroll->value();
        QTest::keyClick(preview.focusWidget(), Qt::Key_PageUp);
        EXPECT_LT(scroll->value(), down);
        EXPECT_EQ(preview.zoom(), zoom);
    }
}
