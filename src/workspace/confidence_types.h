#pragma once

#include "common/named_vector.h"

// How the confidence intervals of a run are found: the simple EDF formulas on
// ADEV only, or Greenhall's generalized EDF on every deviation.
enum class ConfidenceMethod { Simple, Greenhall };

// The confidence intervals of deviations, elements 1 … K each; by default
// named as the workspace names those of ADEV (siginf, sigsup, degl).
struct ConfidenceIntervals {
    NamedVector lower { "siginf" }; // lower bound
    NamedVector upper { "sigsup" }; // upper bound
    NamedVector edf { "degl" }; // equivalent degrees of freedom
};

// The bounds of one deviation.
struct DeviationInterval {
    double lower;
    double upper;
};
