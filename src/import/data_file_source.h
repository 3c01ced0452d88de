#pragma once

#include "common/progress_sink.h"
#include "import/reader_limits.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Where the scan and the read of one load take the bytes of a data file from.
//
// A regular file is read from disk, by the scan and again by the read.
// Anything else that gives bytes (a FIFO, a pipe named /dev/stdin or /dev/fd/N
// by a shell's process substitution, a character device) can be read only
// once: it is read here, whole, into memory, under the reader's limits, and
// both take it from there. A stream that starts with the gzip magic bytes, or
// whose name ends in ".gz", is decompressed as it would be from a file.
//
// Nothing here blocks: the path is opened with O_NONBLOCK (cleared again for a
// regular file), and a stream is waited for in slices of the progress sink's
// interval that let the window's messages run, so a FIFO without a writer
// never freezes the window and a cancel request (CommandCancelled) ends the wait.
class DataFileSource {
public:
    // Told once when a stream has given nothing for a second ("Waiting for
    // data from the FIFO ..."), so that the user knows what the load waits for.
    using WaitNotice = std::function<void(const std::string& text)>;

    explicit DataFileSource(std::filesystem::path path, const ReaderLimits& limits = {},
        ProgressSink& progress = noProgress(), const WaitNotice& waiting = {});

    const std::filesystem::path& path() const { return path_; }
    const ReaderLimits& limits() const { return limits_; }
    // False when the path could not be opened for reading (missing, not
    // readable, a folder).
    bool opened() const { return opened_; }
    // When not opened: the system's reason ("No such file or directory", "Is
    // a directory").
    const std::string& openFailure() const { return openFailure_; }
    // Empty unless the path was refused: it names a block device or a socket,
    // or the stream went beyond a limit of the reader or failed; then the
    // text the user sees.
    const std::string& error() const { return error_; }
    // Whether the bytes are held in memory (a stream) rather than read from the file.
    bool inMemory() const { return inMemory_; }
    // The text of a stream, decompressed where it was compressed.
    std::string_view text() const { return std::string_view(text_.data(), textSize_); }

private:
    void readStream(int descriptor, const char* what, ProgressSink& progress, const WaitNotice& waiting);
    // Room for at least `more` bytes after the text; false (with error_ set)
    // beyond the limit of the text or the memory available.
    bool makeRoom(std::string& buffer, std::size_t used, std::size_t more, const char* what);
    // Inflates the gzip members held in text_ into the text.
    void decompress();

    std::filesystem::path path_;
    ReaderLimits limits_;
    bool opened_ = false;
    bool inMemory_ = false;
    std::string error_;
    std::string openFailure_;
    std::string text_; // its first textSize_ bytes are the text
    std::size_t textSize_ = 0;
};
