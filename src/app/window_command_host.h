#pragma once

#include "common/gui/command_host.h"
#include "common/gui/dialogs.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class AnalogClock;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class ResultsGrid;
class ScrollingBanner;

// The half of the main window that the commands see: the log pane, the two
// status panels, the progress caption and bar with their Cancel button, the
// notebook's pages, the welcome page's banner, the cursor and the stage of the
// commands. It makes these parts and implements CommandHost over them; the
// main window lays them out beside its control column and menus, and says
// which commands each stage enables.
class WindowCommandHost : public CommandHost {
public:
    // `window` owns the dialogs and is their parent; `dialogs` answers every
    // dialog a command opens, null meaning the real Qt dialogs.
    WindowCommandHost(QWidget* window, std::unique_ptr<Dialogs> dialogs);
    ~WindowCommandHost() override;

    Dialogs& dialogs() override { return *dialogs_; }
    QWidget* dialogParent() override { return window_; }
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
    ResultsGrid& resultsGrid() { return *resultsGrid_; }
    const ScrollingBanner* banner() const { return banner_; }
    // Beside the progress bar; stops a running Load Data, PreProcess or Process.
    QPushButton* cancelButton() { return cancelButton_; }

protected:
    // The parts, each made once, for the window to lay out. The notebook's
    // pages go in the order of Page; the welcome page (banner, clock,
    // progress caption, bar and Cancel) is made here.
    QStackedWidget* createNotebook(
        QWidget* sigmaTauPage, QWidget* dataPage, QWidget* spectrumPage, ResultsGrid* resultsPage);
    QPlainTextEdit* createLogView();
    void addStatusPanels(QStatusBar* bar);

    // Stops the running command as its Cancel button does.
    void requestCancel() { cancelRequested_ = true; }
    // Whether a command that lets messages run is under way.
    bool busy() const { return busy_; }

private:
    // Enables the commands of commandStage(), or none while busy().
    virtual void showCommandEnablement() = 0;
    // The control groups: their settings are read when a command begins, so
    // they are disabled while it runs.
    virtual void enableControlGroups(bool enabled) = 0;

    QWidget* createWelcomePage();
    // A command that lets messages run begins (true) or ends: every other
    // command is disabled meanwhile, and the focus comes back where it was.
    void setBusy(bool busy);

    QWidget* window_;
    std::unique_ptr<Dialogs> dialogs_;
    char decimalSeparator_;
    int stage_ = 0;
    bool busy_ = false;
    QPointer<QWidget> focusBeforeBusy_;
    bool cancelRequested_ = false;
    // What the window showed when the command that may be cancelled began.
    struct ShownBeforeCommand {
        int page = WelcomePage;
        QString statuses[2];
        bool bannerRunning = false;
    } shownBeforeCommand_;

    QStackedWidget* notebook_ = nullptr;
    ResultsGrid* resultsGrid_ = nullptr;
    QPlainTextEdit* logView_ = nullptr;
    QLabel* statusPanels_[2] = { nullptr, nullptr };
    QLabel* progressLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    ScrollingBanner* banner_ = nullptr;
    AnalogClock* clock_ = nullptr;
};
