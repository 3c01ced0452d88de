#pragma once

#include "analysis/named_vector.h"

#include <string>

// One JSON object with n_tau and the arrays tau, adev, mdev, tdev and hdev
// (elements 1 … K). Numbers carry 17 significant digits, enough to give back the
// same double; NaN and infinities, which JSON cannot spell, are written as null.
std::string deviationsAsJson(int K, const NamedVector& tau, const NamedVector& adev, const NamedVector& mdev,
                             const NamedVector& tdev, const NamedVector& hdev);
