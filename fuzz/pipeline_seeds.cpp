// Writes the seeds of pipeline_fuzz into the folder given: data files in the
// forms that broke a run before, each behind the two setting bytes that
// pipeline_fuzz.cpp decodes. Huge values between gaps, runs of gaps, values
// near 1e307 and 1e-300 and ±1.7e308, time tags with jumps in seconds and MJD,
// a byte-order mark, a NUL byte, a long line, many columns, CSV with empty
// fields, phase data. The values come from a fixed seed, so the seeds are the
// same at every run.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Setting bytes (see requestFor in pipeline_fuzz.cpp).
constexpr std::uint8_t kTextRowsAsGaps = 0x01;
constexpr std::uint8_t kTimeTags = 0x02;
constexpr std::uint8_t kMjd = 0x04;
constexpr std::uint8_t kPhase = 0x08;
constexpr std::uint8_t kOutliersAsGaps = 0x50;
constexpr std::uint8_t kMadOutliers = 0x30;
constexpr std::uint8_t kLinearDrift = 0x80;
constexpr std::uint8_t kDecade = 0x01;
constexpr std::uint8_t kPerDecade = 0x02;
constexpr std::uint8_t kGreenhall = 0x04;
constexpr std::uint8_t kTotdev = 0x08;
constexpr std::uint8_t kPerTau = 0x10;
constexpr std::uint8_t kRelative = 0x20;

std::string number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// n values scale · (offset + noise), noise of unit variance from `seed`.
std::vector<double> noise(std::size_t n, double scale, double offset, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> normal;
    std::vector<double> values(n);
    for (double& v : values)
        v = scale * (offset + normal(random));
    return values;
}

std::string lines(const std::vector<double>& values)
{
    std::string text;
    for (const double v : values)
        text += (v != v ? std::string("nan") : number(v)) + "\n";
    return text;
}

void write(const std::filesystem::path& folder, const std::string& name, std::uint8_t a, std::uint8_t b,
    const std::string& text)
{
    std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
    file.put(static_cast<char>(a));
    file.put(static_cast<char>(b));
    file << text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pipeline_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // 1e-12 noise with nan, 1e8, nan (and 1e300) in the middle: 200 values,
    // so that the fuzzer compares them with the direct sums.
    std::vector<double> between = noise(200, 1e-12, 0.0, 1);
    between[100] = nan;
    between[101] = 1e8;
    between[102] = nan;
    write(folder, "huge-between-gaps", 0, 0, lines(between));
    write(folder, "huge-between-gaps-totdev", 0, kTotdev | kGreenhall, lines(between));
    between[101] = 1e300;
    between[150] = nan;
    between[151] = -1e300;
    between[152] = 1e300;
    between[153] = nan;
    write(folder, "1e300-between-gaps", 0, kTotdev | kDecade, lines(between));
    // The same with text rows as gaps.
    std::string texts;
    for (std::size_t k = 0; k < between.size(); ++k)
        texts += (k == 100 || k == 102 ? std::string("---") : (between[k] != between[k] ? "nan" : number(between[k])))
            + "\n";
    write(folder, "huge-between-text-rows", kTextRowsAsGaps, kTotdev, texts);

    // Runs of gaps, at the start, in the middle and at the end.
    std::vector<double> runs = noise(240, 1.0, 0.0, 2);
    for (std::size_t k : { 0, 1, 2, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 237, 238, 239 })
        runs[k] = nan;
    write(folder, "nan-runs", 0, kPerDecade | kPerTau, lines(runs));
    write(folder, "nan-runs-phase", kPhase | kLinearDrift, kTotdev, lines(runs));

    // Values near the limits of double.
    write(folder, "1e307", 0, kTotdev, lines(noise(200, 1e307, 1.0, 3)));
    write(folder, "1e307-relative", kMadOutliers, kRelative, lines(noise(200, 1e304, 1000.0, 4)));
    write(folder, "1e-300", 0, kGreenhall, lines(noise(200, 1e-300, 1.0, 5)));
    std::vector<double> ends(60, 1.7e308);
    for (std::size_t k = 0; k < ends.size(); k += 7)
        ends[k] = -1.7e308;
    write(folder, "1.7e308", kOutliersAsGaps, 0, lines(ends));

    // Time tags in seconds with jumps and a repeated tag, and in MJD with
    // eight decimals.
    std::string seconds;
    const std::vector<double> tagged = noise(150, 1e-11, 0.0, 6);
    double t = 1000.0;
    for (std::size_t k = 0; k < tagged.size(); ++k) {
        t += k == 40 ? 37.0 : (k == 90 ? 0.0 : 1.0);
        seconds += number(t) + " " + number(tagged[k]) + "\n";
    }
    write(folder, "time-tag-jumps", kTimeTags, kTotdev, seconds);
    std::string mjd;
    for (std::size_t k = 0; k < tagged.size(); ++k) {
        char day[32];
        std::snprintf(day, sizeof day, "%.8f", 60000.0 + (k + (k > 60 ? 5 : 0)) * 10.0 / 86400.0);
        mjd += std::string(day) + "\t" + number(tagged[k]) + "\n";
    }
    write(folder, "mjd-tags", kTimeTags | kMjd, kDecade, mjd);

    // A byte-order mark and a NUL byte.
    write(folder, "bom", 0, 0, "\xEF\xBB\xBF" + lines(noise(50, 1.0, 0.0, 7)));
    std::string withNul = lines(noise(50, 1.0, 0.0, 8));
    withNul.insert(withNul.size() / 2, 1, '\0');
    write(folder, "nul-byte", kTextRowsAsGaps, 0, withNul);

    // A long header line, then data; many columns.
    write(folder, "long-line", 0, 0, std::string(6000, 'x') + "\n" + lines(noise(60, 1.0, 0.0, 9)));
    std::string wide;
    const std::vector<double> cells = noise(3 * 400, 1.0, 0.0, 10);
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 400; ++column)
            wide += number(cells[row * 400 + column]) + (column + 1 < 400 ? " " : "\n");
    }
    write(folder, "many-columns", 0, 0xC0, wide);

    // CSV with a header, a time column and empty fields.
    std::string csv = "time,value,other\n";
    const std::vector<double> csvValues = noise(80, 1e-12, 0.0, 11);
    for (std::size_t k = 0; k < csvValues.size(); ++k)
        csv += number(static_cast<double>(k)) + "," + (k % 17 == 5 ? std::string() : number(csvValues[k])) + ",1\n";
    write(folder, "csv-empty-fields", kTimeTags | kTextRowsAsGaps, kTotdev | kGreenhall, csv);

    // Phase data: a random walk of time errors.
    std::vector<double> phase = noise(200, 1e-9, 0.0, 12);
    for (std::size_t k = 1; k < phase.size(); ++k)
        phase[k] += phase[k - 1];
    write(folder, "phase", kPhase, kTotdev | kPerTau, lines(phase));
    return 0;
}
