#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

// Gaussian white frequency noise (σ = 1e-11) from a fixed seed.
std::vector<double> whiteFrequencyNoise(std::size_t length);

// Lines of the large data file the benchmarks read: the Load Data command at
// its largest.
inline constexpr std::size_t kLargeFileLines = 10'000'000;
// Values of the largest series the window is expected to stay alive through.
inline constexpr std::size_t kHugeSeriesLength = 80'000'000;

// A one-column file of kLargeFileLines white-FM values under a one-line
// header, written with `decimalSeparator` ('.' or ',') into the temporary
// folder on first use, and removed when the benchmark program ends.
struct LargeDataFile {
    std::filesystem::path path;
    std::size_t bytes;
};
const LargeDataFile& largeDataFile(char decimalSeparator);
// The same file with kHugeSeriesLength values and a '.' separator.
const LargeDataFile& hugeDataFile();
