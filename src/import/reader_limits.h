#pragma once

#include <cstddef>
#include <cstdint>

// How much of a data file the reader takes before it refuses the file with a
// message that names the limit: no input, however hostile (a gigabyte of text
// before the first number, a file of NUL bytes, an endless pipe, a small .gz
// of gigabytes of text), may make the program take the machine's memory.
struct ReaderLimits {
    // The largest series of the default: far beyond a day of samples at 1 kHz,
    // 800 MB of doubles.
    static constexpr std::int64_t kDefaultMaxSamples = 100'000'000;
    // Text a sample may take in a compressed file or a stream held in memory:
    // a time tag, the value and a few more columns.
    static constexpr std::uintmax_t kTextBytesPerSample = 64;
    // The most the largest series may be raised to: 8 TB of doubles.
    static constexpr std::int64_t kHighestMaxSamples = 1'000'000'000'000;

    // The longest series a load makes, gaps included: the one limit the user
    // sets (kestra-cli --max-samples, Edit > Largest Series in the window).
    std::int64_t maxSamples = kDefaultMaxSamples;
    // The longest line, its line end excluded: 64 MiB, ten times a row of a
    // CSV file of a million columns, far beyond any real data line; a file
    // of NUL bytes or an endless device stops there.
    std::size_t maxLineBytes = std::size_t { 64 } << 20;
    // Header lines kept for the Load Data File dialog, in number and in bytes;
    // the lines beyond are counted, not stored.
    std::size_t maxHeaderLinesKept = 1000;
    std::size_t maxHeaderBytesKept = std::size_t { 4 } << 20;

    // The most text that a .gz file may decompress to, or that a stream (a
    // FIFO, a pipe) may hold: kTextBytesPerSample for each sample of the
    // largest series, so that raising the series raises it too.
    std::uintmax_t maxTextBytes() const
    {
        return static_cast<std::uintmax_t>(maxSamples > 0 ? maxSamples : 1) * kTextBytesPerSample;
    }
};
