#pragma once

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>

#include <sys/resource.h>

// A folder whose disk fills up on demand, for tests of what a program does on
// a full disk. Where the process may mount file systems it is a small tmpfs;
// elsewhere a limit on the size of every file the process (and its children)
// writes, RLIMIT_FSIZE, stands in for it, with SIGXFSZ ignored so that a write
// past the limit fails with EFBIG instead of ending the process. Never a
// device node. The folder and the limit go at the end of the scope.
class SmallFilesystem {
public:
    explicit SmallFilesystem(std::filesystem::path folder);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // From now on a file written can take only `bytes` more (on tmpfs the
    // free space is filled up to that; with the limit, each file's size).
    void leaveRoom(std::size_t bytes);

    // The system's reason for a write that found no room:
    // "No space left on device" or "File too large".
    std::string fullReason() const;

    // Whether every file the process writes, scratch files elsewhere
    // included, is held to the room left (the file-size limit).
    bool limitsEveryFile() const { return !mounted_; }

    // The names in the folder, without the file that fills the tmpfs.
    std::set<std::string> entries() const;

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit savedLimit_ {};
    void (*savedHandler_)(int) = nullptr;
};
