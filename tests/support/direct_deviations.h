#pragma once

#include <cstddef>
#include <span>

// The four deviations straight from their textbook definitions (NIST SP 1065),
// with every average summed afresh: slow, but independent of the engine's
// recursions, so the two can be compared.
struct DirectDeviations {
    double adev, mdev, tdev, hdev;
};
DirectDeviations directDeviations(std::span<const double> y, std::size_t n, double tau0);
