#pragma once

#include <QStandardPaths>
#include <QString>

// The user's documents folder, where the file dialogs start the first time:
// the program's own folder is read-only once installed.
inline QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Where the window's file dialogs start: the folder of the data file last
// loaded (Load Data), and that of the report last loaded or saved (Load
// Report, Save Results).
struct FileFolders {
    QString data = documentsFolder();
    QString report = documentsFolder();

    bool operator==(const FileFolders&) const = default;
};
