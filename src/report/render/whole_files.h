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
//
// What a target is decides how it is written:
// - a regular file, or a name that does not exist yet: as above; a symbolic
//   link is followed to the file it names, whose temporary file goes beside
//   it, and the link stays a link;
// - the file that the program's standard output or standard error already
//   writes to (/dev/stdout, or `--csv out.txt > out.txt`): through that
//   descriptor, after what stdio holds, so that nothing written before is lost;
// - a FIFO or a character device (/dev/null, a terminal): opened without
//   truncation and written in place, streaming, after the regular files are
//   written and before they replace their targets; a reader that goes away
//   gives "Broken pipe", a full device "No space left on device";
// - a folder, a block device or a socket: refused, nothing written.
QString writeFilesWhole(const QStringList& paths, const FileContentWriter& write);

// `bytes` as the file `path`, whole or not at all; the error text as above.
QString writeFileWhole(const QString& path, const QByteArray& bytes);

// What `path` is when it exists and is not a regular file, followed through
// symbolic links ("a FIFO", "a character device", "a folder", ...); empty for a
// regular file or a name that does not exist.
QString specialFileKind(const QString& path);

// Whether a FIFO target that no program reads yet is waited for (the batch
// tool, as any Unix tool does) or refused at once with a message (the window,
// which must never block). Off until set; for the whole process.
void setWaitForFifoReaders(bool wait);
