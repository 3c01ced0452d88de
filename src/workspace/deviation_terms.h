#pragma once

#include <cstddef>

// Number of terms behind each statistic at averaging factor n for N values.
struct DeviationTermCounts {
    std::size_t M1; // ADEV: window-sum differences S_j, N − 2n + 1
    std::size_t M2; // MDEV: sliding sums W_j of n differences, N − 3n + 2
    std::size_t M3; // HDEV: second differences D_j, N − 3n + 1

    bool operator==(const DeviationTermCounts&) const = default;
};
