#pragma once

#include "analysis/gui/analysis_panel.h"
#include "app/main_actions.h"
#include "app/remembered_settings.h"
#include "app/window_command_host.h"
#include "common/gui/command_guard.h"
#include "common/gui/dialogs.h"
#include "common/gui/file_folders.h"
#include "import/gui/load_data_command.h"
#include "report/gui/plot_output_commands.h"
#include "report/gui/report_commands.h"
#include "workspace/workspace.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class ContextHelp;
class FitControls;
class HelpRouter;
class PreprocessControls;
class ProcessControls;
class QSplitter;
class SplashWindow;

// The main window: the control column, the notebook with the analysis charts
// and the results table, the log pane and the status bar, and the one
// AnalysisWorkspace the commands share. Its command host half
// (WindowCommandHost) makes the log, the status panels, the progress and the
// notebook; the window lays them out, composes the control groups, the charts
// and the commands, and wires each control to its command.
class MainWindow : public QMainWindow, public WindowCommandHost {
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
    HelpRouter* helpRouter() { return helpRouter_; }
    ContextHelp* contextHelp() { return contextHelp_; }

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
    void showCommandEnablement() override;
    void enableControlGroups(bool enabled) override;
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
    void createStatusBar();
    void connectControls();
    void connectActions();
    // Runs `command` through runCommand whenever `sender` emits `signal`.
    template <typename Sender, typename Signal> void bind(Sender* sender, Signal signal, std::function<void()> command)
    {
        connect(sender, signal, this, [this, command] { runCommand(command); });
    }

    AnalysisWorkspace ws_;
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
    QPointer<SplashWindow> splash_;
    QString startUpFile_;
    bool shown_ = false;
    bool closeRequested_ = false;

    MainActions actions_;
    PreprocessControls* preprocessControls_ = nullptr;
    ProcessControls* processControls_ = nullptr;
    FitControls* fitControls_ = nullptr;
    QSplitter* logSplitter_ = nullptr;
    HelpRouter* helpRouter_ = nullptr;
    ContextHelp* contextHelp_ = nullptr;

    std::unique_ptr<AnalysisPanel> analysis_;
    std::unique_ptr<LoadDataCommand> loadDataCommand_;
    std::unique_ptr<ReportCommands> reportCommands_;
    std::unique_ptr<PlotOutputCommands> plotOutputCommands_;
};
