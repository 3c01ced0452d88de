// Every export writes whole files or none: a full disk or a failing writer
// leaves the previous files as they were, and the error gives the reason.
#include "sample_report.h"

#include "report/render/report_export.h"
#include "report/render/report_output.h"
#include "report/render/whole_files.h"
#include "support/small_filesystem.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

using Contents = std::map<std::string, std::string>;

// A failed ASSERT leaves this helper but not the calling test, which goes on with the failure
// recorded.
void writeFiles(const fs::path& folder, const Contents& files)
{
    for (const auto& [name, content] : files) {
        QFile file(QString::fromStdString((folder / name).string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        ASSERT_EQ(file.write(content.data(), qint64(content.size())), qint64(content.size())) << name;
    }
}

// Lists the whole folder and not just the expected names, so a temporary file left behind shows up
// as a difference. A file that cannot be opened is missing from the result and shows up too.
Contents readFiles(const fs::path& folder)
{
    Contents files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        QFile file(QString::fromStdString(entry.path().string()));
        if (file.open(QIODevice::ReadOnly))
            files[entry.path().filename().string()] = file.readAll().toStdString();
    }
    return files;
}

TEST(WholeFiles, AFailingWriterReplacesNoneOfTheFiles)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const Contents previous { { "a.txt", "previous a" }, { "b.txt", "previous b" } };
    writeFiles(folder, previous);
    const QStringList paths { dir.filePath("a.txt"), dir.filePath("b.txt") };

    // The index is the position in paths. The writer fills both files but reports a failure for
    // b.txt, so a.txt has to stay as it was although its own writing succeeded.
    const QString error = writeFilesWhole(paths, [](QIODevice& file, int index) {
        file.write("new content");
        return index == 1 ? QStringLiteral("the picture could not be coded") : QString();
    });
    EXPECT_EQ(error, QStringLiteral("Cannot write '%1': the picture could not be coded").arg(paths[1]));
    EXPECT_EQ(readFiles(folder), previous);

    // The same paths with a writer that succeeds, as proof that the files could be replaced all
    // along. Index 0 gives "new a" and index 1 "new b".
    ASSERT_EQ(writeFilesWhole(paths,
                  [](QIODevice& file, int index) {
                      file.write(QByteArray("new ") + char('a' + index));
                      return QString();
                  }),
        QString());
    EXPECT_EQ(readFiles(folder), (Contents { { "a.txt", "new a" }, { "b.txt", "new b" } }));
}

// On a full disk each output fails with the system's reason, keeps the
// previous report (one file, or one per sheet) and leaves no other file.
TEST(WholeFiles, AFullDiskKeepsThePreviousReportOfEveryOutput)
{
    const PreparedReport report = sampleReport(60);
    // With one sheet, the per-sheet outputs would have a single file and could not show that
    // several are kept together.
    ASSERT_GE(report.sheets.size(), 2u);
    struct Case {
        const char* suffix;
        bool perSheet;
        bool drawsIntoAScratchFile; // which a file-size limit stops before the export itself
    };
    const Case cases[] = { { "frp", false, false }, { "pdf", false, false }, { "rtf", false, false },
        { "html", false, false }, { "png", true, false }, { "jpg", true, false }, { "bmp", true, false },
        { "gif", true, false }, { "svg", true, false }, { "emf", true, true }, { "wmf", true, false } };
    for (const Case& c : cases) {
        // The process number and the suffix keep parallel runs and successive cases in separate
        // places.
        SmallFilesystem disk(
            fs::temp_directory_path() / ("kestra_full_disk_" + std::to_string(getpid()) + "_" + c.suffix));
        Contents previous;
        if (c.perSheet) {
            // Files of separate sheets are numbered from 1: report_1.png, report_2.png.
            for (std::size_t i = 1; i <= report.sheets.size(); ++i)
                previous["report_" + std::to_string(i) + "." + c.suffix] = "previous sheet " + std::to_string(i);
        } else {
            previous[std::string("report.") + c.suffix] = "previous report";
        }
        writeFiles(disk.folder(), previous);
        // Comes after the previous files are written, as they need room themselves. The export
        // then runs out of space part of the way through.
        disk.leaveRoom(4096);

        const QString path = QString::fromStdString((disk.folder() / (std::string("report.") + c.suffix)).string());
        const QString error = saveReportAs(report, path);
        EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write '"))) << c.suffix << ": " << error.toStdString();
        // Where the full disk is imitated by a limit on file sizes, a scratch file meets that
        // limit first and the reason may differ, so just the start of the message is checked.
        if (!(c.drawsIntoAScratchFile && disk.limitsEveryFile())) {
            EXPECT_TRUE(error.endsWith(QString::fromStdString(disk.fullReason())))
                << c.suffix << ": " << error.toStdString();
        }
        std::set<std::string> names;
        for (const auto& entry : previous)
            names.insert(entry.first);
        // Equality in both directions: no previous file is gone and no partial or temporary one
        // has been added.
        EXPECT_EQ(disk.entries(), names) << c.suffix;
        // The names alone would not reveal a file that was emptied or half overwritten.
        for (const auto& [name, content] : previous) {
            QFile file(QString::fromStdString((disk.folder() / name).string()));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            EXPECT_EQ(file.readAll().toStdString(), content) << name;
        }
    }
}

} // namespace
