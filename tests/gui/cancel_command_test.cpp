/*
 * Checks that Process, PreProcess and Load Data, when cancelled on the way, leave both the
 * workspace and what the window shows as they were. The fixture loads, preprocesses and processes
 * one file, so a test starts from finished results. A test then queues a press of Cancel, or a
 * probe, on a zero timer and starts a command, which lets the queued event through while it works.
 * The state is captured before the command and compared once the call has returned.
 */
#include "analysis/gui/preprocess_controls.h"
#include "analysis/gui/process_controls.h"
#include "app/main_window.h"
#include "app/scrolling_banner.h"
#include "chart/gui/kestra_chart.h"
#include "import/gui/load_data_dialog.h"
#include "load_helpers.h"
#include "qstring_printer.h"
#include "recording_dialogs.h"
#include "support/workspace_image.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A window whose core loops give news at every block, so that a series of a
// few blocks lets messages run during PreProcess too, whatever the machine's speed.
class EagerWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    std::chrono::milliseconds progressInterval() const override { return std::chrono::milliseconds(0); }
};

// What the window shows around the workspace.
struct ShownWindow {
    // shownWindow() fills these fields by position, so a field added or moved here has to be added
    // or moved there too. The defaulted comparison then covers it without further work.
    int page;
    QString status0, status1, noiseType;
    int stage;
    bool bannerRunning;
    int sigmaTauPoints, dataPoints, spectrumPoints;
    bool operator==(const ShownWindow&) const = default;
};

// A window that has analysed 300 000 white-FM values of a file: the sigma-tau
// page shows their results.
struct CancelCommand : ::testing::Test {
    // Declared before window and therefore destroyed after it: the dialogs handed to the window
    // are built on this list.
    std::vector<RecordingDialogs::Shown> shown;
    RecordingDialogs* dialogs = nullptr;
    std::unique_ptr<EagerWindow> window;
    // path is initialised from folder, so folder has to stay declared above it.
    QTemporaryDir folder;
    QString path = folder.filePath("white_fm.dat");

    CancelCommand()
    {
        auto recording = std::make_unique<RecordingDialogs>(shown);
        // The plain pointer is taken before the move, which leaves recording empty. It is good
        // only as long as the window keeps the dialogs.
        dialogs = recording.get();
        window = std::make_unique<EagerWindow>(std::move(recording));
        window->setDecimalSeparator('.');
        writeWhiteFmFile(path, 300000, 5);
        loadValidated(*window, *dialogs, path);
        window->preprocessControls().preprocessButton->click();
        window->processControls().processButton->click();
    }

    ShownWindow shownWindow() const
    {
        const AnalysisCharts& charts = const_cast<EagerWindow&>(*window).charts();
        return { window->currentPage(), window->statusText(0), window->statusText(1),
            const_cast<EagerWindow&>(*window).processControls().noiseTypeList->currentText(), window->commandStage(),
            window->banner()->isRunning(), charts.adevCurve->dataCount(), charts.dataCurve->dataCount(),
            charts.periodogram->dataCount() };
    }

    // Runs `command` with Cancel pressed at its first chance to let messages run.
    void runCancelled(const std::function<void()>& command)
    {
        // The timer cannot fire on this line, only when the command next processes events, so the
        // press lands in the middle of the command. click() does nothing on a disabled button, so
        // the command must have enabled Cancel by then.
        QTimer::singleShot(0, window->cancelButton(), &QPushButton::click);
        command();
    }
};

} // namespace

