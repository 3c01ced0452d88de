#include "import/data_file_source.h"

#include "common/large_memory.h"
#include "common/progress_throttle.h"
#include "import/data_file_texts.h"
#include "import/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Bytes asked of the stream at a time: a pipe gives at most its buffer, 64 KiB.
constexpr std::size_t kChunk = std::size_t { 1 } << 16;
// How long a stream may give nothing before the user is told what the load waits for.
constexpr std::chrono::milliseconds kWaitBeforeNotice { 1000 };

// Closes a descriptor at the end of its scope, a cancel included.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Follows the lines of a stream chunk by chunk, so that an endless stream
// without line feeds (/dev/zero) is refused at the line limit, not at the end
// of the memory.
class LineLengthWatch {
public:
    explicit LineLengthWatch(std::size_t maxLineBytes)
        : max_(maxLineBytes)
    {
    }

    // False when a line of the chunk goes beyond the limit; line() is then its number.
    bool feed(const char* chunk, std::size_t size)
    {
        const char* const end = chunk + size;
        if (open_ + size <= max_) {
            // No line of the chunk can be too long: only the line counts move.
            const auto* lastFeed = static_cast<const char*>(memrchr(chunk, '\n', size));
            if (lastFeed == nullptr) {
                open_ += size;
                return true;
            }
            lines_ += static_cast<std::int64_t>(std::count(chunk, lastFeed + 1, '\n'));
            open_ = static_cast<std::size_t>(end - lastFeed - 1);
            return true;
        }
        for (const char* at = chunk; at < end;) {
            const auto* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
            const std::size_t part = static_cast<std::size_t>((feed == nullptr ? end : feed) - at);
            if (open_ + part > max_)
                return false;
            if (feed == nullptr) {
                open_ += part;
                break;
            }
            ++lines_;
            open_ = 0;
            at = feed + 1;
        }
        return true;
    }
    std::int64_t line() const { return lines_ + 1; }

private:
    std::size_t max_;
    std::size_t open_ = 0; // bytes of the line not yet ended
    std::int64_t lines_ = 0; // lines ended
};

bool startsLikeGzip(std::string_view text)
{
    return text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0x1f
        && static_cast<unsigned char>(text[1]) == 0x8b;
}

} // namespace

