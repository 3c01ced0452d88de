// libFuzzer target of the whole batch run: Load Data, PreProcess and Process
// (and Fit) as kestra-cli runs them, on a data file whose settings the first
// two bytes of the input choose and whose text is the rest. The settings reach
// gaps (text rows as gaps, outliers as gaps, missing time tags), time tags in
// seconds or MJD, phase data, drift and outlier removal, the decade and per-
// decade grids, Greenhall's bounds, TOTDEV, the per-τ noise and relative sigma.
//
// Besides the sanitizers' findings it stops on a broken promise of the results:
// the mean and spread of finite data are finite; a deviation with terms behind
// it is a finite number (NaN only where no term is left) within its bounds;
// and, on series of up to 256 values, the deviations and term counts agree
// with their direct definitions (every term summed afresh) to the rounding of
// the samples the terms read, which a value between gaps, in no term, may not
// spoil. Time tags whose span would place more than 2e5 samples are read
// without the time column: the fuzzer's memory would not hold the series.

#include "analysis/deviation_engine.h"
#include "analysis/tau_grid.h"
#include "cli/batch_analysis.h"
#include "common/numerical_fault.h"
#include "import/data_file_scan.h"
#include "import/load_choice.h"
#include "import/read_data_column.h"
#include "support/direct_deviations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// Stops the fuzzer on a broken promise, named on standard error.
void check(bool promise, const char* what)
{
    if (!promise) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

// The file an input is written to, removed when the fuzzer ends.
class InputFile {
public:
    InputFile()
        : path_(std::filesystem::temp_directory_path() / ("kestra_pipeline_fuzz_" + std::to_string(getpid()) + ".dat"))
    {
    }
    ~InputFile() { std::filesystem::remove(path_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& inputFile()
{
    static const InputFile file;
    return file.path();
}

// The request that the two setting bytes a and b choose.
//   a: bit 0 text rows as gaps, 1 time tags in column 1 (values in column 2),
//      2 tags in MJD, 3 phase data, 4 remove outliers, 5 the MAD test,
//      6 outliers become gaps, 7 remove a linear drift;
//   b: bits 0–1 the grid (octave, decade, 5 per decade, octave), 2 Greenhall's
//      bounds, 3 TOTDEV, 4 the per-τ noise, 5 relative sigma, 6–7 the column
//      beyond the first (or beyond the time column).
BatchRequest requestFor(std::uint8_t a, std::uint8_t b)
{
    BatchRequest request;
    request.dataFile = inputFile().string();
    request.textRowsAsGaps = (a & 0x01) != 0;
    request.timeColumn = (a & 0x02) != 0 ? 1 : 0;
    request.timeUnit = (a & 0x04) != 0 ? TimeUnit::Mjd : TimeUnit::Seconds;
    request.column = request.timeColumn + 1 + (b >> 6);
    request.process.phaseToFrequency = (a & 0x08) != 0;
    request.preprocess.removeOutliers = (a & 0x70) != 0;
    request.preprocess.outlierTest = (a & 0x20) != 0 ? OutlierTest::Mad : OutlierTest::ThreeSigma;
    request.preprocess.outlierAction = (a & 0x40) != 0 ? OutlierAction::Gap : OutlierAction::Remove;
    request.preprocess.removeDrift = (a & 0x80) != 0 ? DriftModel::Linear : DriftModel::None;
    switch (b & 0x03) {
    case 1:
        request.process.tauGrid = { TauGrid::Kind::Decade };
        break;
    case 2:
        request.process.tauGrid = { TauGrid::Kind::PerDecade, 5 };
        break;
    default:
        break;
    }
    request.process.confidenceMethod = (b & 0x04) != 0 ? ConfidenceMethod::Greenhall : ConfidenceMethod::Simple;
    request.process.totalDeviation = (b & 0x08) != 0;
    request.process.identifyNoisePerTau = (b & 0x10) != 0;
    request.process.relative = (b & 0x20) != 0;
    request.fit = FitSettings {};
    return request;
}

// Whether the time tags of the file would place few enough samples for the
// fuzzer's memory: their span over their shortest step, a bound of the
// length with the gaps.
bool fewPlacedSamples(const BatchRequest& request)
{
    const DataFileScan scan = ScanDataFile(inputFile(), '.');
    if (scan.failed())
        return true;
    LoadChoice choice = initialLoadChoice(scan);
    choice.column = request.column;
    choice.timeColumn = request.timeColumn;
    choice.timeUnit = request.timeUnit;
    choice.textRowsAsGaps = request.textRowsAsGaps;
    const DataColumnRead read = ReadDataColumn(inputFile(), choice, scan.decimalSeparator);
    if (read.failed() || read.seconds.size() < 2)
        return true;
    double shortest = std::numeric_limits<double>::infinity();
    const auto [first, last] = std::minmax_element(read.seconds.begin(), read.seconds.end());
    for (std::size_t i = 1; i < read.seconds.size(); ++i)
        if (read.seconds[i] > read.seconds[i - 1])
            shortest = std::min(shortest, read.seconds[i] - read.seconds[i - 1]);
    return (*last - *first) / shortest < 2e5;
}

bool allFiniteOrGaps(std::span<const double> x)
{
    return std::all_of(x.begin(), x.end(), [](double v) { return std::isnan(v) || std::isfinite(v); });
}

double largestMagnitude(std::span<const double> x)
{
    double largest = 0.0;
    for (const double v : x)
        if (!std::isnan(v))
            largest = std::max(largest, std::abs(v));
    return largest;
}

// The largest |z| over the samples that a term of `span` samples without a
// gap can read: those of the gap-free stretches at least `span` long.
double largestInTerms(std::span<const double> z, std::size_t span)
{
    double largest = 0.0;
    std::size_t begin = 0;
    for (std::size_t k = 0; k <= z.size(); ++k) {
        if (k < z.size() && !std::isnan(z[k]))
            continue;
        if (k - begin >= span)
            largest = std::max(largest, largestMagnitude(z.subspan(begin, k - begin)));
        begin = k + 1;
    }
    return largest;
}

// TOTDEV from the window sums of the mirrored series, each term afresh (see
// total_deviation.h), and the largest |y*| its terms read.
struct DirectTotdev {
    double value;
    double largest;
    long terms;
};
DirectTotdev directTotdev(std::span<const double> y, long n)
{
    const long N = static_cast<long>(y.size());
    const auto at = [&](long k) { return y[static_cast<std::size_t>(k < 0 ? -1 - k : (k >= N ? 2 * N - 1 - k : k))]; };
    double sum = 0.0;
    double largest = 0.0;
    long count = 0;
    for (long b = 1; b < N; ++b) {
        double right = 0.0;
        double left = 0.0;
        double reach = 0.0;
        bool gap = false;
        for (long k = 0; k < n; ++k) {
            right += at(b + k);
            left += at(b - n + k);
            gap = gap || std::isnan(at(b + k)) || std::isnan(at(b - n + k));
            reach = std::max({ reach, std::abs(at(b + k)), std::abs(at(b - n + k)) });
        }
        if (gap)
            continue;
        sum += (right - left) * (right - left);
        largest = std::max(largest, reach);
        ++count;
    }
    if (count == 0)
        return { std::numeric_limits<double>::quiet_NaN(), 0.0, 0 };
    return { std::sqrt(sum / (2.0 * static_cast<double>(n) * static_cast<double>(n) * static_cast<double>(count))),
        largest, count };
}

// A deviation with terms against its direct value: within the rounding of N
// steps over samples up to `largest` in size, where the direct sums stay in the
// range of double (values near 1e307 overflow them; the engine scales).
void checkAgainstDirect(double value, double expected, double largest)
{
    if (!std::isfinite(expected) || largest > 0x1p400 || largest < 0x1p-400)
        return;
    check(std::abs(value - expected) <= 1e-6 * expected + 1e-11 * largest, "a deviation agrees with its direct value");
}

// The frequency series Process analyses, up to the mean it takes off, which
// none of the deviations sees.
std::vector<double> frequencyOf(const BatchRequest& request, const AnalysisWorkspace& ws)
{
    const std::span<const double> data = ws.data.values();
    if (!request.process.phaseToFrequency)
        return { data.begin(), data.end() };
    std::vector<double> y;
    for (std::size_t k = 0; k + 1 < data.size(); ++k)
        y.push_back((data[k + 1] - data[k]) / ws.tau0);
    return y;
}

void checkResults(const BatchRequest& request, const BatchResult& result)
{
    check(result.exitStatus == 0 || result.exitStatus == 1, "the exit status is 0 or 1");
    const AnalysisWorkspace& ws = result.ws;
    if (!ws.preprocessed)
        return;
    const std::span<const double> data = ws.data.values();
    const bool finiteData = allFiniteOrGaps(data);
    // PreProcess's mean and spread are those of the data before the outlier test.
    if (finiteData && !request.preprocess.removeOutliers) {
        check(std::isfinite(ws.data_mu.scalar()), "finite data have a finite mean");
        check(std::isfinite(ws.data_std.scalar()) && ws.data_std.scalar() >= 0.0, "finite data have a finite spread");
    }
    if (!ws.processed)
        return;
    const std::vector<double> y = frequencyOf(request, ws);
    const std::vector<std::size_t> factors = averagingFactors(request.process.tauGrid, y.size());
    check(ws.terms.size() == factors.size(), "term counts for every factor");
    // Deviations beyond 2^1020 may overflow when their terms are near the
    // range's end: √2 |y| at most.
    const bool inRange = finiteData && allFiniteOrGaps(y) && largestMagnitude(y) < 0x1p1020;
    const bool direct = y.size() <= 256 && inRange && !request.process.relative;
    for (std::size_t i = 0; i < factors.size(); ++i) {
        const int at = static_cast<int>(i) + 1;
        const std::size_t n = factors[i];
        const DeviationTermCounts& terms = ws.terms[i];
        // TDEV = τ MDEV / √3 may be beyond the range where MDEV is not.
        const bool tdevInRange = ws.mdev(at) < std::numeric_limits<double>::max() / ws.tau(at);
        for (const auto& [value, count, finite] :
            { std::tuple { ws.adev(at), terms.M1, inRange }, std::tuple { ws.mdev(at), terms.M2, inRange },
                std::tuple { ws.tdev(at), terms.M2, inRange && tdevInRange },
                std::tuple { ws.hdev(at), terms.M3, inRange } }) {
            if (count == 0)
                check(std::isnan(value), "a deviation without terms is NaN");
            else if (finite && !request.process.relative)
                check(std::isfinite(value) && value >= 0.0, "a deviation with terms is a finite number");
        }
        if (inRange && std::isfinite(ws.siginf(at)) && std::isfinite(ws.sigsup(at)))
            check(ws.siginf(at) <= ws.adev(at) && ws.adev(at) <= ws.sigsup(at), "ADEV lies within its bounds");
        if (!direct)
            continue;
        const DirectDeviationsWithTerms expected = directDeviationsSkippingGaps(y, n, ws.tau0);
        check(terms == (DeviationTermCounts { expected.adevTerms, expected.mdevTerms, expected.hdevTerms }),
            "the term counts are the direct ones");
        checkAgainstDirect(ws.adev(at), expected.values.adev, largestInTerms(y, 2 * n));
        checkAgainstDirect(ws.mdev(at), expected.values.mdev, largestInTerms(y, 3 * n - 1));
        checkAgainstDirect(ws.hdev(at), expected.values.hdev, largestInTerms(y, 3 * n));
        if (request.process.totalDeviation && !ws.totdev_bias_corrected && i < ws.totdev.size()) {
            const DirectTotdev totdev = directTotdev(y, static_cast<long>(n));
            if (totdev.terms == 0)
                check(std::isnan(ws.totdev(at)), "a TOTDEV without terms is NaN");
            else
                checkAgainstDirect(ws.totdev(at), totdev.value, totdev.largest);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    {
        std::ofstream file(inputFile(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
    }
    BatchRequest request = requestFor(data[0], data[1]);
    if (request.timeColumn != 0 && !fewPlacedSamples(request)) {
        request.column -= request.timeColumn;
        request.timeColumn = 0;
    }
    try {
        checkResults(request, runBatchAnalysis(request));
    } catch (const NumericalFault&) {
        // A fault of the numerical layer names its cause; kestra-cli prints it.
    }
    return 0;
}
