#pragma once

#include <optional>

// The range of the sigma-tau chart's vertical axis: curves that span less than a
// decade ([lo, hi] with 0.1 hi < lo) get the fixed range [min(hi/12, lo),
// max(12 lo, hi)], which is always [hi/12, 12 lo] then, so a nearly flat curve
// does not fill the whole height; wider ones, and ranges that are not finite, keep the
// automatic range (nullopt).
struct SigmaAxisRange {
    double minimum;
    double maximum;
};
std::optional<SigmaAxisRange> decadeRuleRange(double lo, double hi);
