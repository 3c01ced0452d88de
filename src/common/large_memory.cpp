#include "common/large_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr std::uintmax_t kUnknown = std::numeric_limits<std::uintmax_t>::max();

// MemAvailable of /proc/meminfo in bytes.
std::uintmax_t systemAvailableBytes()
{
    std::FILE* meminfo = std::fopen("/proc/meminfo", "re");
    if (meminfo == nullptr)
        return kUnknown;
    std::uintmax_t bytes = kUnknown;
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, meminfo) != nullptr)
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
            bytes = static_cast<std::uintmax_t>(kib) * 1024;
            break;
        }
    std::fclose(meminfo);
    return bytes;
}

// What RLIMIT_AS leaves above the process's virtual size.
std::uintmax_t addressSpaceLeft()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kUnknown;
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    if (statm == nullptr)
        return kUnknown;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    if (!read)
        return kUnknown;
    const auto size = static_cast<std::uintmax_t>(pages) * static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE));
    const auto cap = static_cast<std::uintmax_t>(limit.rlim_cur);
    return cap > size ? cap - size : 0;
}

} // namespace

void adviseHugePages(void* block, std::size_t bytes)
{
    constexpr std::uintptr_t kHugePage = std::uintptr_t { 2 } << 20;
    // The advice applies to whole huge pages inside the block.
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

std::uintmax_t availableMemoryBytes()
{
    return std::min(systemAvailableBytes(), addressSpaceLeft());
}
