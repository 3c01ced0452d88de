#pragma once

// The x ≥ 0 at which the chi-square distribution with df degrees of freedom (a
// positive real) has lower-tail probability P, with Q = 1 − P passed alongside
// so that an upper-tail probability keeps its full precision: the search runs on
// the lower tail when P ≤ Q and on the upper tail otherwise. Relative error at
// most 1e-8. Returns NaN, and never throws, when df is not a positive finite
// number or P, Q lie outside [0, 1].
double ChiSquareQuantile(double P, double Q, double df);
