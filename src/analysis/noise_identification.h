#pragma once

#include "common/progress_sink.h"
#include "workspace/identified_noise.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// "lag1", "b1" or "nearest", as the JSON prints it.
std::string_view noiseIdMethodName(NoiseIdMethod method);

// Whether `noise`, identified by the lag-1 method, tells a noise other than
// the exponent `alpha` beyond the scatter the estimate has for that noise. For
// noise alpha the method ends on d differences with δ = −alpha/2 − d < 0.25
// and lag-1 autocorrelation ρ1 = δ/(1 − δ); the sample value r1 of M averages
// scatters by about 1/√M (Bartlett), so the estimate −2(δ + d), through
// δ = r1/(1 + r1), scatters by s = 2 (1 − δ)² / √M. It disagrees when it
// names another noise (its rounded, clamped exponent is not alpha) and lies
// more than 0.5 + 3s from alpha: three times the scatter, because averaging
// also biases the estimate (flicker PM drifts towards white PM, random-walk FM
// below −2), so that records of the noise in force seldom raise it. B1 and
// the stand-ins rest on too few averages to tell: they never disagree.
bool identificationDisagrees(const IdentifiedNoise& noise, int alpha);

// Averages below which the lag-1 estimate stands back for B1: Riley and
// Greenhall find the lag-1 method sound from about 30 points on.
inline constexpr std::size_t kMinLag1Averages = 30;
// Averages below which B1 stands back for the nearest identified factor: with
// three or fewer the N-sample and the Allan variance share too few terms to
// tell the noises apart (B1(2, μ) = 1 for every μ).
inline constexpr std::size_t kMinB1Averages = 4;

// The dominant power-law noise at each averaging factor of `factors` (ascending, n ≥ 1) of the
// gap-free fractional-frequency series y (the caller passes the longest gap-free stretch):
// the lag-1 autocorrelation method of W. J. Riley and C. A. Greenhall, "Power law noise
// identification using the lag 1 autocorrelation", EFTF 2004, on the averages of y over
// blocks of n samples, differenced while δ ≥ 0.25 with d ≤ 2, α = −2(δ + d) rounded and
// clamped to −2 … 2; where fewer than 30 averages remain, Barnes' B1 ratio (NBS TN 375;
// with R(n) = MVAR/AVAR to separate white from flicker PM where B1 says PM, as Riley's
// handbook describes) stands in; where even B1 has too few points, the nearest identified
// factor's result stands in (method Nearest). Element i belongs to factors[i].
//
// The averages of a factor come from those of the largest earlier factor that
// divides it (on the octave grid, each from its predecessor, pairs of values),
// otherwise from y; each factor then costs one pass over its averages. When no
// factor at all can be identified (y too short or constant), every element is
// white FM (α = 0) with a NaN estimate and the method B1.
//
// The estimates are ratios, so y · 2^s is identified as y, bit for bit: data
// whose sums of squares would leave the range of double (near 1e307 or
// 1e−300) are scaled by a power of two into [1, 2) first.
//
// Before each factor i (0-based) of K the sink receives floor(100 i / K), at
// the end 100. Cancel requests of the sink throw CommandCancelled.
std::vector<IdentifiedNoise> identifyNoisePerFactor(
    std::span<const double> y, std::span<const std::size_t> factors, ProgressSink& progress = noProgress());

// The lag-1 estimate −2(δ + d) of Riley and Greenhall for the series z itself
// (no averaging): the exponent p of S_z(f) ∝ f^p. None when z has fewer than
// four values or a difference of it is constant.
std::optional<double> lag1NoiseEstimate(std::span<const double> z);

// Barnes' B1(N, μ) = N (1 − N^μ) / [2 (N − 1)(1 − 2^μ)], the expected ratio of
// the N-sample variance to the two-sample (Allan) variance for σ²_y(τ) ∝ τ^μ
// (NBS TN 375; Riley's handbook eq. for B1), with its limit N ln N /
// [2 (N − 1) ln 2] at μ = 0. Needs N ≥ 2.
double barnesB1(std::size_t N, double mu);
