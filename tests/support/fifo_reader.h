#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

// The other end of a FIFO, as another program would hold it: a thread of its
// own opens it for reading (which waits for a writer), reads up to `keep`
// bytes and closes it, which a writer still writing sees as a broken pipe.
class FifoReader {
public:
    explicit FifoReader(const std::filesystem::path& fifo, std::size_t keep = std::numeric_limits<std::size_t>::max());
    ~FifoReader();
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // What was read, once the writers are done; a reader still waiting for a
    // writer, as none came, is let go first.
    std::string finish();

private:
    int handle_;
    std::string fifo_;
    std::atomic<bool> done_ { false };
    std::string read_;
    std::thread thread_;
};

// Makes the FIFO `path` (in the test's own folder); false when it could not.
bool makeFifo(const std::filesystem::path& path);
