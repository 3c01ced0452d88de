#pragma once

// PreProcess's "Outliers": which samples are outliers, and what becomes of them.
enum class OutlierTest {
    ThreeSigma, // |y − mean| > 3 s, s the sample standard deviation
    Mad, // |y − median| > k · 1.4826 · MAD, robust against the outliers themselves
};
enum class OutlierAction {
    Remove, // deleted: every later sample moves one place earlier
    Gap, // replaced by a gap: the sample count and the time base stay
};

// k of the MAD test unless the user gives another.
inline constexpr double kDefaultOutlierK = 5.0;
