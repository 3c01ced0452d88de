/*
 * Tries a tmpfs mount on construction, and the result decides how leaveRoom restricts space and
 * which error fullReason reports. Destruction undoes whichever restriction was applied, then
 * deletes the folder.
 */
#include "support/small_filesystem.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace {

constexpr const char* kFiller = ".filler";
constexpr const char* kTmpfsOptions = "size=256k";

} // namespace

SmallFilesystem::SmallFilesystem(std::filesystem::path folder)
    : folder_(std::move(folder))
{
    std::filesystem::create_directories(folder_);
    // A refused mount is not an error: mounted_ stays false and leaveRoom uses the file-size
    // limit.
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, kTmpfsOptions) == 0;
}

SmallFilesystem::~SmallFilesystem()
{
    // The limit is restored before the handler, so the old signal action never meets the lowered
    // limit.
    if (limited_) {
        ::setrlimit(RLIMIT_FSIZE, &savedLimit_);
        std::signal(SIGXFSZ, savedHandler_);
    }
    // Detaching works even while files are open, and must precede the removal because a mount
    // point cannot be deleted.
    if (mounted_)
        ::umount2(folder_.c_str(), MNT_DETACH);
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void SmallFilesystem::leaveRoom(std::size_t bytes)
{
    if (mounted_) {
        struct statvfs space { };
        ::statvfs(folder_.c_str(), &space);
        const std::size_t free = std::size_t(space.f_bavail) * space.f_frsize;
        // With 262144 bytes free and 4096 requested, the filler takes 258048; if less is free than
        // requested, it is empty.
        const std::vector<char> filler(free > bytes ? free - bytes : 0, 'x');
        std::ofstream(folder_ / kFiller, std::ios::binary).write(filler.data(), std::streamsize(filler.size()));
        return;
    }
    ::getrlimit(RLIMIT_FSIZE, &savedLimit_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = savedLimit_;
    // Only the soft limit drops; keeping the hard limit lets an unprivileged process raise it
    // again.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    limited_ = true;
}

std::string SmallFilesystem::fullReason() const
{
    return std::strerror(mounted_ ? ENOSPC : EFBIG);
}

std::set<std::string> SmallFilesystem::entries() const
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        if (entry.path().filename() != kFiller)
            names.insert(entry.path().filename().string());
    return names;
}
