#include "analysis/further_statistics.h"

#include "analysis/confidence_intervals.h"
#include "analysis/greenhall_edf.h"
#include "analysis/noise_types.h"
#include "analysis/total_deviation.h"
#include "common/c_format.h"

#include <cmath>
#include <limits>

namespace {

// The power-law exponent α of a noise code, −α − 1.
int alphaOfCode(double code)
{
    return -static_cast<int>(code) - 1;
}

} // namespace

NamedVector noiseCodesAtEachTau(const std::vector<IdentifiedNoise>& identified, int codeInForce, std::size_t K)
{
    NamedVector codes("bruit", K, static_cast<double>(codeInForce));
    for (std::size_t i = 1; i <= K && i <= identified.size(); ++i)
        codes(i) = static_cast<double>(clampNoiseCode(-identified[i - 1].alpha - 1));
    return codes;
}

ConfidenceIntervals storeGreenhallIntervals(
    std::span<const std::size_t> factors, long N, double c, AnalysisWorkspace& ws)
{
    const std::size_t K = factors.size();
    std::vector<double> allan(K), modified(K), hadamard(K);
    for (std::size_t i = 0; i < K; ++i) {
        const int alpha = alphaOfCode(ws.bruit(i + 1));
        const auto m = static_cast<long>(factors[i]);
        allan[i] = greenhallEdf(OverlappingVariance::Allan, alpha, m, N);
        modified[i] = greenhallEdf(OverlappingVariance::Modified, alpha, m, N);
        hadamard[i] = greenhallEdf(OverlappingVariance::Hadamard, alpha, m, N);
    }
    storeIntervalsFromEdf(ws.mdev, modified, c, ws.mdev_ci);
    storeIntervalsFromEdf(ws.tdev, modified, c, ws.tdev_ci);
    storeIntervalsFromEdf(ws.hdev, hadamard, c, ws.hdev_ci);
    ConfidenceIntervals adev;
    storeIntervalsFromEdf(ws.adev, allan, c, adev);
    return adev;
}

void storeTotalDeviation(std::vector<double> totdev, double scale, long N, long validN, double c, AnalysisWorkspace& ws)
{
    const std::size_t K = totdev.size();
    const double T = static_cast<double>(N) * ws.tau0;
    const double validT = static_cast<double>(validN) * ws.tau0;
    ws.totdev_bias_corrected = false;
    std::vector<double> edf(K, std::numeric_limits<double>::quiet_NaN());
    for (std::size_t i = 0; i < K; ++i) {
        const int alpha = alphaOfCode(ws.bruit(i + 1));
        const double tau = ws.tau(i + 1);
        totdev[i] /= scale;
        if (totalVarianceHasBiasCorrection(alpha)) {
            totdev[i] /= std::sqrt(totalVarianceBiasFactor(alpha, tau, T));
            ws.totdev_bias_corrected = true;
        }
        edf[i] = totalDeviationEdf(alpha, tau, validT);
    }
    ws.totdev.assign(std::move(totdev));
    if (ws.ci_method == ConfidenceMethod::Greenhall)
        storeIntervalsFromEdf(ws.totdev, edf, c, ws.totdev_ci);
}

std::vector<std::size_t> noiseDisagreements(const std::vector<IdentifiedNoise>& identified, const NamedVector& bruit)
{
    std::vector<std::size_t> indices;
    for (std::size_t i = 1; i <= identified.size() && i <= bruit.size(); ++i)
        if (identificationDisagrees(identified[i - 1], alphaOfCode(bruit(i))))
            indices.push_back(i);
    return indices;
}

namespace {

// The τ a notice names before it gives the count of the others.
constexpr std::size_t kNamedTaus = 8;

} // namespace

std::optional<std::string> mixedNoiseNotice(const AnalysisWorkspace& ws)
{
    const std::vector<std::size_t> indices = noiseDisagreements(ws.noise_check, ws.bruit);
    if (indices.empty())
        return std::nullopt;
    std::string taus;
    for (std::size_t j = 0; j < indices.size() && j < kNamedTaus; ++j)
        taus += cformat("%s%g", j == 0 ? "" : ", ", ws.tau(indices[j]));
    if (indices.size() > kNamedTaus)
        taus += cformat(" and %zu more", indices.size() - kNamedTaus);
    return cformat("The noise identified at tau = %s is not the %s of the error bars: for bars of the noise at each "
                   "tau, choose \"per τ (identified)\" (Noise Type) and \"every deviation (Greenhall EDF)\" "
                   "(Options…)",
        taus.c_str(), noiseNameFromCode(ws.noise_code).c_str());
}

std::string errorBarNoiseName(const AnalysisWorkspace& ws)
{
    return ws.identified_noise.empty() ? ws.noise_name : "noise identified at each τ";
}

std::vector<std::string> furtherStatisticsLines(const AnalysisWorkspace& ws)
{
    std::vector<std::string> lines;
    if (ws.ci_method == ConfidenceMethod::Greenhall)
        lines.emplace_back("Confidence intervals: Greenhall EDF");
    if (!ws.identified_noise.empty())
        lines.emplace_back("Noise identified per τ");
    if (!ws.totdev.empty())
        lines.emplace_back(ws.totdev_bias_corrected
                ? "Total deviation (TOTDEV) computed, corrected for the bias of the noise in force"
                : "Total deviation (TOTDEV) computed");
    return lines;
}
