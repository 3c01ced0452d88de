#include "analysis/sigma_axis_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SigmaAxisRange, DecadeRule)
{
    struct Case {
        double lo, hi;
        bool fixed;
        double minimum, maximum;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { 2e-12, 1e-11, true, 1e-11 / 12, 2.4e-11 }, // within a decade
        { 1e-13, 1e-11, false, 0, 0 }, // two decades: automatic
        { 1e-12, 1e-11, false, 0, 0 }, // exactly one decade: automatic
        { 5.0, 5.0, true, 5.0 / 12, 60.0 }, // a flat curve
        { nan, 1.0, false, 0, 0 },
    };
    for (const Case& c : cases) {
        const auto range = decadeRuleRange(c.lo, c.hi);
        ASSERT_EQ(range.has_value(), c.fixed) << c.lo << " " << c.hi;
        if (c.fixed) {
            EXPECT_DOUBLE_EQ(range->minimum, c.minimum);
            EXPECT_DOUBLE_EQ(range->maximum, c.maximum);
        }
    }
}
