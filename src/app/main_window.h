#pragma once

#include "analysis/gui/analysis_panel.h"
#include "analysis/workspace.h"
#include "app/main_actions.h"
#include "app/remembered_settings.h"
#include "common/gui/command_guard.h"
#include "common/gui/command_host.h"
#include "common/gui/dialogs.h"
#include "common/gui/file_folders.h"
#include "import/gui/load_data_command.h"
#include "report/gui/plot_output_commands.h"
#include "report/gui/report_commands.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class AnalogClock;
class ContextHelp;
class FitControls;
class HelpRouter;
class PreprocessControls;
class ProcessControls;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class ResultsGrid;
class ScrollingBanner;
class SplashWindow;

// The main window: the control column, the notebook with the analysis charts
// and the results table, the log pane and the status bar, which it lends to
// the commands as their host, and the one AnalysisWorkspace they share. It
// composes the control groups, the charts and the commands and wires each
// control to its command.
class MainWindow : public QMainWindow, public CommandHost {
    Q_OBJECT

public:
    // `dialogs` answers every dialog a command opens; null means the real Qt dialogs.
    explicit MainWindow(std::unique_ptr<Dialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The splash window taken down after the start-up wait, and the file
    // named on the command line, opened after that wait: a report file (.frp)
    // in the report preview, any other file by Load Data.
    void setSplash(SplashWindow* splash);
    void setStartUpFile(const QString& path) { startUpFile_ = path; }

    // What the window carries to the next session: read from the program's
    // settings when it is made, written there when it closes and after every
    // load. Reset settings forgets them and puts the start-up ones back.
    RememberedSettings rememberedSettings() const;
    void applyRememberedSettings(const RememberedSettings& remembered);
    void saveSettings();
    void resetSettings();
    const FileFolders& folders() const { return folders_; }

    AnalysisWorkspace& workspace() { return ws_; }
    const AnalysisWorkspace& workspace() const { return ws_; }
    AnalysisCharts& charts() { return *charts_; }
    const MainActions& actions() const { return actions_; }
    PreprocessControls& preprocessControls() { return *preprocessControls_; }
    ProcessControls& processControls() { return *processControls_; }
    FitControls& fitControls() { return *fitControls_; }
    ResultsGrid& resultsGrid() { return *resultsGrid_; }
    HelpRouter* helpRouter() { return helpRouter_; }
    ContextHelp* contextHelp() { return contextHelp_; }
    const ScrollingBanner* banner() const { return banner_; }
    // Beside the progress bar; stops a running Load Data, PreProcess or Process.
    QPushButton* cancelButton() { return cancelButton_; }

    // --- the commands' host ----------------------------------------------------
    Dialogs& dialogs() override { return *dialogs_; }
    QWidget* dialogParent() override { return this; }
    char decimalSeparator() const override { return decimalSeparator_; }
    void setDecimalSeparator(char separator) override { decimalSeparator_ = separator; }
    void appendLog(const QString& line) override;
    void clearLog() override;
    void setStatusText(int panel, const QString& text) override;
    void setProgress(int percent) override;
    void setProgressLabel(const QString& text) override;
    void showPage(Page page) override;
    int currentPage() const override;
    void startBanner() override;
    void stopBanner() override;
    void setHourglass() override;
    void setArrow() override;
    void letMessagesRun() override;
    void setCommandStage(int stage) override;
    void beginCancellable() override;
    void endCancellable(bool cancelled) override;
    bool cancelRequested() const override { return cancelRequested_; }

    QStringList logLines() const;
    QString statusText(int panel) const;
    int commandStage() const { return stage_; }

    // Files dropped on the window: one is loaded, several are refused.
    void dropFiles(const QStringList& files);

    // Runs one command through the guard: an exception that stops it is shown
    // in the application's error box, the cursor goes back to the arrow, and
    // the program goes on; a command started while another one runs is refused.
    void runCommand(const std::function<void()>& command);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    void finishStartUp();
    // A command that lets messages run begins (true) or ends: every other
    // command is disabled meanwhile, and the focus comes back where it was.
    void setBusy(bool busy);
    // Enables the commands of the stage, or none while a command runs.
    void showCommandEnablement();
    void exit();
    void showAbout();
    // Load Data from the open dialog, a drop or the command line: after a load
    // the title names the file and the edits start from their defaults.
    void loadData(const std::function<bool()>& load);
    // File > Recent Files, one entry per file, the most recent first.
    void showRecentFiles();
    void chooseLargestSeries();
    // The report's settings from the control column; the spectrum view first
    // gives way to the data page.
    ReportControls reportControls();

    QWidget* createControlColumn();
    QWidget* createDisplayArea();
    QWidget* createWelcomePage();
    void createStatusBar();
    void connectControls();
    void connectActions();
    // Runs `command` through runCommand whenever `sender` emits `signal`.
    template <typename Sender, typename Signal> void bind(Sender* sender, Signal signal, std::function<void()> command)
    {
        connect(sender, signal, this, [this, command] { runCommand(command); });
    }

    AnalysisWorkspace ws_;
    std::unique_ptr<Dialogs> dialogs_;
    CommandGuard guard_;
    // The charts live in the notebook but belong to this object; they go
    // before the window's own widgets.
    std::unique_ptr<AnalysisCharts> charts_;
    FileFolders folders_;
    ReaderLimits readerLimits_; // Edit > Largest Series
    QStringList recentFiles_;
    // The window's own settings before any were read: what Reset settings
    // puts back.
    RememberedSettings startUpSettings_;
    char decimalSeparator_;
    QPointer<SplashWindow> splash_;
    QString startUpFile_;
    int stage_ = 0;
    bool busy_ = false;
    QPointer<QWidget> focusBeforeBusy_;
    bool shown_ = false;
    bool closeRequested_ = false;

    MainActions actions_;
    PreprocessControls* preprocessControls_ = nullptr;
    ProcessControls* processControls_ = nullptr;
    FitControls* fitControls_ = nullptr;
    QStackedWidget* notebook_ = nullptr;
    QSplitter* logSplitter_ = nullptr;
    ResultsGrid* resultsGrid_ = nullptr;
    QPlainTextEdit* logView_ = nullptr;
    QLabel* statusPanels_[2] = { nullptr, nullptr };
    QLabel* progressLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    bool cancelRequested_ = false;
    // What the window showed when the command that may be cancelled began.
    struct ShownBeforeCommand {
        int page = WelcomePage;
        QString statuses[2];
        bool bannerRunning = false;
    } shownBeforeCommand_;
    ScrollingBanner* banner_ = nullptr;
    AnalogClock* clock_ = nullptr;
    HelpRouter* helpRouter_ = nullptr;
    ContextHelp* contextHelp_ = nullptr;

    std::unique_ptr<AnalysisPanel> analysis_;
    std::unique_ptr<LoadDataCommand> loadDataCommand_;
    std::unique_ptr<ReportCommands> reportCommands_;
    std::unique_ptr<PlotOutputCommands> plotOutputCommands_;
};
