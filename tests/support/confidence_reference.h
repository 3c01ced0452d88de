#pragma once

// The ADEV confidence interval rebuilt apart from src/analysis, for the tests
// to compare with: the EDF formulas of Howe, Allan and Barnes for the
// overlapping Allan variance, and chi-square quantiles found by bisection on
// chiSquareLowerTail.

// EDF of the overlapping Allan variance at averaging factor m for Nx phase
// points, noise code −3 (White PM) … 1 (Random Walk FM).
double referenceAdevEdf(int code, double m, double Nx);

struct AdevBounds {
    double lower, upper;
};

// [adev·sqrt(edf/χ²((1 + c)/2)), adev·sqrt(edf/χ²((1 − c)/2))] for confidence c.
AdevBounds referenceAdevBounds(double adev, double edf, double c);
