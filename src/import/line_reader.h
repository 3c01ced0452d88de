#pragma once

#include "import/reader_limits.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct gzFile_s;
class DataFileSource;

// Whether the file at `path` is read through zlib: its name ends in ".gz", in
// any case.
bool isCompressedDataFile(const std::filesystem::path& path);

// Reads a text file line by line through large blocks. A line ends at a line
// feed; a carriage return just before it is not part of the line. Lines of any
// length come out whole. The last line needs no line feed; a file that ends
// with one has no empty line after it. A file whose name ends in ".gz" is
// read through zlib as the text it holds compressed. A line longer than
// the limits' maxLineBytes, or a .gz file whose text goes beyond their
// maxTextBytes, ends the reading with an error.
class LineReader {
public:
    static constexpr std::size_t kBlockSize = std::size_t { 1 } << 20;

    // The regular file at `path` (anything else is not opened: see
    // DataFileSource); `blockSize` bytes are read at a time, or fewer for a
    // small file.
    explicit LineReader(
        const std::filesystem::path& path, std::size_t blockSize = kBlockSize, const ReaderLimits& limits = {});
    // The bytes of `source`: its file, or the text it holds in memory, which
    // must outlive the reader.
    explicit LineReader(const DataFileSource& source, std::size_t blockSize = kBlockSize);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // False when the file could not be opened for reading (missing, not
    // readable, or a folder).
    bool isOpen() const { return file_ != nullptr || compressed_ != nullptr || memory_ != nullptr; }
    // Size of the file in bytes when it was opened (compressed bytes for a .gz
    // file, the text's for one held in memory).
    std::uintmax_t fileSize() const { return fileSize_; }
    // Whether the file is read through zlib.
    bool isCompressed() const { return compressed_ != nullptr; }
    // Empty unless the reading stopped early, found when it gets there (the
    // file then ends): a .gz file that is not compressed, damaged or truncated
    // (compressedFileErrorText with zlib's reason), a line beyond the limit
    // (lineTooLongText), a .gz file's text beyond the limit (textTooLongText).
    // The text the user sees.
    const std::string& error() const { return error_; }

    // The next line, without its line end; valid until the next call. False at
    // the end of the file (a read error ends the file as well).
    bool next(std::string_view& line);

    // Counts the lines left in the file without returning them, a block at a
    // time, and calls `afterBlock(lines counted so far)` after each block.
    template <typename AfterBlock> std::uintmax_t countRemainingLines(AfterBlock afterBlock);

    // Bytes of the text consumed by the lines returned so far, line ends included.
    std::uintmax_t position() const { return consumed_; }
    // Bytes of the file behind position(): position() itself for a plain file,
    // the compressed bytes zlib has read for a .gz file; the measure against
    // fileSize().
    std::uintmax_t filePosition() const;

private:
    void openFile(const std::filesystem::path& path);
    const char* base() const { return memory_ != nullptr ? memory_ : buffer_.data(); }
    // Ends the reading with the refusal of line `line`, too long.
    void refuseLongLine(std::uintmax_t line);

    // Reads more of the file behind what is still unread; false when nothing came.
    bool refill();

    // Counts the line feeds of the unread bytes and consumes them.
    std::uintmax_t countBufferedLines();

    // Reads at most `size` bytes of the text into `into`; 0 at its end or on an error.
    std::size_t readBlock(char* into, std::size_t size);

    std::size_t blockSize_;
    ReaderLimits limits_;
    std::FILE* file_ = nullptr;
    const char* memory_ = nullptr; // the text of a DataFileSource held in memory, instead of a file
    gzFile_s* compressed_ = nullptr; // zlib's gzFile of a .gz file, instead of file_
    std::string error_;
    std::uintmax_t fileSize_ = 0;
    std::uintmax_t consumed_ = 0;
    std::uintmax_t decompressed_ = 0; // bytes of text zlib gave
    std::uintmax_t linesEnded_ = 0; // line feeds consumed, for the number of a line too long
    std::size_t openLine_ = 0; // bytes of the line countRemainingLines stopped in
    std::vector<char> buffer_;
    std::size_t begin_ = 0; // first unread byte in buffer_
    std::size_t end_ = 0; // one past the last byte read into buffer_
    std::size_t searched_ = 0; // bytes from begin_ on already known to hold no line feed
    bool atEnd_ = false;
    bool partialLine_ = false; // countRemainingLines stopped inside a line
};

template <typename AfterBlock> std::uintmax_t LineReader::countRemainingLines(AfterBlock afterBlock)
{
    if (!isOpen())
        return 0;
    std::uintmax_t lines = 0;
    do {
        lines += countBufferedLines();
        afterBlock(lines);
    } while (refill());
    return partialLine_ ? lines + 1 : lines;
}
