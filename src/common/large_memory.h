#pragma once

#include <cstddef>

// Asks the kernel to back a large, not yet touched block with transparent huge
// pages. On a virtual machine the first touch of ordinary 4 KiB pages costs
// several microseconds each, so a vector of ten million doubles spends most of
// its time in page faults; with 2 MiB pages that cost all but vanishes. Blocks
// below a huge page, and systems without the feature, are left as they are.
void adviseHugePages(void* block, std::size_t bytes);
