/*
 * Generates the long set by a recurrence and returns the two short ones as literals.
 */
#include "support/nbs_data.h"

#include <cstdint>

std::vector<double> nbs1000()
{
    constexpr std::uint64_t modulus = 2147483647;
    std::vector<double> values;
    std::uint64_t n = 1234567890;
    for (int i = 0; i < 1000; ++i) {
        values.push_back(static_cast<double>(n) / static_cast<double>(modulus));
        // The product stays below about 3.6e13, so it needs the 64-bit type but cannot wrap in it.
        n = 16807 * n % modulus;
    }
    return values;
}

std::vector<double> nbs9Frequency()
{
    return { 892, 809, 823, 798, 671, 644, 883, 903, 677 };
}

std::vector<double> nbs9Phase()
{
    return { 0, 103.11111, 123.22222, 157.33333, 166.44444, 48.55555, -96.33333, -2.22222, 111.88889, 0 };
}
