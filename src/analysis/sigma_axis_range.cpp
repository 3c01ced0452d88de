#include "analysis/sigma_axis_range.h"

#include <algorithm>
#include <cmath>

std::optional<SigmaAxisRange> decadeRuleRange(double lo, double hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || 0.1 * hi >= lo)
        return std::nullopt;
    return SigmaAxisRange { std::min(hi / 12.0, lo), std::max(12.0 * lo, hi) };
}
