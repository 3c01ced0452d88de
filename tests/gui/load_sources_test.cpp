#include "app/main_window.h"
#include "import/data_file_texts.h"
#include "import/gui/largest_series_dialog.h"
#include "import/gui/load_data_dialog.h"
#include "support/test_fifo.h"
#include "window_fixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString dataFile(const char* name)
{
    return QStringLiteral(KESTRA_TEST_DATA "/") + QString::fromLatin1(name);
}

struct LoadSources : WindowFixture {
    LoadSources()
    {
        window->setDecimalSeparator('.');
        dialogs->answerModal = [](QDialog& d) {
            if (auto* load = dynamic_cast<LoadDataDialog*>(&d)) {
                load->validateButton->click();
                return load->result();
            }
            return static_cast<int>(QDialog::Rejected);
        };
    }
};

} // namespace

// A FIFO that no program writes to, named on the command line or by a Recent
// Files entry: the window waits for it without blocking, says what it waits
// for, and closing the window ends the wait and closes it. Blocked in open(),
// the window would never see the close request (the FIFO's guard then frees it).
TEST_F(LoadSources, FifoWithoutWriterLeavesTheWindowFreeToClose)
{
    for (const bool fromRecentFiles : { false, true }) {
        SCOPED_TRACE(fromRecentFiles ? "Recent Files" : "command line");
        auto recording = std::make_unique<RecordingDialogs>(shown);
        dialogs = recording.get();
        window = std::make_unique<MainWindow>(std::move(recording));
        TestFifo fifo("nobody_writes.dat", std::chrono::seconds(8));
        const QString path = QString::fromStdString(fifo.path().string());
        const QString waiting = QString::fromStdString(waitingForDataText(fifo.path().string(), "FIFO"));
        QString caption;
        auto* label = window->findChild<QLabel*>(QStringLiteral("Label1"));
        ASSERT_NE(label, nullptr);
        // The user closes the window once it says what it waits for (or after 5 s).
        QTimer watch;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&watch, &QTimer::timeout, window.get(), [&] {
            if (label->text() != waiting && clock.elapsed() < 5000)
                return;
            caption = label->text();
            watch.stop();
            window->close();
        });
        watch.start(20);
        if (fromRecentFiles) {
            RememberedSettings remembered = window->rememberedSettings();
            remembered.recentFiles = QStringList { path };
            window->applyRememberedSettings(remembered);
            window->show();
            window->actions().recentFiles->actions().front()->trigger();
        } else {
            window->setStartUpFile(path);
            window->show();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 7000);
        EXPECT_FALSE(fifo.releasedBlockedReader());
        EXPECT_EQ(caption, waiting);
        EXPECT_TRUE(window->workspace().file_name.empty());
        EXPECT_EQ(window->commandStage(), 0);
    }
}

// Edit > Largest Series sets the longest series a load makes; the next session keeps it.
TEST_F(LoadSources, LargestSeriesSettingRefusesLongerLoads)
{
    dialogs->answerModal = [](QDialog& d) {
        if (auto* load = dynamic_cast<LoadDataDialog*>(&d)) {
            load->validateButton->click();
            return load->result();
        }
        auto& largest = dynamic_cast<LargestSeriesDialog&>(d);
        EXPECT_EQ(largest.maxSamples(), ReaderLimits::kDefaultMaxSamples);
        largest.samplesSpin->setValue(9);
        largest.okButton->click();
        return largest.result();
    };
    window->actions().largestSeries->trigger();
    dialogs->nextOpenFile = dataFile("ten_lines.dat");
    window->actions().loadData->trigger();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().title, "Kestra ERROR");
    EXPECT_EQ(shown.back().text, QString::fromStdString(tooManyValuesText(9)));
    EXPECT_EQ(window->commandStage(), 0);
    EXPECT_EQ(window->rememberedSettings().largestSeries, 9);

    window->close();
    window = std::make_unique<MainWindow>(std::make_unique<RecordingDialogs>(shown));
    EXPECT_EQ(window->rememberedSettings().largestSeries, 9);
    window->actions().resetSettings->trigger();
    EXPECT_EQ(window->rememberedSettings().largestSeries, ReaderLimits::kDefaultMaxSamples);
}

// The dialog shows the header lines the scan keeps and says how many more there
// are; the load skips them all.
TEST_F(LoadSources, HeaderBeyondTheKeptLinesIsCountedAndSkipped)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("long_header.dat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::size_t kept = ReaderLimits().maxHeaderLinesKept;
    for (std::size_t i = 0; i < kept + 5; ++i)
        file.write("logger header line\n");
    file.write("1\n2\n3\n4\n5\n6\n7\n");
    file.close();
    QStringList memo;
    dialogs->answerModal = [&memo](QDialog& d) {
        auto& load = dynamic_cast<LoadDataDialog&>(d);
        memo = load.headerLinesEdit->toPlainText().split(QLatin1Char('\n'));
        load.validateButton->click();
        return load.result();
    };
    dialogs->nextOpenFile = path;
    window->actions().loadData->trigger();
    ASSERT_EQ(memo.size(), static_cast<qsizetype>(kept + 1));
    EXPECT_EQ(memo.front(), "logger header line");
    EXPECT_EQ(memo.back(), "[5 more header lines, not shown]");
    EXPECT_EQ(window->workspace().loaded_length, 7);
    EXPECT_EQ(window->commandStage(), 1);
}
