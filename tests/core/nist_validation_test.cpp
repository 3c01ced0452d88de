#include "analysis/preprocess.h"
#include "analysis/process.h"
#include "analysis/statistic_registry.h"
#include "analysis/tau_grid.h"
#include "support/nbs_data.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// The reference data sets of NIST SP 1065, section 12, taken from the loaded
// samples through PreProcess and Process as the window runs them.

namespace {

// The published figures carry seven significant digits.
constexpr double kSevenDigits = 1e-6;
// The phase form of the 10-point set is published to five decimals (±5e-6 on
// values near 100), which moves deviations near 90 by a few parts in 1e7.
constexpr double kPhaseRounding = 2e-6;

struct Row {
    double adev, mdev, tdev, hdev;
};

AnalysisWorkspace analysed(std::vector<double> samples, bool phase)
{
    AnalysisWorkspace ws;
    ws.raw_data.assign(std::move(samples));
    EXPECT_TRUE(runPreProcess({}, ws).completed);
    EXPECT_TRUE(runProcess({ .tau0 = 1.0, .confidence = 0.683, .phaseToFrequency = phase }, ws).completed);
    return ws;
}

void expectRows(const AnalysisWorkspace& ws, const std::vector<Row>& rows, double tolerance)
{
    ASSERT_GE(ws.n_tau, static_cast<int>(rows.size()));
    for (std::size_t i = 1; i <= rows.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "tau = " << ws.tau(i));
        const Row& row = rows[i - 1];
        EXPECT_NEAR(ws.adev(i), row.adev, tolerance * row.adev);
        EXPECT_NEAR(ws.mdev(i), row.mdev, tolerance * row.mdev);
        EXPECT_NEAR(ws.tdev(i), row.tdev, tolerance * row.tdev);
        EXPECT_NEAR(ws.hdev(i), row.hdev, tolerance * row.hdev);
    }
}

} // namespace

TEST(NistValidation, Nbs1000PointSet)
{
    const std::vector<double> values = nbs1000();
    EXPECT_DOUBLE_EQ(values.front(), 0.5748904731939036);
    const AnalysisWorkspace ws = analysed(values, false);
    EXPECT_NEAR(ws.data_std.scalar(), 0.2884664, kSevenDigits * 0.2884664);
    expectRows(ws, { { 0.2922319, 0.2922319, 0.1687202, 0.2943883 } }, kSevenDigits);
}

TEST(NistValidation, Nbs10PointSetAsFrequencyAndAsPhase)
{
    const std::vector<Row> rows
        = { { 91.22945, 91.22945, 52.67135, 70.80607 }, { 85.95287, 74.78849, 86.35831, 85.61487 } };
    struct Case {
        const char* name;
        std::vector<double> samples;
        bool phase;
        double tolerance;
    };
    const Case cases[]
        = { { "frequency", nbs9Frequency(), false, kSevenDigits }, { "phase", nbs9Phase(), true, kPhaseRounding } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnalysisWorkspace ws = analysed(c.samples, c.phase);
        EXPECT_EQ(ws.n_points, 9);
        EXPECT_EQ(ws.n_tau, 2);
        expectRows(ws, rows, c.tolerance);
    }
}

// The normal (non-overlapping) Allan and Hadamard deviations of the 1000-point
// set on the decade grid, where their terms are fewest (9 and 8 at τ = 100);
// rows 1, 4 and 7 are τ = 1, 10 and 100.
TEST(NistValidation, Nbs1000PointSetNonOverlappingForms)
{
    AnalysisWorkspace ws;
    ws.raw_data.assign(nbs1000());
    ASSERT_TRUE(runPreProcess({}, ws).completed);
    ProcessSettings settings { .tau0 = 1.0, .confidence = 0.683 };
    settings.tauGrid = *parseTauGrid("decade");
    settings.statistics = { "adev_nonoverlapping", "hdev_nonoverlapping" };
    ASSERT_TRUE(runProcess(settings, ws).completed);
    struct Published {
        const char* key;
        double tau1, tau10, tau100;
    };
    const Published table[] = {
        { "adev_nonoverlapping", 2.922319e-01, 9.965736e-02, 3.897804e-02 },
        { "hdev_nonoverlapping", 2.943883e-01, 1.052754e-01, 3.910860e-02 },
    };
    for (const Published& p : table) {
        SCOPED_TRACE(p.key);
        const ConstStatisticFields f = statisticFields(*findStatistic(p.key), std::as_const(ws));
        ASSERT_GE(f.values->size(), 7u);
        ASSERT_DOUBLE_EQ(ws.tau(7), 100.0);
        EXPECT_NEAR((*f.values)(1), p.tau1, kSevenDigits * p.tau1);
        EXPECT_NEAR((*f.values)(4), p.tau10, kSevenDigits * p.tau10);
        EXPECT_NEAR((*f.values)(7), p.tau100, kSevenDigits * p.tau100);
    }
}
