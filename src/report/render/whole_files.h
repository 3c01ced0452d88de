#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>

// Writes the content of one file into `file` (in memory); returns why it could
// not, empty on success.
using FileContentWriter = std::function<QString(QIODevice& file, int index)>;

// Writes the files `paths` all or none: the content that `write` gives for
// each goes into a temporary file beside its target, and the targets are
// replaced only after every file was written and synced to disk without
// error. On a full disk, or when a writer fails, the previous files stay as
// they were and no temporary file is left. Returns "Cannot write '<path>': <reason>", with the
// system's reason ("No space left on device") when the file failed, empty on
// success.
QString writeFilesWhole(const QStringList& paths, const FileContentWriter& write);

// `bytes` as the file `path`, whole or not at all; the error text as above.
QString writeFileWhole(const QString& path, const QByteArray& bytes);
