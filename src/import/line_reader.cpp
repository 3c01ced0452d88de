#include "import/line_reader.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

LineReader::LineReader(const std::filesystem::path& path, std::size_t blockSize)
    : blockSize_(std::max<std::size_t>(blockSize, 1))
{
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr)
        return;
    struct stat status { };
    if (fstat(fileno(file_), &status) != 0 || S_ISDIR(status.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
        return;
    }
    fileSize_ = static_cast<std::uintmax_t>(status.st_size);
    // A small file needs no more than its size (a file that grows meanwhile
    // makes the buffer grow).
    buffer_.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(fileSize_ + 1, blockSize_)));
}

LineReader::~LineReader()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool LineReader::refill()
{
    if (atEnd_)
        return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // Room for at least half a block (or half the buffer of a small file): a
    // line longer than the buffer makes it grow.
    while (buffer_.size() - end_ < std::max<std::size_t>(std::min(blockSize_, buffer_.size()) / 2, 1))
        buffer_.resize(buffer_.size() * 2);
    const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    if (got == 0) {
        atEnd_ = true;
        return false;
    }
    end_ += got;
    return true;
}

std::uintmax_t LineReader::countBufferedLines()
{
    const char* const first = buffer_.data() + begin_;
    const char* const last = buffer_.data() + end_;
    if (first == last)
        return 0;
    const auto feeds = static_cast<std::uintmax_t>(std::count(first, last, '\n'));
    partialLine_ = last[-1] != '\n';
    consumed_ += static_cast<std::uintmax_t>(last - first);
    begin_ = end_ = searched_ = 0;
    return feeds;
}

bool LineReader::next(std::string_view& line)
{
    if (file_ == nullptr)
        return false;
    for (;;) {
        const char* const start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const void* const feed = std::memchr(start + searched_, '\n', available - searched_);
        if (feed != nullptr) {
            const auto length = static_cast<std::size_t>(static_cast<const char*>(feed) - start);
            begin_ += length + 1;
            consumed_ += length + 1;
            searched_ = 0;
            line = std::string_view(start, length > 0 && start[length - 1] == '\r' ? length - 1 : length);
            return true;
        }
        searched_ = available;
        if (!refill()) {
            if (available == 0)
                return false;
            // The last line of a file that does not end with a line feed; the
            // refill may have moved it to the front of the buffer.
            const char* const last = buffer_.data() + begin_;
            begin_ = end_;
            consumed_ += available;
            searched_ = 0;
            line = std::string_view(last, last[available - 1] == '\r' ? available - 1 : available);
            return true;
        }
    }
}
