#include "support/fifo_reader.h"

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The FIFO is held by an O_PATH descriptor (neither a reader nor a writer) and
// opened through it, so that the reader gets to it, and is let go, also when a
// faulty writer replaced its name with a file of its own.
FifoReader::FifoReader(const std::filesystem::path& fifo, std::size_t keep)
    : handle_(::open(fifo.c_str(), O_PATH | O_CLOEXEC))
    , fifo_("/proc/self/fd/" + std::to_string(handle_))
    , thread_([this, keep] {
        const int fd = ::open(fifo_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            char buffer[65536];
            while (read_.size() < keep) {
                const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, keep - read_.size()));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                read_.append(buffer, std::size_t(got));
            }
            ::close(fd);
        }
        done_ = true;
    })
{
}

FifoReader::~FifoReader()
{
    finish();
}

std::string FifoReader::finish()
{
    // A writer that opens and closes at once ends a reader's wait in open() with
    // an empty read; until the reader's open has begun, such an open fails.
    while (!done_ && handle_ >= 0) {
        const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (thread_.joinable())
        thread_.join();
    if (handle_ >= 0)
        ::close(handle_);
    handle_ = -1;
    return read_;
}

bool makeFifo(const std::filesystem::path& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}
