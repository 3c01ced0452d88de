#include "analysis/time_interval_error.h"

#include "common/progress_throttle.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

StatisticResult emptyResult(double tau0, std::span<const std::size_t> factors)
{
    StatisticResult result;
    result.tau.resize(factors.size());
    for (std::size_t i = 0; i < factors.size(); ++i)
        result.tau[i] = static_cast<double>(factors[i]) * tau0;
    result.values.assign(factors.size(), kNaN);
    result.terms.assign(factors.size(), 0);
    return result;
}

// A deque of indices in a ring whose size is a power of two at least
// `capacity` + 1 (a full window and the sample entering it), so that an index
// wraps with a mask rather than a division; its samples are kept monotone:
// the front is the window's extreme.
class IndexDeque {
public:
    explicit IndexDeque(std::size_t capacity)
        : ring_(std::bit_ceil(capacity + 1))
        , mask_(ring_.size() - 1)
    {
    }
    void clear() { head_ = tail_ = 0; }
    bool empty() const { return head_ == tail_; }
    std::size_t front() const { return ring_[head_ & mask_]; }
    std::size_t back() const { return ring_[(tail_ - 1) & mask_]; }
    void popFront() { ++head_; }
    void popBack() { --tail_; }
    void pushBack(std::size_t index) { ring_[tail_++ & mask_] = index; }

private:
    std::vector<std::size_t> ring_;
    std::size_t mask_;
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
};

struct WindowExtreme {
    double value = kNaN;
    std::size_t terms = 0;
};

// The largest max − min over the gap-free windows of w = n + 1 samples.
WindowExtreme largestExcursion(
    std::span<const double> x, std::size_t w, IndexDeque& highs, IndexDeque& lows, const SeriesPass& pass)
{
    highs.clear();
    lows.clear();
    double largest = -std::numeric_limits<double>::infinity();
    std::size_t terms = 0;
    std::size_t runStart = 0; // first sample of the current gap-free run
    pass.forEachBlock(x.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            const double v = x[k];
            if (std::isnan(v)) {
                highs.clear();
                lows.clear();
                runStart = k + 1;
                continue;
            }
            while (!highs.empty() && x[highs.back()] <= v)
                highs.popBack();
            highs.pushBack(k);
            while (!lows.empty() && x[lows.back()] >= v)
                lows.popBack();
            lows.pushBack(k);
            if (k + 1 < runStart + w)
                continue;
            const std::size_t first = k + 1 - w; // the window is [first, k]
            if (highs.front() < first)
                highs.popFront();
            if (lows.front() < first)
                lows.popFront();
            largest = std::max(largest, x[highs.front()] - x[lows.front()]);
            ++terms;
        }
    });
    return { terms > 0 ? largest : kNaN, terms };
}

} // namespace

StatisticResult maximumTimeIntervalErrorResult(
    std::span<const double> x, double tau0, std::span<const std::size_t> factors, ProgressSink& progress)
{
    StatisticResult result = emptyResult(tau0, factors);
    const std::size_t K = factors.size();
    ProgressThrottle throttle(progress);
    for (std::size_t i = 0; i < K; ++i) {
        const int from = static_cast<int>(100 * i / K);
        throttle.report(from);
        const std::size_t n = factors[i];
        if (n < 1 || n + 1 > x.size())
            continue;
        const SeriesPass pass { throttle, from, static_cast<int>(100 * (i + 1) / K) };
        // A window of n + 1 samples holds at most n + 1 indices in either deque.
        IndexDeque highs(n + 1);
        IndexDeque lows(n + 1);
        const WindowExtreme e = largestExcursion(x, n + 1, highs, lows, pass);
        result.values[i] = e.value;
        result.terms[i] = e.terms;
    }
    progress.setProgress(100);
    return result;
}

StatisticResult timeIntervalErrorRmsResult(
    std::span<const double> x, double tau0, std::span<const std::size_t> factors, ProgressSink& progress)
{
    StatisticResult result = emptyResult(tau0, factors);
    const std::size_t K = factors.size();
    ProgressThrottle throttle(progress);
    for (std::size_t i = 0; i < K; ++i) {
        const int from = static_cast<int>(100 * i / K);
        throttle.report(from);
        const std::size_t n = factors[i];
        if (n < 1 || n + 1 > x.size())
            continue;
        const SeriesPass pass { throttle, from, static_cast<int>(100 * (i + 1) / K) };
        // The pair (x_k, x_{k+n}) is kept when no sample between them is a gap.
        double squares = 0.0;
        std::size_t terms = 0;
        std::size_t runStart = 0;
        pass.forEachBlock(x.size(), [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                if (std::isnan(x[k])) {
                    runStart = k + 1;
                    continue;
                }
                if (k < runStart + n)
                    continue;
                const double d = x[k] - x[k - n];
                squares += d * d;
                ++terms;
            }
        });
        result.terms[i] = terms;
        if (terms > 0)
            result.values[i] = std::sqrt(squares / static_cast<double>(terms));
    }
    progress.setProgress(100);
    return result;
}
