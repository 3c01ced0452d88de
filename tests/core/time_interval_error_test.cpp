#include "analysis/time_interval_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Expected {
    std::size_t n;
    double mtie;
    double tieRms;
    std::size_t terms;
};

struct Case {
    const char* name;
    std::vector<double> x;
    double tau0;
    std::vector<Expected> expected;
};

} // namespace

// Hand-worked figures. The phase 0, 1, 3, 2, 5: MTIE(1) is the largest step
// |5 − 2| = 3, MTIE(2) the windows' 3, 2, 3, MTIE(3) the windows' 3 and 4,
// MTIE(4) the whole range 5; TIE rms(1) = √((1 + 4 + 1 + 9)/4), TIE rms(2) =
// √((9 + 1 + 4)/3). A pure frequency offset, the ramp x_k = c k τ0, has
// MTIE = TIE rms = c n τ0 (G.810's figure for a constant frequency offset).
// A gap leaves out every window that holds it, and with it the terms.
TEST(TimeIntervalError, HandWorkedFiguresAndGaps)
{
    const Case cases[] = {
        { "phase 0 1 3 2 5", { 0, 1, 3, 2, 5 }, 1.0,
            { { 1, 3.0, std::sqrt(15.0 / 4.0), 4 }, { 2, 3.0, std::sqrt(14.0 / 3.0), 3 },
                { 3, 4.0, std::sqrt((4.0 + 16.0) / 2.0), 2 }, { 4, 5.0, 5.0, 1 }, { 5, kNaN, kNaN, 0 } } },
        { "frequency offset 2e-9 at tau0 = 0.5 s", { 0, 1e-9, 2e-9, 3e-9, 4e-9, 5e-9, 6e-9, 7e-9, 8e-9 }, 0.5,
            { { 1, 1e-9, 1e-9, 8 }, { 4, 4e-9, 4e-9, 5 }, { 8, 8e-9, 8e-9, 1 } } },
        // Windows without the gap: [0 1] [3 2 5 ...]: n = 1 keeps |1 − 0|,
        // |2 − 3|, |5 − 2|, |9 − 5|; n = 2 keeps [3 2 5], [2 5 9]; n = 3 the one [3 2 5 9].
        { "a gap after two samples", { 0, 1, kNaN, 3, 2, 5, 9 }, 1.0,
            { { 1, 4.0, std::sqrt((1.0 + 1.0 + 9.0 + 16.0) / 4.0), 4 }, { 2, 7.0, std::sqrt((4.0 + 49.0) / 2.0), 2 },
                { 3, 7.0, 6.0, 1 }, { 4, kNaN, kNaN, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> factors;
        for (const Expected& e : c.expected)
            factors.push_back(e.n);
        const StatisticResult mtie = maximumTimeIntervalErrorResult(c.x, c.tau0, factors);
        const StatisticResult tie = timeIntervalErrorRmsResult(c.x, c.tau0, factors);
        for (std::size_t i = 0; i < factors.size(); ++i) {
            const Expected& e = c.expected[i];
            SCOPED_TRACE(::testing::Message() << "n = " << e.n);
            EXPECT_DOUBLE_EQ(mtie.tau[i], static_cast<double>(e.n) * c.tau0);
            EXPECT_EQ(mtie.terms[i], e.terms);
            EXPECT_EQ(tie.terms[i], e.terms);
            if (std::isnan(e.mtie)) {
                EXPECT_TRUE(std::isnan(mtie.values[i]));
                EXPECT_TRUE(std::isnan(tie.values[i]));
                continue;
            }
            EXPECT_NEAR(mtie.values[i], e.mtie, 1e-12 * e.mtie);
            EXPECT_NEAR(tie.values[i], e.tieRms, 1e-12 * e.tieRms);
        }
    }
}
