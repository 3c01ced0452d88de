/*
 * Writes bytes through QSaveFile; the first failing step ends the chain, so commit() runs only
 * after a full-length write.
 */
#include "report/render/saved_file.h"

#include <QSaveFile>

QString saveFileContents(const QString& path, const QByteArray& contents, const QString& kind)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
        return QStringLiteral("Cannot write the %1 '%2': %3").arg(kind, path, file.errorString());
    return {};
}
