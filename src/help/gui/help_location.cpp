#include "help/gui/help_location.h"

#include <QDir>
#include <QFileInfo>

QString helpCollectionPath(const QString& programFolder, const QString& fileName)
{
    const QDir folder(programFolder);
    const QString beside = folder.filePath(fileName);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed
        = QDir::cleanPath(folder.filePath(QLatin1String(kInstalledHelpFromProgram) + QLatin1Char('/') + fileName));
    return QFileInfo::exists(installed) ? installed : beside;
}
