#include "analysis/deviation_engine.h"

#include "common/numerical_fault.h"
#include "common/progress_throttle.h"

#include <cmath>
#include <vector>

int averagingFactorCount(std::size_t N)
{
    if (N < 4)
        return 0;
    const double ratio = static_cast<double>(N - 1) / 3.0;
    return static_cast<int>(std::floor(std::log10(ratio) / std::log10(2.0))) + 1;
}

DeviationTermCounts deviationTermCounts(std::size_t N, std::size_t n)
{
    return { N - 2 * n + 1, N - 3 * n + 2, N - 3 * n + 1 };
}

namespace {

// The three sums of one averaging factor n.
struct FactorSums {
    double A; // Σ S_j², j = 1 … M1
    double B; // Σ W_j², j = 1 … M2
    double H; // Σ D_j², j = 1 … M3
};

// One pass over the window-sum differences S_1 … S_M1, kept in S (0-based), with
// every running value updated in the order of the formulas. D_j = S_{j+n} − S_j
// needs S_{j+n}, so the MDEV and HDEV sums trail the ADEV sum by n terms; the
// three chains are independent and overlap in the processor. The pass may
// report between blocks of j; the blocks are plain loops over locals, since
// sums shared with a lambda by reference would stay in memory and slow every
// step down.
FactorSums factorSums(const double* y, std::size_t n, std::size_t M1, double* S, const SeriesPass& pass)
{
    // The opening sums span up to 2n values, most of the series for the last
    // factors, so they look at the clock between blocks too (without moving the bar).
    double earlier = 0.0;
    double later = 0.0;
    for (std::size_t first = 0; first < n; first += SeriesPass::kBlock) {
        const std::size_t last = std::min(n, first + SeriesPass::kBlock);
        for (std::size_t k = first; k < last; ++k)
            earlier += y[k];
        for (std::size_t k = first; k < last; ++k)
            later += y[n + k];
        if (last < n && pass.throttle.clockSaysDue())
            pass.throttle.report(pass.from);
    }

    // S_j = S_{j−1} + y_{j−1} − 2 y_{j+n−1} + y_{j+2n−1}
    const auto next = [&](std::size_t j) { return S[j - 1] + y[j - 1] - 2.0 * y[j + n - 1] + y[j + 2 * n - 1]; };

    FactorSums sums { 0.0, 0.0, 0.0 };
    double W = 0.0; // W_1 = S_1 + … + S_n
    for (std::size_t first = 0; first < n; first += SeriesPass::kBlock) {
        const std::size_t last = std::min(n, first + SeriesPass::kBlock);
        for (std::size_t j = first; j < last; ++j) {
            S[j] = j == 0 ? later - earlier : next(j);
            sums.A += S[j] * S[j];
            W += S[j];
        }
        if (last < n && pass.throttle.clockSaysDue())
            pass.throttle.report(pass.from);
    }
    sums.B = W * W;
    // M1 > n because N ≥ 3n + 1. Between blocks of j the pass may report.
    for (std::size_t first = n; first < M1; first += SeriesPass::kBlock) {
        const std::size_t last = std::min(M1, first + SeriesPass::kBlock);
        for (std::size_t j = first; j < last; ++j) {
            S[j] = next(j);
            sums.A += S[j] * S[j];
            const double D = S[j] - S[j - n];
            sums.H += D * D;
            W += D; // W_{j+1} = W_j + D_j
            sums.B += W * W;
        }
        if (last < M1 && pass.throttle.clockSaysDue())
            pass.throttle.report(pass.at(last - n, M1 - n));
    }
    return sums;
}

} // namespace

DeviationTable ComputeDeviations(std::span<const double> y, double tau0, ProgressSink& progress)
{
    const std::size_t N = y.size();
    if (N < 4)
        throw NumericalFault("'y': " + std::to_string(N) + " values, at least 4 are needed for a deviation");
    DeviationTable table;
    const int K = table.K = averagingFactorCount(N);
    for (NamedVector* v : { &table.tau, &table.adev, &table.mdev, &table.tdev, &table.hdev })
        v->assign(static_cast<std::size_t>(K), 0.0);
    table.terms.reserve(static_cast<std::size_t>(K));
    ProgressThrottle throttle(progress);
    // Filled block by block, so that its first touch lets messages run too.
    std::vector<double> work = reserveValues("work", N);
    SeriesPass { throttle, 0, 0 }.forEachBlock(N, [&](std::size_t, std::size_t end) { work.resize(end); });
    double* S = work.data();

    for (int i = 1; i <= K; ++i) {
        throttle.report(100 * (i - 1) / K);

        const std::size_t n = std::size_t { 1 } << (i - 1);
        const double nd = static_cast<double>(n);
        const DeviationTermCounts counts = table.terms.emplace_back(deviationTermCounts(N, n));
        table.tau(i) = nd * tau0;

        const FactorSums sums = factorSums(y.data(), n, counts.M1, S, { throttle, 100 * (i - 1) / K, 100 * i / K });
        const double mdev = std::sqrt((sums.B / static_cast<double>(counts.M2)) * 0.5) / nd / nd;
        table.adev(i) = std::sqrt((sums.A / static_cast<double>(counts.M1)) * 0.5) / nd;
        table.mdev(i) = mdev;
        table.hdev(i) = std::sqrt((1.0 / 6.0) * (sums.H / static_cast<double>(counts.M3))) / nd;
        table.tdev(i) = (nd * mdev) * tau0 / std::sqrt(3.0);
    }
    progress.setProgress(100);
    return table;
}
