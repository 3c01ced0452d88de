#include "bench_data.h"

#include <charconv>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

class GeneratedFile {
public:
    explicit GeneratedFile(char decimalSeparator)
        : file_ { std::filesystem::temp_directory_path()
                / ("kestra_bench_" + std::to_string(getpid()) + (decimalSeparator == '.' ? "_dot" : "_comma") + ".dat"),
            0 }
    {
        std::string text = "Fractional frequency\n";
        text.reserve(kLargeFileLines * 24);
        char buffer[32];
        for (double v : whiteFrequencyNoise(kLargeFileLines)) {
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
    static const GeneratedFile dot('.');
    if (decimalSeparator == '.')
        return dot.file();
    static const GeneratedFile comma(',');
    return comma.file();
}
