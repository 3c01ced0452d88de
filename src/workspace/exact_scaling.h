#pragma once

#include <span>
#include <vector>

class ProgressThrottle;

// Sums of squares of data near the limits of double leave its range: above
// about 1e154 the squares overflow to infinity, below about 1e-154 they lose
// digits and then underflow to 0. A statistic proportional to the data is then
// computed on the data scaled by 2^−e and scaled back by 2^e: scaling by a
// power of two is exact, so the result is the same bit for bit wherever the
// direct computation stays in range, and right beyond.

// Whether a sum of squares may have left the range where double holds it
// with its digits: infinite, or small enough (0 included) that its terms may
// have underflowed. NaN, from data that are not numbers, is neither.
bool squaresLeftTheRange(double sumOfSquares);

// Whether a plain sum may have left the range of double: infinite. Values
// that are not squared keep their digits down to the smallest doubles, so
// only an overflow needs the scaled sum. NaN, from data that are not numbers,
// is not out of range.
bool sumLeftTheRange(double sum);

// The binary exponent e of the largest |x − offset|, so that (x − offset) · 2^−e
// lies within [1, 2); zero when every x equals the offset or one is infinite.
int magnitudeExponent(std::span<const double> x, double offset = 0.0);

// The binary exponent e, as magnitudeExponent gives it, of the largest |x_k|
// over the samples that a term of a deviation can read in a series with gaps
// (NaN): those of the gap-free stretches at least interiorSpan samples long, or
// endSpan long for a stretch at the start or the end of x (where TOTDEV's
// reflection lets shorter ones make a term). Zero when no stretch is long
// enough or a value is infinite.
int termMagnitudeExponent(std::span<const double> x, std::size_t interiorSpan, std::size_t endSpan);

// The binary exponent e of the largest |x − offset| as magnitudeExponent gives
// it, also where a difference overflows (finite values near ±1.7e308): it is
// then found from the halves of x and offset. Zero when one is infinite.
int spreadExponent(std::span<const double> x, double offset);

// y · 2^shift, exact, written block by block so that the throttle's sink may
// let messages run (and stop the copy on a cancel request).
std::vector<double> scaledCopy(std::span<const double> y, int shift, ProgressThrottle& throttle);
