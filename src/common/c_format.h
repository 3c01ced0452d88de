#pragma once

#include <string>

// printf-style formatting that always writes "." as the decimal point, whatever
// locale the desktop or the toolkit has set: log lines, report texts and the
// batch tool's output must read the same everywhere.
std::string cformat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// `value` as "%f" writes it where that shows at least 7 significant digits
// (magnitudes from 1e-3 to below 1e7, with more decimals below 1), otherwise in
// "%.6e": a mean of fractional-frequency data near 1e-11 must not print as
// "0.000000".
std::string significantFixedText(double value);

// The shortest "%.*g" text (1 … 17 significant digits) that reads back as
// `value`: 0.683 rather than 0.68300000000000005, 9.999936 rather than 9.99994.
std::string shortestRoundTripText(double value);
