/*
 * Builds each series term from the last and applies the common factor once at the end.
 */
#include "support/chi_square_reference.h"

#include <cmath>

double chiSquareLowerTail(double x, double df)
{
    const double a = 0.5 * df;
    const double z = 0.5 * x;
    if (z <= 0.0)
        return 0.0;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 100000 && term > 1e-17 * sum; ++k) {
        term *= z / (a + k);
        sum += term;
    }
    // Combining the factors as logarithms avoids overflow in z^a and the gamma function at large
    // df.
    return std::exp(a * std::log(z) - z - std::lgamma(a + 1.0)) * sum;
}
