#include "import/line_reader.h"

#include "import/data_file_source.h"
#include "import/data_file_texts.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// zlib's buffer for a .gz file: large enough that a read is not a call per line.
constexpr unsigned kCompressedBufferSize = 1U << 17;

} // namespace

bool isCompressedDataFile(const std::filesystem::path& path)
{
    const std::string extension = path.extension().string();
    return extension.size() == 3 && extension[0] == '.' && std::tolower(static_cast<unsigned char>(extension[1])) == 'g'
        && std::tolower(static_cast<unsigned char>(extension[2])) == 'z';
}

LineReader::LineReader(const std::filesystem::path& path, std::size_t blockSize, const ReaderLimits& limits)
    : blockSize_(std::max<std::size_t>(blockSize, 1))
    , limits_(limits)
{
    openFile(path);
}

LineReader::LineReader(const DataFileSource& source, std::size_t blockSize)
    : blockSize_(std::max<std::size_t>(blockSize, 1))
    , limits_(source.limits())
{
    if (!source.opened() || !source.error().empty())
        return;
    if (!source.inMemory()) {
        openFile(source.path());
        return;
    }
    // The whole text is the one block: nothing is copied.
    const std::string_view text = source.text();
    memory_ = text.data();
    end_ = text.size();
    fileSize_ = text.size();
    atEnd_ = true;
}

void LineReader::openFile(const std::filesystem::path& path)
{
    // Opened without blocking, as a FIFO put in the file's place would wait for
    // a writer; only a regular file is read from its path.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat status { };
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(descriptor);
        return;
    }
    fileSize_ = static_cast<std::uintmax_t>(status.st_size);
    if (isCompressedDataFile(path)) {
        compressed_ = gzdopen(descriptor, "rb");
        if (compressed_ == nullptr) {
            close(descriptor);
            return;
        }
        gzbuffer(compressed_, kCompressedBufferSize);
        // zlib would pass a file that is no gzip stream through as it is: a
        // damaged header must not be read as text.
        if (gzdirect(compressed_) == 1)
            error_ = compressedFileErrorText("not in gzip format");
        // Blocks for a text several times the size of the file.
        buffer_.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(4 * fileSize_ + 1, blockSize_)));
        return;
    }
    file_ = fdopen(descriptor, "rb");
    if (file_ == nullptr) {
        close(descriptor);
        return;
    }
    // A small file needs no more than its size (a file that grows meanwhile
    // makes the buffer grow).
    buffer_.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(fileSize_ + 1, blockSize_)));
}

void LineReader::refuseLongLine(std::uintmax_t line)
{
    error_ = lineTooLongText(static_cast<std::int64_t>(line), limits_.maxLineBytes);
    atEnd_ = true;
    begin_ = end_ = searched_ = 0;
}

LineReader::~LineReader()
{
    if (file_ != nullptr)
        std::fclose(file_);
    if (compressed_ != nullptr)
        gzclose(compressed_);
}

std::uintmax_t LineReader::filePosition() const
{
    if (compressed_ == nullptr)
        return consumed_;
    const z_off_t offset = gzoffset(compressed_);
    return offset < 0 ? 0 : static_cast<std::uintmax_t>(offset);
}

