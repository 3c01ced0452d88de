#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

// A FIFO made by a test in a folder of its own, removed at the end of the scope.
//
// A writer thread may feed it: once, or the same chunk over and over until the
// reader closes its end. A guard thread keeps a faulty reader from hanging the
// test: after `patience` it opens the FIFO for writing and closes it again,
// now and then, so that an open or a read that waits for good for a writer
// ends with an empty file; releasedBlockedReader() then says so.
class TestFifo {
public:
    explicit TestFifo(const std::string& name, std::chrono::milliseconds patience = std::chrono::seconds(10));
    ~TestFifo();
    TestFifo(const TestFifo&) = delete;
    TestFifo& operator=(const TestFifo&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes `bytes` once a reader has opened the FIFO, then closes it.
    void feed(std::string bytes);
    // Writes `chunk` again and again until the reader closes its end.
    void feedForever(std::string chunk);
    // Bytes the writer got through to the reader.
    std::uintmax_t bytesWritten() const { return written_; }
    bool releasedBlockedReader() const { return released_; }

private:
    // A descriptor for writing once a reader is there; -1 when the test ends first.
    int openForWriting();
    void write(const std::string& bytes, bool endlessly);

    std::filesystem::path folder_;
    std::filesystem::path path_;
    std::atomic<bool> stop_ { false };
    std::atomic<bool> released_ { false };
    std::atomic<std::uintmax_t> written_ { 0 };
    std::jthread writer_;
    std::jthread guard_;
};
