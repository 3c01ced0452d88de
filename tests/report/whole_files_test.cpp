// Every export writes whole files or none: a full disk or a failing writer
// leaves the previous files as they were, and the error gives the reason.
#include "sample_report.h"

#include "report/render/report_export.h"
#include "report/render/report_output.h"
#include "report/render/whole_files.h"
#include "support/fifo_reader.h"
#include "support/small_filesystem.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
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

Contents readFiles(const fs::path& folder)
{
    Contents files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        QFile file(QString::fromStdString(entry.path().string()));
        if (entry.is_regular_file() && file.open(QIODevice::ReadOnly))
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

// What `path` itself is: 'f' a regular file, 'p' a FIFO, 'l' a symbolic link,
// 'd' a folder, '-' nothing.
char typeOf(const fs::path& path)
{
    struct stat st { };
    if (::lstat(path.c_str(), &st) != 0)
        return '-';
    return S_ISREG(st.st_mode) ? 'f'
        : S_ISFIFO(st.st_mode) ? 'p'
        : S_ISLNK(st.st_mode)  ? 'l'
        : S_ISDIR(st.st_mode)  ? 'd'
                               : '?';
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The batch tool's way with a FIFO nobody reads yet, for the scope.
class WaitingForFifoReaders {
public:
    WaitingForFifoReaders() { setWaitForFifoReaders(true); }
    ~WaitingForFifoReaders() { setWaitForFifoReaders(false); }
};

QString qPath(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// A FIFO, or a link to one, is written in place: its reader gets the bytes
// and it stays what it was, with no file beside it; several targets, one of
// them a FIFO, are still written all together.
TEST(WholeFiles, AFifoTargetIsWrittenInPlaceAndStaysAFifo)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const fs::path fifo = folder / "results.csv";
    ASSERT_TRUE(makeFifo(fifo));
    fs::create_symlink(fifo, folder / "link.csv");
    const WaitingForFifoReaders waiting;
    const QByteArray bytes(200000, 'x'); // more than a pipe holds
    for (const char* name : { "results.csv", "link.csv" }) {
        FifoReader reader(fifo);
        EXPECT_EQ(writeFileWhole(qPath(folder / name), bytes), QString()) << name;
        EXPECT_EQ(reader.finish(), bytes.toStdString()) << name;
        EXPECT_EQ(typeOf(fifo), 'p') << name;
        EXPECT_EQ(typeOf(folder / "link.csv"), 'l') << name;
        EXPECT_EQ(namesIn(folder), (std::set<std::string> { "results.csv", "link.csv" })) << name;
    }

    FifoReader reader(fifo);
    const QStringList paths { qPath(folder / "a.txt"), qPath(fifo) };
    EXPECT_EQ(writeFilesWhole(paths,
                  [](QIODevice& file, int index) {
                      file.write(QByteArray("new ") + char('a' + index));
                      return QString();
                  }),
        QString());
    EXPECT_EQ(reader.finish(), "new b");
    EXPECT_EQ(readFiles(folder)["a.txt"], "new a");
    EXPECT_EQ(typeOf(fifo), 'p');
}

// The ways a special target fails: a reader that leaves part way (a broken
// pipe, which must not end the program), a FIFO nobody reads where waiting is
// not wanted (the window), a folder; a multi-page export needs file names of
// its own. The target stays as it was, and the regular file given with it too.
TEST(WholeFiles, ASpecialTargetThatCannotBeWrittenFailsWithItsReason)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const fs::path fifo = folder / "out.png";
    ASSERT_TRUE(makeFifo(fifo));
    fs::create_directory(folder / "folder.csv");
    writeFiles(folder, { { "kept.txt", "previous" } });
    const QByteArray bytes(1 << 20, 'x');
    const auto writeBoth = [&](const fs::path& target) {
        return writeFilesWhole({ qPath(folder / "kept.txt"), qPath(target) }, [&bytes](QIODevice& file, int) {
            file.write(bytes);
            return QString();
        });
    };
    {
        const WaitingForFifoReaders waiting;
        FifoReader reader(fifo, 1);
        EXPECT_EQ(writeBoth(fifo), QStringLiteral("Cannot write '%1': Broken pipe").arg(qPath(fifo)));
        EXPECT_EQ(reader.finish(), "x");
    }
    EXPECT_EQ(
        writeBoth(fifo), QStringLiteral("Cannot write '%1': it is a FIFO that no program reads").arg(qPath(fifo)));
    EXPECT_EQ(writeBoth(folder / "folder.csv"),
        QStringLiteral("Cannot write '%1': it is a folder, which is written neither in place nor replaced")
            .arg(qPath(folder / "folder.csv")));
    const PreparedReport report = sampleReport(60);
    ASSERT_GE(report.sheets.size(), 2u);
    EXPECT_EQ(saveReportAs(report, qPath(fifo)),
        QStringLiteral("Cannot write '%1': it is a FIFO, and a report of %2 pages is written as one file per page")
            .arg(qPath(fifo))
            .arg(report.sheets.size()));
    EXPECT_EQ(typeOf(fifo), 'p');
    EXPECT_EQ(typeOf(folder / "folder.csv"), 'd');
    EXPECT_EQ(namesIn(folder), (std::set<std::string> { "out.png", "folder.csv", "kept.txt" }));
    EXPECT_EQ(readFiles(folder)["kept.txt"], "previous");
}

// A link is followed to the file it names, through a chain of links and to a
// file not made yet; the links stay links, and no file is left beside the link
// or the file.
TEST(WholeFiles, ALinkIsWrittenThroughToTheFileItNames)
{
    QTemporaryDir linkDir, fileDir;
    const fs::path links = linkDir.path().toStdString();
    const fs::path files = fileDir.path().toStdString();
    writeFiles(files, { { "real.csv", "previous" } });
    fs::create_symlink(files / "real.csv", links / "direct.csv");
    fs::create_symlink(links / "direct.csv", links / "chained.csv");
    fs::create_symlink(files / "new.csv", links / "dangling.csv");
    const struct {
        const char* link;
        const char* file;
    } cases[] = { { "direct.csv", "real.csv" }, { "chained.csv", "real.csv" }, { "dangling.csv", "new.csv" } };
    for (const auto& c : cases) {
        const QByteArray bytes = QByteArray("through ") + c.link;
        EXPECT_EQ(writeFileWhole(qPath(links / c.link), bytes), QString()) << c.link;
        EXPECT_EQ(readFiles(files)[c.file], bytes.toStdString()) << c.link;
        EXPECT_EQ(typeOf(links / c.link), 'l') << c.link;
        EXPECT_EQ(typeOf(files / c.file), 'f') << c.link;
    }
    // A loop of links names no file: refused, the links left as they are.
    fs::create_symlink(links / "loop-b.csv", links / "loop-a.csv");
    fs::create_symlink(links / "loop-a.csv", links / "loop-b.csv");
    EXPECT_EQ(writeFileWhole(qPath(links / "loop-a.csv"), "x"),
        QStringLiteral("Cannot write '%1': Too many levels of symbolic links").arg(qPath(links / "loop-a.csv")));
    EXPECT_EQ(typeOf(links / "loop-a.csv"), 'l');
    EXPECT_EQ(namesIn(links),
        (std::set<std::string> { "direct.csv", "chained.csv", "dangling.csv", "loop-a.csv", "loop-b.csv" }));
    EXPECT_EQ(namesIn(files), (std::set<std::string> { "real.csv", "new.csv" }));
}

} // namespace
