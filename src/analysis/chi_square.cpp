#include "analysis/chi_square.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/policies/policy.hpp>

#include <cmath>
#include <limits>

namespace {

// Every error of Boost.Math becomes a NaN (or an infinity for an overflow)
// instead of an exception: a bad argument must not escape from the arithmetic.
using QuietPolicy
    = boost::math::policies::policy<boost::math::policies::domain_error<boost::math::policies::ignore_error>,
        boost::math::policies::pole_error<boost::math::policies::ignore_error>,
        boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
        boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
        boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
        boost::math::policies::promote_double<false>>;

bool isProbability(double p)
{
    return p >= 0.0 && p <= 1.0;
}

} // namespace

double ChiSquareQuantile(double P, double Q, double df)
{
    if (!(std::isfinite(df) && df > 0.0) || !isProbability(P) || !isProbability(Q))
        return std::numeric_limits<double>::quiet_NaN();
    const boost::math::chi_squared_distribution<double, QuietPolicy> distribution(df);
    if (P <= Q)
        return boost::math::quantile(distribution, P);
    return boost::math::quantile(boost::math::complement(distribution, Q));
}
