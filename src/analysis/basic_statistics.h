#pragma once

#include <span>

// Arithmetic mean, summed from the first value to the last; NaN for no values.
double mean(std::span<const double> values);
