#include "reference_analysis.h"

#include "support/confidence_reference.h"
#include "support/direct_deviations.h"
#include "support/direct_periodogram.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

double average(const std::vector<double>& v)
{
    return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

struct Line {
    double slope, intercept;
};

Line leastSquares(const std::vector<double>& x, const std::vector<double>& y)
{
    const double mx = average(x), my = average(y);
    double sxy = 0.0, sxx = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
    }
    const double slope = sxy / sxx;
    return { slope, my - slope * mx };
}

} // namespace

double referenceSpectralSlope(const std::vector<double>& data)
{
    const std::size_t N = std::min<std::size_t>(data.size(), 40000);
    const std::vector<double> x(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(N));
    const std::size_t Nmax = std::max<std::size_t>(15 * N / 128, 2);
    std::vector<double> lf;
    for (std::size_t k = 1; k <= Nmax; ++k)
        lf.push_back(std::log(static_cast<double>(k) / static_cast<double>(N)));
    const std::vector<double> lP = directLogPeriodogram(x, Nmax);
    return leastSquares(lf, lP).slope;
}

ReferenceResults referenceAnalysis(const std::vector<double>& raw, const ReferenceSettings& s)
{
    ReferenceResults r;
    std::vector<double> data;
    for (double v : raw)
        data.push_back(s.c * v + s.a);
    const double dataMean = average(data);
    double squares = 0.0;
    for (double v : data)
        squares += (v - dataMean) * (v - dataMean);
    r.data_std = std::sqrt(squares / static_cast<double>(data.size() - 1));
    if (s.removeOutliers) {
        const auto outlier = [&](double v) { return std::abs(v - dataMean) > 3.0 * r.data_std; };
        r.n_outliers = static_cast<long>(std::count_if(data.begin(), data.end(), outlier));
        std::erase_if(data, outlier);
    }

    r.b = referenceSpectralSlope(data);
    const int predicted = std::isfinite(r.b) ? std::clamp(static_cast<int>(std::floor(r.b + 0.5)) + 2, 0, 4) : 0;
    // A picked type names the noise of the frequency series; the prediction,
    // read from the phase spectrum, is two steps above it for phase data.
    const int predictedCode = 1 - predicted;
    r.noise_code = s.noiseIndex ? 1 - *s.noiseIndex : s.phase ? std::clamp(predictedCode - 2, -3, 1) : predictedCode;

    std::vector<double> z;
    if (s.phase) {
        for (std::size_t k = 0; k + 1 < data.size(); ++k)
            z.push_back((data[k + 1] - data[k]) / s.tau0);
        r.mu = average(z);
    } else {
        for (double v : data)
            z.push_back(v - dataMean);
        r.mu = dataMean;
    }
    const std::size_t N = z.size();
    r.n_points = static_cast<long>(N);

    const double scale = s.relative ? std::abs(r.mu) : 1.0;
    for (std::size_t n = 1; 3 * n <= N - 1; n *= 2) {
        const DirectDeviations d = directDeviations(z, n, s.tau0);
        const double adev = d.adev / scale;
        r.tau.push_back(static_cast<double>(n) * s.tau0);
        r.adev.push_back(adev);
        r.mdev.push_back(d.mdev / scale);
        r.tdev.push_back(d.tdev / scale);
        r.hdev.push_back(d.hdev / scale);
        const double edf = referenceAdevEdf(r.noise_code, static_cast<double>(n), static_cast<double>(N + 1));
        const AdevBounds bounds = referenceAdevBounds(adev, edf, s.confidence);
        r.degl.push_back(edf);
        r.siginf.push_back(bounds.lower);
        r.sigsup.push_back(bounds.upper);
    }

    if (s.fit) {
        std::vector<double> x, y;
        for (std::size_t i = static_cast<std::size_t>(s.skipBegin);
             i + static_cast<std::size_t>(s.skipEnd) < r.tau.size(); ++i) {
            x.push_back(std::log(r.tau[i]));
            y.push_back(std::log(r.adev[i]));
        }
        Line line;
        if (s.fixedSlope) {
            double sum = 0.0;
            for (std::size_t i = 0; i < x.size(); ++i)
                sum += y[i] - *s.fixedSlope * x[i];
            line = { *s.fixedSlope, sum / static_cast<double>(x.size()) };
        } else {
            line = leastSquares(x, y);
        }
        r.pente = line.slope;
        r.stab = std::exp(line.intercept);
        for (double t : r.tau)
            r.sig_fit.push_back(r.stab * std::pow(t, r.pente));
        r.fit_noise_code = std::clamp(static_cast<int>(std::floor(2.0 * r.pente + 0.5)), -3, 1);
    }
    return r;
}
