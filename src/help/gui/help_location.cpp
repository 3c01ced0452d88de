#include "help/gui/help_location.h"

#include <QDir>
#include <QFileInfo>

QString helpCollectionPath(const QString& programFolder, const QString& fileName)
{
    const QDir folder(programFolder);
    const QString beside = folder.filePath(fileName);
    if (QFileInfo::exists(beside))
        return beside;
    // KESTRA_HELP_FROM_BIN: the install's help folder relative to its bin/
    // folder, from the build's install directories.
    const QString installed = QDir::cleanPath(folder.filePath(QStringLiteral(KESTRA_HELP_FROM_BIN "/") + fileName));
    return QFileInfo::exists(installed) ? installed : beside;
}
