#pragma once

#include "common/named_vector.h"
#include "workspace/confidence_types.h"

#include <optional>
#include <span>
#include <string_view>

// "simple" or "greenhall": the name kestra-cli takes and the JSON prints.
const char* confidenceMethodName(ConfidenceMethod method);
// The method a name of confidenceMethodName stands for; none for any other text.
std::optional<ConfidenceMethod> parseConfidenceMethod(std::string_view name);

// Equivalent degrees of freedom of the overlapping Allan variance at averaging
// factor m for Nx phase points and the noise code `code` (−3 White PM … 1 Random
// Walk FM), by the formulas of Howe, Allan and Barnes, "Properties of signal
// sources and measurement methods" (1981), also given in NIST SP 1065.
// NaN for a code outside −3 … 1, which has no formula.
double overlappingAdevEdf(int code, double m, double Nx);

// The interval of a deviation with `edf` equivalent degrees of freedom at
// confidence level c, from the chi-square distribution of edf · σ̂²/σ²:
//   [σ̂ sqrt(edf/χ²((1 + c)/2, edf)), σ̂ sqrt(edf/χ²((1 − c)/2, edf))],
// so the lower bound uses the upper-tail quantile. Both NaN when edf is not a
// positive finite number.
DeviationInterval chiSquareInterval(double deviation, double edf, double c);

// The intervals of values(1 … K) with the degrees of freedom edf[0 … K − 1],
// written into `intervals`, whose vectors keep their names.
void storeIntervalsFromEdf(
    const NamedVector& values, std::span<const double> edf, double c, ConfidenceIntervals& intervals);

// Confidence interval of every ADEV value at confidence level c (0 < c < 1):
// for i = 1 … K, with m = tau(i)/tau(1), Nx = N + 1 and EDF from the noise code
// bruit(i) (truncated to an integer),
//   edf(i)   = EDF
//   upper(i) = sqrt(EDF · adev(i)² / χ²((1 − c)/2, EDF))
//   lower(i) = sqrt(EDF · adev(i)² / χ²((1 + c)/2, EDF))
// so the interval is [adev·sqrt(EDF/χ²_high), adev·sqrt(EDF/χ²_low)]: the lower
// bound uses the upper-tail quantile.
//
// When the EDF is not a positive finite number (a zero sampling period makes m
// = 0/0, a code outside −3 … 1 has no formula, or the formula itself turns
// negative for a series too short for the factor) no interval exists: edf(i)
// keeps the value of the formula and both bounds are NaN, which the log prints
// as "nan" and the plot leaves out. Nothing is thrown for it.
ConfidenceIntervals ComputeConfidenceIntervals(
    long N, double c, const NamedVector& tau, const NamedVector& adev, const NamedVector& bruit, int K);