// The three commands run one after another on the same window, so each cancelled one must also
// leave a state from which the next can start.
TEST_F(CancelCommand, LeavesTheWorkspaceAndTheWindowAsTheyWere)
{
    struct Case {
        const char* name;
        std::function<void(CancelCommand&)> command;
        const char* logLine;
    };
    const Case cases[] = {
        { "Process", [](CancelCommand& t) { t.window->processControls().processButton->click(); },
            "Process cancelled: the results are as before." },
        { "PreProcess", [](CancelCommand& t) { t.window->preprocessControls().preprocessButton->click(); },
            "PreProcess cancelled: the data are as before." },
        { "Load Data",
            [](CancelCommand& t) {
                t.dialogs->nextOpenFile = t.path;
                t.window->actions().loadData->trigger();
            },
            "Load Data cancelled: the data are as before." },
    };
    ASSERT_EQ(window->currentPage(), MainWindow::SigmaTauPage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkspaceImage before = image(window->workspace());
        const ShownWindow shownBefore = shownWindow();
        // Captured anew in each round, because the log grows by one line per cancelled command.
        const QStringList logBefore = window->logLines();
        runCancelled([&] { c.command(*this); });

        EXPECT_TRUE(image(window->workspace()) == before);
        EXPECT_EQ(shownWindow(), shownBefore);
        // The whole lists are compared, so a second message, or a progress line left behind, fails
        // as well as a missing one.
        EXPECT_EQ(window->logLines(), logBefore + QStringList { QString::fromLatin1(c.logLine) });
        EXPECT_FALSE(window->cancelButton()->isEnabled());
        EXPECT_EQ(window->findChild<QProgressBar*>()->value(), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Load Data may record dialogs of its own, so the list need not be empty; the last entry
        // just must not be an error.
        EXPECT_TRUE(shown.empty() || shown.back().kind != "error");
    }
    // The commands run to their end again afterwards.
    window->processControls().processButton->click();
    EXPECT_EQ(window->statusText(0), "You can Fit Now !");
}

TEST_F(CancelCommand, ButtonIsEnabledOnlyWhileACommandRuns)
{
    EXPECT_FALSE(window->cancelButton()->isEnabled());
    bool enabledDuringProcess = false;
    // Takes the place of the Cancel press: it reads the button at the command's first processing
    // of events. Were no event let through, the flag would stay false and the check below would
    // fail.
    QTimer::singleShot(0, [&] { enabledDuringProcess = window->cancelButton()->isEnabled(); });
    window->processControls().processButton->click();
    EXPECT_TRUE(enabledDuringProcess);
    EXPECT_FALSE(window->cancelButton()->isEnabled());
    // A press with no command running changes nothing for the next one.
    window->cancelButton()->setEnabled(true);
    // A disabled button ignores click(), so it is enabled by hand to let the press through. If
    // that press were remembered, the Process below would end early and not reach its final status
    // text.
    window->cancelButton()->click();
    window->cancelButton()->setEnabled(false);
    window->processControls().processButton->click();
    EXPECT_EQ(window->statusText(0), "You can Fit Now !");
}

TEST_F(CancelCommand, CancelledLoadLeavesThePageAndNoStaleProgress)
{
    const QProgressBar* bar = window->findChild<QProgressBar*>();
    // Gives the first label text that is not empty under the progress bar's parent, or an empty
    // string when all of them are blank.
    const auto caption = [&] {
        for (const QLabel* label : bar->parentWidget()->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                return label->text();
        return QString();
    };
    // What Process showed is gone: a load's welcome page starts empty.
    EXPECT_EQ(caption(), QString());
    EXPECT_EQ(bar->value(), 0);

    const WorkspaceImage before = image(window->workspace());
    const ShownWindow shownBefore = shownWindow();
    QString captionInDialog;
    // Runs while the load waits for its dialog, so it sees the caption in mid-command. The cast
    // relies on the load's own dialog being the one answered here.
    dialogs->answerModal = [&](QDialog& d) {
        captionInDialog = caption();
        static_cast<LoadDataDialog&>(d).cancelButton->click();
        return d.result();
    };
    // Covers both ways out of a load: first Cancel in the Load Data File dialog, then an open
    // dialog that gives no file.
    for (bool openDialogCancelled : { false, true }) {
        SCOPED_TRACE(openDialogCancelled);
        dialogs->nextOpenFile = openDialogCancelled ? std::nullopt : std::optional<QString>(path);
        window->actions().loadData->trigger();
        EXPECT_TRUE(image(window->workspace()) == before);
        EXPECT_EQ(shownWindow(), shownBefore);
        EXPECT_EQ(caption(), QString());
        EXPECT_EQ(bar->value(), 0);
    }
    // Filled when the load reached its own dialog. It shows that a caption was there to be
    // cleared, so the empty captions above mean something.
    EXPECT_EQ(captionInDialog, " Scanning File ");
}
