#include "common/large_memory.h"

#include <cstdint>
#include <sys/mman.h>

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
