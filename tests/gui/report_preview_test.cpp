#include "recording_dialogs.h"
#include "report/gui/report_preview.h"
#include "report/render/report_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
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
