#pragma once

#include "import/reader_limits.h"

#include <QString>
#include <QStringList>

class CancellableCommand;
class CommandHost;
struct AnalysisWorkspace;
struct FileFolders;

// Load Data in the window: the file comes from the open dialog, a drop or the
// command line; the Load Data File dialog chooses the column and the rows;
// the core's Load Data does the rest and the window shows its outcome. The
// Cancel button beside the progress bar may stop the scan or the read; a load
// cancelled there, in the open dialog or in the Load Data File dialog leaves
// the workspace and the page that was shown as they were. A FIFO or a pipe
// that gives nothing yet is waited for without blocking the window: the
// progress caption says so, and Cancel (or closing the window) ends the wait.
class LoadDataCommand {
public:
    // Every load reads within `limits`, which the window's Edit > Largest
    // Series sets.
    LoadDataCommand(CommandHost& host, AnalysisWorkspace& ws, FileFolders& folders, const ReaderLimits& limits)
        : host_(host)
        , ws_(ws)
        , folders_(folders)
        , limits_(limits)
    {
    }

    // A file chosen in the open dialog, which starts in the data folder.
    // True when data were loaded; every load, however the file was named,
    // moves the data folder to the file's.
    bool loadChosenFile();
    // Files dropped on the window: one is loaded, several are refused.
    bool loadDroppedFiles(const QStringList& files);
    // The file named on the command line.
    bool loadFile(const QString& path);

private:
    // A cancelled load leaves the window as `run` found it.
    bool load(const QString& path, CancellableCommand& run);

    CommandHost& host_;
    AnalysisWorkspace& ws_;
    FileFolders& folders_;
    const ReaderLimits& limits_;
};
