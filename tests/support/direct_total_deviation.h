#pragma once

#include <cstddef>
#include <vector>

// TOTDEV straight from NIST SP 1065 eq. 25–26, slow but independent of the
// kernel's running window sums: the phase x_1 … x_{N+1} of the frequency
// series y (x_1 = 0, x_{k+1} = x_k + y_k τ0), extended by reflection at both
// ends, x*_{1−j} = 2 x_1 − x_{1+j}, x*_{N_x+j} = 2 x_{N_x} − x_{N_x−j}
// (j = 1 … N_x − 2), then TOTVAR = Σ_{i=2}^{N_x−1} (x*_{i−m} − 2 x*_i + x*_{i+m})² / (2 τ² terms).
// A gap (NaN) in y leaves out every term whose span of the extended phase
// touches it; terms counts those that remain (value NaN when none does).
struct DirectTotalDeviation {
    double value;
    std::size_t terms;
};
DirectTotalDeviation directTotalDeviation(const std::vector<double>& y, long m, double tau0);
