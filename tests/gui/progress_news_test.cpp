#include "analysis/gui/analysis_options_dialog.h"
#include "analysis/gui/preprocess_controls.h"
#include "analysis/gui/process_controls.h"
#include "analysis/gui/results_grid.h"
#include "analysis/process.h"
#include "analysis/results_table.h"
#include "app/main_window.h"
#include "common/c_format.h"
#include "common/gui/host_progress_sink.h"
#include "load_helpers.h"
#include "qstring_printer.h"
#include "recording_dialogs.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// A window that counts what a command's progress reaches of it, with a
// progress interval chosen by the test.
class CountingWindow : public MainWindow {
public:
    CountingWindow(std::unique_ptr<Dialogs> dialogs, std::chrono::milliseconds interval)
        : MainWindow(std::move(dialogs))
        , interval_(interval)
    {
    }
    std::chrono::milliseconds progressInterval() const override { return interval_; }
    void letMessagesRun() override
    {
        ++messageRuns;
        MainWindow::letMessagesRun();
    }
    void setProgress(int percent) override
    {
        positions.push_back(percent);
        MainWindow::setProgress(percent);
    }

    int messageRuns = 0;
    std::vector<int> positions;

private:
    std::chrono::milliseconds interval_;
};

// A window that, at every position a command's progress reaches, notes the
// rows of the Results page; at the first it also brings the page to the front
// and draws it, as a user may while Process runs.
class ResultsWatchingWindow : public CountingWindow {
public:
    using CountingWindow::CountingWindow;
    void setProgress(int percent) override
    {
        CountingWindow::setProgress(percent);
        if (rowsSeen.empty()) {
            showPage(MainWindow::ResultsPage);
            resultsGrid().grab();
        }
        rowsSeen.push_back(resultsGrid().model()->rowCount());
    }
    std::vector<int> rowsSeen;
};

} // namespace

// The deviation engine reports every averaging factor; the window hears at
// most once per its interval, and always the first position and the end.
TEST(ProgressNews, TheWindowHearsOncePerIntervalHoweverOftenALoopReports)
{
    struct Case {
        std::chrono::milliseconds interval;
        bool everyReport;
    };
    for (const Case c : { Case { std::chrono::hours(1), false }, Case { std::chrono::milliseconds(0), true } }) {
        SCOPED_TRACE(c.interval.count());
        std::vector<RecordingDialogs::Shown> shown;
        CountingWindow window(std::make_unique<RecordingDialogs>(shown), c.interval);
        HostProgressSink sink(window);
        constexpr int kReports = 20000;
        for (int i = 0; i < kReports; ++i) {
            sink.setProgress(100 * i / kReports);
            sink.letMessagesRun();
        }
        sink.setProgress(100);
        if (c.everyReport) {
            EXPECT_EQ(window.messageRuns, kReports);
            EXPECT_EQ(window.positions.size(), 101u); // every position, each once
        } else {
            EXPECT_EQ(window.messageRuns, 0);
            EXPECT_EQ(window.positions, (std::vector<int> { 0, 100 }));
        }
    }
}

// Process on every averaging factor of 3006 values: 1001 rows, more than the
// log pane shows; the Results page holds every one, and the bar says how far
// the work has come.
TEST(ProgressNews, TheLogShowsTheResultsTableUpToItsLimitAndTheResultsPageHoldsAll)
{
    std::vector<RecordingDialogs::Shown> shown;
    auto owned = std::make_unique<RecordingDialogs>(shown);
    RecordingDialogs& dialogs = *owned;
    CountingWindow window(std::move(owned), std::chrono::milliseconds(0));
    window.setDecimalSeparator('.');
    QTemporaryDir folder;
    const QString path = folder.filePath("white_fm.dat");
    writeWhiteFmFile(path, 3006, 4);
    loadValidated(window, dialogs, path);
    window.preprocessControls().preprocessButton->click();
    ProcessControls& process = window.processControls();
    QTimer::singleShot(0, &process, [&process] {
        auto* options = process.findChild<AnalysisOptionsDialog*>();
        ASSERT_NE(options, nullptr);
        options->tauGridList->setCurrentIndex(static_cast<int>(TauGrid::Kind::All));
        options->accept();
    });
    process.analysisOptionsButton->click();

    QString barText;
    QTimer::singleShot(0, &window, [&window, &barText] {
        const QProgressBar* bar = window.findChild<QProgressBar*>();
        barText = bar->isTextVisible() ? bar->text() : QStringLiteral("(no text shown)");
    });
    window.positions.clear();
    const qsizetype before = window.logLines().size();
    process.processButton->click();
    ASSERT_EQ(window.workspace().n_tau, 1001);

    const QStringList log = window.logLines().mid(before);
    const qsizetype header = log.indexOf(QString::fromLatin1(kResultsTableHeader));
    ASSERT_GE(header, 0);
    EXPECT_EQ(log.size() - header, 1 + qsizetype { kWindowLogTableRows } + 1);
    EXPECT_EQ(log.back(), QString::fromStdString(cformat(kLogTableCutText, kWindowLogTableRows, std::size_t { 1001 })));
    EXPECT_EQ(log[header + 1], QString::fromStdString(resultsTableRows(window.workspace())[0]));

    window.showPage(MainWindow::ResultsPage);
    EXPECT_EQ(window.resultsGrid().model()->rowCount(), 1001);

    // The bar moved through the work, with its position written on it.
    EXPECT_GT(window.positions.size(), 50u);
    EXPECT_TRUE(std::is_sorted(window.positions.begin(), window.positions.end() - 1));
    EXPECT_TRUE(barText.endsWith(QStringLiteral("%"))) << barText.toStdString();
}

// The Results page reads its cells from the workspace, which Process rewrites:
// while a command runs the page holds no rows, also when brought to the front
// then, and when it ends the page shows the new results.
TEST(ProgressNews, TheResultsPageHoldsNoRowsWhileACommandRewritesTheResults)
{
    std::vector<RecordingDialogs::Shown> shown;
    auto owned = std::make_unique<RecordingDialogs>(shown);
    RecordingDialogs& dialogs = *owned;
    ResultsWatchingWindow window(std::move(owned), std::chrono::milliseconds(0));
    window.setDecimalSeparator('.');
    QTemporaryDir folder;
    const QString path = folder.filePath("white_fm.dat");
    writeWhiteFmFile(path, 3006, 4);
    loadValidated(window, dialogs, path);
    window.preprocessControls().preprocessButton->click();
    window.processControls().processButton->click();
    window.showPage(MainWindow::ResultsPage);
    const int rows = window.workspace().n_tau;
    ASSERT_GT(rows, 5);
    ASSERT_EQ(window.resultsGrid().model()->rowCount(), rows);

    window.rowsSeen.clear();
    window.processControls().processButton->click();
    ASSERT_FALSE(window.rowsSeen.empty());
    EXPECT_EQ(std::count(window.rowsSeen.begin(), window.rowsSeen.end(), 0), std::ssize(window.rowsSeen));
    window.showPage(MainWindow::ResultsPage);
    const QAbstractItemModel& table = *window.resultsGrid().model();
    ASSERT_EQ(table.rowCount(), window.workspace().n_tau);
    EXPECT_EQ(table.index(0, 4).data().toString(), QString::asprintf("%.6e", window.workspace().adev(1)));
}
