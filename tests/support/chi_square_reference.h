#pragma once

// Lower-tail probability of the chi-square distribution with df degrees of
// freedom at x, P = γ(df/2, x/2) / Γ(df/2), summed from the power series
//   γ(a, z)/Γ(a) = e^(−z) z^a / Γ(a + 1) · Σ_k z^k / ((a + 1) … (a + k)),
// whose terms are all positive, so it holds about 1e-14 relative for the
// arguments the tests use. Slow, but independent of Boost.Math.
double chiSquareLowerTail(double x, double df);
