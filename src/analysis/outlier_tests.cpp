#include "analysis/outlier_tests.h"

#include "common/name_table.h"
#include "common/named_vector.h"
#include "workspace/basic_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr NameTable<OutlierTest, 2> kTestNames
    = { { { "sigma3", OutlierTest::ThreeSigma }, { "mad", OutlierTest::Mad } } };
constexpr NameTable<OutlierAction, 2> kActionNames
    = { { { "remove", OutlierAction::Remove }, { "gap", OutlierAction::Gap } } };

std::vector<double> validValues(std::span<const double> values)
{
    std::vector<double> valid = reserveValues("valid values", values.size());
    for (const double v : values)
        if (!std::isnan(v))
            valid.push_back(v);
    return valid;
}

} // namespace

const char* outlierTestName(OutlierTest test)
{
    return nameIn(kTestNames, test);
}

std::optional<OutlierTest> parseOutlierTest(std::string_view name)
{
    return valueNamed(kTestNames, name);
}

const char* outlierActionName(OutlierAction action)
{
    return nameIn(kActionNames, action);
}

std::optional<OutlierAction> parseOutlierAction(std::string_view name)
{
    return valueNamed(kActionNames, name);
}

double median(std::span<const double> values)
{
    std::vector<double> valid = validValues(values);
    return medianInPlace(valid);
}

MadBand madBand(std::span<const double> y, double k)
{
    std::vector<double> deviations = validValues(y);
    const double centre = medianInPlace(deviations);
    for (double& v : deviations)
        v = std::abs(v - centre);
    const double mad = medianInPlace(deviations);
    return { centre, mad, { centre, k * kMadToSigma * mad } };
}

std::vector<std::size_t> outlierIndices(std::span<const double> y, const OutlierBand& band, const SeriesPass& pass)
{
    std::vector<std::size_t> indices;
    pass.forEachBlock(y.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            if (std::abs(y[i] - band.centre) > band.halfWidth)
                indices.push_back(i);
    });
    return indices;
}

void applyOutlierAction(
    std::vector<double>& y, const std::vector<std::size_t>& indices, OutlierAction action, const SeriesPass& pass)
{
    if (action == OutlierAction::Gap) {
        for (const std::size_t i : indices)
            y[i] = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    std::size_t next = 0;
    std::size_t kept = 0;
    pass.forEachBlock(y.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (next < indices.size() && indices[next] == i) {
                ++next;
                continue;
            }
            y[kept++] = y[i];
        }
    });
    y.resize(kept);
}
