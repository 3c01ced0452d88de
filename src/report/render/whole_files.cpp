#include "report/render/whole_files.h"

#include <QBuffer>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write '%1': %2").arg(path, reason);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes `bytes` into the file and puts them on disk; why it failed, empty on
// success. The bytes go to the descriptor itself: QFile reports a write that
// stops part way as "Unknown error", where the system says "No space left on
// device". A disk filled by delayed allocation reports it only at the sync,
// which must come before the first target is replaced.
QString writeToDisk(QSaveFile& file, const QByteArray& bytes)
{
    const int fd = file.handle();
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return systemReason(written < 0 ? errno : ENOSPC);
        done += written;
    }
    return ::fsync(fd) == 0 ? QString() : systemReason(errno);
}

} // namespace

QString writeFilesWhole(const QStringList& paths, const FileContentWriter& write)
{
    // An unfinished QSaveFile removes its temporary file when destroyed.
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (int i = 0; i < paths.size(); ++i) {
        QByteArray content;
        QBuffer buffer(&content);
        buffer.open(QIODevice::WriteOnly);
        if (const QString reason = write(buffer, i); !reason.isEmpty())
            return cannotWrite(paths[i], reason);
        auto file = std::make_unique<QSaveFile>(paths[i]);
        if (!file->open(QIODevice::WriteOnly))
            return cannotWrite(paths[i], file->errorString());
        if (const QString reason = writeToDisk(*file, content); !reason.isEmpty())
            return cannotWrite(paths[i], reason);
        files.push_back(std::move(file));
    }
    for (const std::unique_ptr<QSaveFile>& file : files)
        if (!file->commit())
            return cannotWrite(file->fileName(), file->errorString());
    return {};
}

QString writeFileWhole(const QString& path, const QByteArray& bytes)
{
    return writeFilesWhole({ path },
        [&bytes](QIODevice& file, int) { return file.write(bytes) == bytes.size() ? QString() : file.errorString(); });
}
