#pragma once

#include <vector>

// The reference data sets of NIST SP 1065 (Riley, "Handbook of Frequency
// Stability Analysis", 2008), section 12, built from their definitions.

// NBS 1000-point set: n(i)/2147483647 for i = 0 … 999, with n(0) = 1234567890
// and n(i+1) = 16807 · n(i) mod 2147483647 (the minimal standard generator).
std::vector<double> nbs1000();

// NBS 10-point set: nine frequency values.
std::vector<double> nbs9Frequency();

// The same set as ten phase values (τ₀ = 1), as published to five decimals.
std::vector<double> nbs9Phase();
