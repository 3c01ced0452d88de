#pragma once

#include <cstddef>
#include <vector>

// ln |Y_k|² for k = 1 … highestK, Y_k = (1/N) Σ (x_j − mean) e^(−2πi jk/N),
// summed directly over the N values: slow, but independent of the FFT.
std::vector<double> directLogPeriodogram(const std::vector<double>& x, std::size_t highestK);
