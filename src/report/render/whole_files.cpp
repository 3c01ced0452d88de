#include "report/render/whole_files.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> waitForFifoReaders { false };

QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write '%1': %2").arg(path, reason);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// How one target is written.
struct Target {
    enum Kind { Replaced, InPlace, OwnOutput, Refused } kind = Replaced;
    QString file; // Replaced: the file the temporary one replaces, links followed
    int descriptor = -1; // OwnOutput: 1 or 2
    QString refusal; // Refused: why
};

QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

// The name a chain of symbolic links ends at, which does not exist (a link to
// a file not made yet); `path` itself when it is no link. At most 40 links, as
// the system follows.
QString danglingLinkEnd(const QString& path)
{
    QString name = path;
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo link(name);
        if (!link.isSymLink())
            return name;
        name = link.symLinkTarget(); // absolute, whether or not it exists
    }
    return path;
}

Target targetOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st { };
    if (::stat(name.constData(), &st) != 0) {
        // A loop of links is no file to replace; otherwise a name not made
        // yet, or one the temporary file's open will explain.
        if (errno == ELOOP)
            return { Target::Refused, {}, -1, systemReason(errno) };
        return { Target::Replaced, errno == ENOENT ? danglingLinkEnd(path) : path, -1, {} };
    }
    for (const int descriptor : { STDOUT_FILENO, STDERR_FILENO }) {
        struct stat own { };
        if (::fstat(descriptor, &own) == 0 && own.st_dev == st.st_dev && own.st_ino == st.st_ino)
            return { Target::OwnOutput, {}, descriptor, {} };
    }
    if (S_ISREG(st.st_mode)) {
        char real[PATH_MAX];
        return { Target::Replaced, ::realpath(name.constData(), real) ? QFile::decodeName(real) : path, -1, {} };
    }
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))
        return { Target::InPlace, {}, -1, {} };
    return { Target::Refused, {}, -1,
        QStringLiteral("it is %1, which is written neither in place nor replaced").arg(kindOf(st.st_mode)) };
}

// Writes `bytes` to `fd`; the system's reason when it stopped, empty when all
// went. SIGPIPE is held back meanwhile, so that a reader that went away ends
// the write with EPIPE ("Broken pipe") and not the program.
QString writeAll(int fd, const QByteArray& bytes)
{
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    QString reason;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            reason = systemReason(written < 0 ? errno : ENOSPC);
            break;
        }
        done += written;
    }
    if (!sigismember(&pendingBefore, SIGPIPE)) {
        sigset_t pending;
        sigpending(&pending);
        const timespec now {};
        if (sigismember(&pending, SIGPIPE))
            sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return reason;
}

// Writes `bytes` into the file and puts them on disk; why it failed, empty on
// success. The bytes go to the descriptor itself: QFile reports a write that
// stops part way as "Unknown error", where the system says "No space left on
// device". A disk filled by delayed allocation reports it only at the sync,
// which must come before the first target is replaced.
QString writeToDisk(QSaveFile& file, const QByteArray& bytes)
{
    if (const QString reason = writeAll(file.handle(), bytes); !reason.isEmpty())
        return reason;
    return ::fsync(file.handle()) == 0 ? QString() : systemReason(errno);
}

// `bytes` into the FIFO or device `path`, or the program's own output
// `target.descriptor`, in place.
QString writeInPlace(const QString& path, const Target& target, const QByteArray& bytes)
{
    if (target.kind == Target::OwnOutput) {
        // What stdio holds was written first and goes first.
        if (std::fflush(nullptr) != 0)
            return systemReason(errno);
        return writeAll(target.descriptor, bytes);
    }
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a FIFO without a reader answers ENXIO at once.
    int fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENXIO && waitForFifoReaders) {
        do
            fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
    }
    if (fd < 0)
        return errno == ENXIO ? QStringLiteral("it is a FIFO that no program reads") : systemReason(errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    QString reason = writeAll(fd, bytes);
    if (::close(fd) != 0 && reason.isEmpty() && errno != EINTR)
        reason = systemReason(errno);
    return reason;
}

} // namespace

QString writeFilesWhole(const QStringList& paths, const FileContentWriter& write)
{
    // An unfinished QSaveFile removes its temporary file when destroyed.
    std::vector<std::pair<int, std::unique_ptr<QSaveFile>>> files;
    std::vector<std::pair<int, Target>> inPlace;
    std::vector<QByteArray> contents(std::size_t(paths.size()));
    for (int i = 0; i < paths.size(); ++i) {
        QByteArray& content = contents[std::size_t(i)];
        QBuffer buffer(&content);
        buffer.open(QIODevice::WriteOnly);
        if (const QString reason = write(buffer, i); !reason.isEmpty())
            return cannotWrite(paths[i], reason);
        const Target target = targetOf(paths[i]);
        if (target.kind == Target::Refused)
            return cannotWrite(paths[i], target.refusal);
        if (target.kind != Target::Replaced) {
            inPlace.emplace_back(i, target);
            continue;
        }
        auto file = std::make_unique<QSaveFile>(target.file);
        if (!file->open(QIODevice::WriteOnly))
            return cannotWrite(paths[i], file->errorString());
        if (const QString reason = writeToDisk(*file, content); !reason.isEmpty())
            return cannotWrite(paths[i], reason);
        content = QByteArray();
        files.emplace_back(i, std::move(file));
    }
    for (const auto& [i, target] : inPlace)
        if (const QString reason = writeInPlace(paths[i], target, contents[std::size_t(i)]); !reason.isEmpty())
            return cannotWrite(paths[i], reason);
    for (const auto& [i, file] : files)
        if (!file->commit())
            return cannotWrite(paths[i], file->errorString());
    return {};
}

QString writeFileWhole(const QString& path, const QByteArray& bytes)
{
    return writeFilesWhole({ path },
        [&bytes](QIODevice& file, int) { return file.write(bytes) == bytes.size() ? QString() : file.errorString(); });
}

QString specialFileKind(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    return kindOf(st.st_mode);
}

void setWaitForFifoReaders(bool wait)
{
    waitForFifoReaders = wait;
}