DataFileSource::DataFileSource(
    std::filesystem::path path, const ReaderLimits& limits, ProgressSink& progress, const WaitNotice& waiting)
    : path_(std::move(path))
    , limits_(limits)
{
    // stat() never blocks: a block device (a disk) or a socket is named, not opened.
    struct stat status { };
    if (stat(path_.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) {
        openFailure_ = std::strerror(S_ISDIR(status.st_mode) ? EISDIR : errno);
        return;
    }
    if (S_ISBLK(status.st_mode) || S_ISSOCK(status.st_mode)) {
        opened_ = true;
        error_ = notADataFileText(path_.string(), S_ISBLK(status.st_mode) ? "a block device" : "a socket");
        return;
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const Descriptor descriptor(open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (descriptor.get() < 0 || fstat(descriptor.get(), &status) != 0 || S_ISDIR(status.st_mode)) {
        openFailure_ = std::strerror(descriptor.get() >= 0 && S_ISDIR(status.st_mode) ? EISDIR : errno);
        return;
    }
    opened_ = true;
    if (S_ISREG(status.st_mode))
        return; // the scan and the read open it in turn
    inMemory_ = true;
    readStream(descriptor.get(), S_ISFIFO(status.st_mode) ? "FIFO" : "character device", progress, waiting);
}

bool DataFileSource::makeRoom(std::string& buffer, std::size_t used, std::size_t more, const char* what)
{
    if (buffer.size() - used >= more)
        return true;
    const std::uintmax_t cap = limits_.maxTextBytes();
    if (used >= cap) {
        error_ = textTooLongText(what, cap, limits_.maxSamples);
        return false;
    }
    // Doubling, one byte beyond the limit at most, so that a text of exactly
    // the limit still fits and one more byte is seen.
    const std::uintmax_t wanted = std::min<std::uintmax_t>(
        std::max<std::uintmax_t>(2 * static_cast<std::uintmax_t>(buffer.size()), used + more), cap + 1);
    // The new block is allocated while the old one is still held: half of
    // what is available is left to the series the text becomes.
    const std::uintmax_t available = availableMemoryBytes();
    if (wanted > available / 2) {
        error_ = notEnoughMemoryText(2 * wanted, available);
        return false;
    }
    buffer.resize(static_cast<std::size_t>(wanted));
    return true;
}

void DataFileSource::readStream(int descriptor, const char* what, ProgressSink& progress, const WaitNotice& waiting)
{
    ProgressThrottle throttle(progress);
    const auto slice = std::max<std::chrono::milliseconds>(progress.newsInterval(), std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    bool told = false;
    LineLengthWatch lines(limits_.maxLineBytes);
    bool compressed = isCompressedDataFile(path_);
    for (;;) {
        pollfd ready { descriptor, POLLIN, 0 };
        const int polled = poll(&ready, 1, static_cast<int>(slice.count()));
        if (polled < 0 && errno != EINTR) {
            error_ = streamReadErrorText(path_.string(), what, std::strerror(errno));
            return;
        }
        if (polled <= 0) {
            // A FIFO that no writer has opened yet stays silent (Linux reports
            // the hang-up only once a writer has come and gone).
            if (!told && textSize_ == 0 && std::chrono::steady_clock::now() - start >= kWaitBeforeNotice && waiting) {
                waiting(waitingForDataText(path_.string(), what));
                told = true;
            }
            throttle.letMessagesRun();
            continue;
        }
        if (!makeRoom(text_, textSize_, kChunk, compressed ? "compressed stream" : what))
            return;
        const ssize_t got = read(descriptor, text_.data() + textSize_, std::min(kChunk, text_.size() - textSize_));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            error_ = streamReadErrorText(path_.string(), what, std::strerror(errno));
            return;
        }
        const std::size_t before = textSize_;
        textSize_ += static_cast<std::size_t>(got);
        if (before < 2 && textSize_ >= 2)
            compressed = compressed || startsLikeGzip(text());
        if (!compressed && !lines.feed(text_.data() + before, static_cast<std::size_t>(got))) {
            error_ = lineTooLongText(lines.line(), limits_.maxLineBytes);
            return;
        }
        if (throttle.clockSaysDue())
            throttle.letMessagesRun();
    }
    if (compressed)
        decompress();
}

void DataFileSource::decompress()
{
    std::string text;
    std::size_t size = 0;
    z_stream stream {};
    // 16 + MAX_WBITS: the gzip wrapper, as gzip writes a .gz file.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        error_ = compressedFileErrorText("out of memory");
        return;
    }
    // zlib counts its input in uInt: a text of more than 4 GiB goes in by parts.
    const char* input = text_.data();
    std::size_t inputLeft = textSize_;
    const auto feed = [&] {
        if (stream.avail_in > 0 || inputLeft == 0)
            return;
        const std::size_t part = std::min<std::size_t>(inputLeft, std::size_t { 1 } << 30);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
        stream.avail_in = static_cast<uInt>(part);
        input += part;
        inputLeft -= part;
    };
    int code = Z_OK;
    for (;;) {
        if (!makeRoom(text, size, kChunk, "compressed stream")) {
            inflateEnd(&stream);
            return;
        }
        feed();
        stream.next_out = reinterpret_cast<Bytef*>(text.data() + size);
        stream.avail_out = static_cast<uInt>(std::min(kChunk, text.size() - size));
        const uInt room = stream.avail_out;
        code = inflate(&stream, Z_NO_FLUSH);
        size += room - stream.avail_out;
        if (code == Z_STREAM_END) {
            // Another member may follow; anything else after a member is
            // ignored, as zlib's gzread ignores it in a .gz file.
            feed();
            const std::string_view rest(reinterpret_cast<const char*>(stream.next_in), stream.avail_in);
            if (!startsLikeGzip(rest))
                break;
            inflateReset(&stream);
            code = Z_OK;
        } else if (code != Z_OK) {
            error_ = compressedFileErrorText(
                code == Z_BUF_ERROR ? "unexpected end of file" : (stream.msg != nullptr ? stream.msg : "damaged"));
            inflateEnd(&stream);
            return;
        }
    }
    inflateEnd(&stream);
    text_ = std::move(text);
    textSize_ = size;
}
