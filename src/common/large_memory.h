#pragma once

#include <cstddef>
#include <cstdint>

// Asks the kernel to back a large, not yet touched block with transparent huge
// pages. On a virtual machine the first touch of ordinary 4 KiB pages costs
// several microseconds each, so a vector of ten million doubles spends most of
// its time in page faults; with 2 MiB pages that cost all but vanishes. Blocks
// below a huge page, and systems without the feature, are left as they are.
void adviseHugePages(void* block, std::size_t bytes);

// Bytes this process may still allocate without running the machine out of
// memory: the smaller of the system's MemAvailable (/proc/meminfo) and what
// the address-space limit (RLIMIT_AS, `ulimit -v`) leaves above the process's
// present size (/proc/self/statm). The largest value when neither is known.
// A large block is checked against it before it is allocated, so that it is
// refused with a message instead of by the allocator.
std::uintmax_t availableMemoryBytes();
