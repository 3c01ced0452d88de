/*
 * Builds repeatable noise series and writes them out as text files for the benchmarks to read.
 * Each file is owned by a function-local static, so the first call pays for the formatting and
 * writing, later calls return the same reference, and the file is deleted when statics are
 * destroyed at exit. The noise restarts from its fixed seed on every call, so a shorter series is
 * the beginning of a longer one.
 */
#include "bench_data.h"

#include <charconv>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

class GeneratedFile {
public:
    GeneratedFile(char decimalSeparator, std::size_t lines)
        : file_ { std::filesystem::temp_directory_path()
                / ("kestra_bench_" + std::to_string(getpid()) + (decimalSeparator == '.' ? "_dot" : "_comma") + "_"
                    + std::to_string(lines) + ".dat"),
            0 }
    {
        std::string text = "Fractional frequency\n";
        // A line such as -1.234567890123e-11 takes 19 characters plus the line feed, so 24 per
        // line spares the string from regrowing.
        text.reserve(lines * 24);
        char buffer[32];
        for (double v : whiteFrequencyNoise(lines)) {
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 12);
            for (char* p = buffer; p != result.ptr; ++p)
                text += *p == '.' ? decimalSeparator : *p;
            text += '\n';
        }
        std::ofstream(file_.path, std::ios::binary) << text;
        file_.bytes = text.size();
    }
    ~GeneratedFile() { std::filesystem::remove(file_.path); }
    GeneratedFile(const GeneratedFile&) = delete;
    GeneratedFile& operator=(const GeneratedFile&) = delete;

    const LargeDataFile& file() const { return file_; }

private:
    LargeDataFile file_;
};

} // namespace

std::vector<double> whiteFrequencyNoise(std::size_t length)
{
    std::mt19937_64 engine(20261215);
    std::normal_distribution<double> normal(0.0, 1e-11);
    std::vector<double> y(length);
    for (double& v : y)
        v = normal(engine);
    return y;
}

const LargeDataFile& largeDataFile(char decimalSeparator)
{
    static const GeneratedFile dot('.', kLargeFileLines);
    if (decimalSeparator == '.')
        return dot.file();
    static const GeneratedFile comma(',', kLargeFileLines);
    return comma.file();
}

const LargeDataFile& hugeDataFile()
{
    static const GeneratedFile dot('.', kHugeSeriesLength);
    return dot.file();
}
