#pragma once

#include <QString>

#include <cstdint>

class QLocale;

// The machine's memory as the About box shows it.
struct MemoryStatus {
    std::uint64_t totalPhysicalBytes = 0;
    int loadPercent = 0; // share of physical memory in use, 0 … 100
};

// Reads sysinfo(2) for the total and /proc/meminfo's MemAvailable for the load.
MemoryStatus currentMemoryStatus();

// Whole kilobytes with the locale's thousands separator, then " KB".
QString formatPhysicalMemory(std::uint64_t totalBytes, const QLocale& locale);
// "%d %%": 37 gives "37 %".
QString formatMemoryLoad(int percent);
