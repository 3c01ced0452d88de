#pragma once

#include <QString>
#include <QStringList>

class CommandHost;
struct AnalysisWorkspace;
struct FileFolders;

// Load Data in the window: the file comes from the open dialog, a drop or the
// command line; the Load Data File dialog chooses the column and the rows;
// the core's Load Data does the rest and the window shows its outcome.
class LoadDataCommand {
public:
    LoadDataCommand(CommandHost& host, AnalysisWorkspace& ws, FileFolders& folders)
        : host_(host)
        , ws_(ws)
        , folders_(folders)
    {
    }

    // A file chosen in the open dialog, which starts in the open folder; a
    // load moves both folders to the file's. True when data were loaded.
    bool loadChosenFile();
    // Files dropped on the window: one is loaded, several are refused.
    bool loadDroppedFiles(const QStringList& files);
    // The file named on the command line.
    bool loadFile(const QString& path);

private:
    bool load(const QString& path);

    CommandHost& host_;
    AnalysisWorkspace& ws_;
    FileFolders& folders_;
};
