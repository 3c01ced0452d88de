#pragma once

#include <QString>

#include <chrono>

class Dialogs;
class QWidget;

// What a command of the main window may do to the window around it: write to
// the log and the status panels, move the progress bar, turn the notebook's
// page, change the cursor, enable the commands of a stage and open dialogs.
// The main window implements it; commands and control groups are written
// against it, so they never include the window itself.
class CommandHost {
public:
    // The notebook's pages by index.
    enum Page { SigmaTauPage = 0, DataPage = 1, WelcomePage = 2, SpectrumPage = 3, ResultsPage = 4 };

    virtual ~CommandHost() = default;

    // Every dialog a command opens goes through this (a test answers them).
    virtual Dialogs& dialogs() = 0;
    // The window that the program's own dialogs belong to.
    virtual QWidget* dialogParent() = 0;

    // The program-wide decimal separator of edit boxes, the preview grid and
    // data files: the system's at start-up; a data-file scan may switch it.
    virtual char decimalSeparator() const = 0;
    virtual void setDecimalSeparator(char separator) = 0;

    virtual void appendLog(const QString& line) = 0;
    virtual void clearLog() = 0;
    // Panel 0 tells what is happening, panel 1 the next step; repainted at once.
    virtual void setStatusText(int panel, const QString& text) = 0;
    virtual void setProgress(int percent) = 0;
    virtual void setProgressLabel(const QString& text) = 0;
    virtual void showPage(Page page) = 0;
    virtual int currentPage() const = 0;
    // The welcome page's banner: start (from its first step) and stop.
    virtual void startBanner() = 0;
    virtual void stopBanner() = 0;
    virtual void setHourglass() = 0;
    virtual void setArrow() = 0;
    virtual void letMessagesRun() = 0;
    // Enables the commands of `stage` (0 start-up, 1 loaded, 2 preprocessed,
    // 3 processed).
    virtual void setCommandStage(int stage) = 0;

    // A command that the Cancel button beside the progress bar may stop
    // begins and ends. At its beginning the window notes what it shows (page,
    // status texts, banner) and enables the button; at its end the button is
    // disabled, the bar and its caption are emptied, and a cancelled command
    // leaves the window showing what was noted.
    virtual void beginCancellable() = 0;
    virtual void endCancellable(bool cancelled) = 0;
    // Whether Cancel was pressed since the command began.
    virtual bool cancelRequested() const = 0;
    // How long a core loop may run between two news to the window.
    virtual std::chrono::milliseconds progressInterval() const { return std::chrono::milliseconds(30); }
};
