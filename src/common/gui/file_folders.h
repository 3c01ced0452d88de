#pragma once

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

// The user's documents folder, where the file dialogs start the first time:
// the program's own folder is read-only once installed.
inline QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The folder a file dialog opens in for `folder`: itself when it exists, else
// its nearest existing parent, else the home folder. A file dialog given a
// folder that does not exist opens its parent with the folder's name typed as
// the file name ("Documents" on a desktop without that folder).
inline QString existingFolder(const QString& folder)
{
    if (folder.isEmpty())
        return QDir::homePath();
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return QDir::homePath();
        path = parent;
    }
    return path;
}

// Where the window's file dialogs start: the folder of the data file last
// loaded (Load Data), and that of the report last loaded or saved (Load
// Report, Save Results).
struct FileFolders {
    QString data = documentsFolder();
    QString report = documentsFolder();

    bool operator==(const FileFolders&) const = default;
};