std::size_t LineReader::readBlock(char* into, std::size_t size)
{
    if (compressed_ == nullptr)
        return std::fread(into, 1, size, file_);
    if (!error_.empty())
        return 0;
    const int got = gzread(compressed_, into, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
    // A truncated stream ends without a negative count: zlib's error code,
    // Z_BUF_ERROR, tells it from the end of a whole one.
    int code = Z_OK;
    const char* reason = gzerror(compressed_, &code);
    if (got < 0 || (got == 0 && code != Z_OK)) {
        // zlib names the file first ("<fd:5>: unexpected end of file").
        const std::string_view text(reason);
        const std::size_t named = text.find(": ");
        error_ = compressedFileErrorText(code == Z_ERRNO
                ? std::strerror(errno)
                : std::string(named == std::string_view::npos ? text : text.substr(named + 2)));
        return 0;
    }
    // A small file may hold gigabytes of text: it is read up to the limit.
    decompressed_ += static_cast<std::uintmax_t>(got);
    if (decompressed_ > limits_.maxTextBytes()) {
        error_ = textTooLongText("compressed file", limits_.maxTextBytes(), limits_.maxSamples);
        return 0;
    }
    return static_cast<std::size_t>(got);
}

bool LineReader::refill()
{
    if (atEnd_ || memory_ != nullptr)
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
    const std::size_t got = readBlock(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) {
        atEnd_ = true;
        return false;
    }
    end_ += got;
    return true;
}

std::uintmax_t LineReader::countBufferedLines()
{
    const char* const first = base() + begin_;
    const char* const last = base() + end_;
    if (first == last)
        return 0;
    const auto feeds = static_cast<std::uintmax_t>(std::count(first, last, '\n'));
    const std::size_t max = limits_.maxLineBytes;
    const auto bytes = static_cast<std::size_t>(last - first);
    const auto* firstFeed = static_cast<const char*>(std::memchr(first, '\n', bytes));
    if (firstFeed == nullptr) {
        openLine_ += bytes;
        if (openLine_ > max) {
            refuseLongLine(linesEnded_ + 1);
            return 0;
        }
    } else {
        if (openLine_ + static_cast<std::size_t>(firstFeed - first) > max) {
            refuseLongLine(linesEnded_ + 1);
            return 0;
        }
        const auto* lastFeed = static_cast<const char*>(memrchr(first, '\n', bytes));
        // A line between the first and the last line feed is shorter than
        // their distance. Where that is more than the limit, windows of the
        // limit's width are searched for their last line feed: a window
        // without one holds part of a line that is too long.
        for (const char* at = firstFeed + 1; static_cast<std::size_t>(lastFeed - firstFeed) > max && at < lastFeed;) {
            const std::size_t window = std::min<std::size_t>(max + 1, static_cast<std::size_t>(lastFeed + 1 - at));
            const auto* feed = static_cast<const char*>(memrchr(at, '\n', window));
            if (feed == nullptr) {
                refuseLongLine(linesEnded_ + 2 + static_cast<std::uintmax_t>(std::count(firstFeed + 1, at, '\n')));
                return 0;
            }
            at = feed + 1;
        }
        openLine_ = static_cast<std::size_t>(last - lastFeed - 1);
        if (openLine_ > max) {
            refuseLongLine(linesEnded_ + feeds + 1);
            return 0;
        }
    }
    linesEnded_ += feeds;
    partialLine_ = last[-1] != '\n';
    consumed_ += static_cast<std::uintmax_t>(last - first);
    begin_ = end_ = searched_ = 0;
    return feeds;
}

bool LineReader::next(std::string_view& line)
{
    if (!isOpen())
        return false;
    const std::size_t max = limits_.maxLineBytes;
    for (;;) {
        const char* const start = base() + begin_;
        const std::size_t available = end_ - begin_;
        const void* const feed = std::memchr(start + searched_, '\n', available - searched_);
        if (feed != nullptr) {
            const auto length = static_cast<std::size_t>(static_cast<const char*>(feed) - start);
            if (length > max) {
                refuseLongLine(linesEnded_ + 1);
                return false;
            }
            begin_ += length + 1;
            consumed_ += length + 1;
            searched_ = 0;
            ++linesEnded_;
            line = std::string_view(start, length > 0 && start[length - 1] == '\r' ? length - 1 : length);
            return true;
        }
        searched_ = available;
        // The buffer never holds more than one line beyond the limit.
        if (available > max) {
            refuseLongLine(linesEnded_ + 1);
            return false;
        }
        if (!refill()) {
            if (available == 0)
                return false;
            // The last line of a file that does not end with a line feed; the
            // refill may have moved it to the front of the buffer.
            const char* const last = base() + begin_;
            begin_ = end_;
            consumed_ += available;
            searched_ = 0;
            line = std::string_view(last, last[available - 1] == '\r' ? available - 1 : available);
            return true;
        }
    }
}
