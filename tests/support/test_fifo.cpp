#include "test_fifo.h"

#include "temp_data_file.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds kRetry { 2 };

} // namespace

TestFifo::TestFifo(const std::string& name, std::chrono::milliseconds patience)
    : folder_(uniqueTempPath("fifo_" + name))
    , path_(folder_ / name)
{
    // A reader that closes its end must end the writer with EPIPE, not the test.
    std::signal(SIGPIPE, SIG_IGN);
    std::filesystem::create_directories(folder_);
    if (mkfifo(path_.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed");
    guard_ = std::jthread([this, patience] {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            // Succeeds only while a reader has the FIFO open (or waits in open()).
            const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                released_ = true;
                close(fd);
            }
        }
    });
}

TestFifo::~TestFifo()
{
    stop_ = true;
    if (writer_.joinable())
        writer_.join();
    if (guard_.joinable())
        guard_.join();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

int TestFifo::openForWriting()
{
    while (!stop_) {
        const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        std::this_thread::sleep_for(kRetry);
    }
    return -1;
}

void TestFifo::write(const std::string& bytes, bool endlessly)
{
    const int fd = openForWriting();
    if (fd < 0)
        return;
    do {
        for (std::size_t done = 0; done < bytes.size() && !stop_;) {
            const ssize_t got = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                close(fd);
                return; // EPIPE: the reader is gone
            }
            done += static_cast<std::size_t>(got);
            written_ += static_cast<std::uintmax_t>(got);
        }
    } while (endlessly && !stop_);
    close(fd);
}

void TestFifo::feed(std::string bytes)
{
    writer_ = std::jthread([this, bytes = std::move(bytes)] { write(bytes, false); });
}

void TestFifo::feedForever(std::string chunk)
{
    writer_ = std::jthread([this, chunk = std::move(chunk)] { write(chunk, true); });
}
