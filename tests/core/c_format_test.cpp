#include "common/c_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <string>

TEST(CFormat, FormatsLikePrintf)
{
    EXPECT_EQ(cformat("%g", 0.5), "0.5");
    EXPECT_EQ(cformat("%12.8g|%-12.5g|", 1.0 / 3.0, 0.000123456), "  0.33333333|0.00012346  |");
    EXPECT_EQ(cformat("%s = %ld", "N", 1000L), "N = 1000");
    EXPECT_EQ(cformat("%s", ""), "");
    // A result of 5000 characters must come back whole, whatever buffer size the formatting starts
    // with.
    const std::string wide(5000, 'x');
    EXPECT_EQ(cformat("%s", wide.c_str()), wide);
}

TEST(CFormat, FixedTextShowsSevenSignificantDigitsAtAnyMagnitude)
{
    // The value before rounding decides the notation: 9.9999999e-4 lies below 1e-3 and keeps its
    // exponent although it prints as 1.000000e-03, while 1e-3 itself is fixed.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        { 5.5, "5.500000" }, // ordinary magnitudes keep the look of "%f"
        { -123.456, "-123.456000" },
        { 9999999.5, "9999999.500000" },
        { 0.5, "0.5000000" }, // below 1, one decimal more per decade
        { 0.0015, "0.001500000" },
        { 1e-3, "0.001000000" },
        { -1.2345678e-11, "-1.234568e-11" }, // fractional-frequency data
        { 9.9999999e-4, "1.000000e-03" },
        { 1e7, "1.000000e+07" },
        { 0.0, "0.000000" },
        { -std::numeric_limits<double>::infinity(), "-inf" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(significantFixedText(c.value), c.text) << c.value;
}

TEST(CFormat, KeepsTheDecimalPointUnderAGermanLocale)
{
    // Copied into a string because later setlocale calls may overwrite the returned text, which is
    // needed to restore the process-wide locale at the end.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is missing";
    char plain[16];
    std::snprintf(plain, sizeof plain, "%g", 0.5);
    EXPECT_STREQ(plain, "0,5"); // the locale is really in force
    EXPECT_EQ(cformat("%g %f", 0.5, 2.25), "0.5 2.250000");
    std::setlocale(LC_ALL, previous.c_str());
}

// The settings a results file states (tau0, the confidence level) read back as
// the very double they came from, in as few digits as that takes.
TEST(CFormat, ShortestRoundTripTextReadsBackExactly)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        { 0.683, "0.683" },
        { 1.0, "1" },
        { 9.999936, "9.999936" },
        { 0.1 + 0.2, "0.30000000000000004" },
        { 1e-300, "1e-300" },
        { -2.5e7, "-2.5e+07" },
        { std::numeric_limits<double>::quiet_NaN(), "nan" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortestRoundTripText(c.value), c.text) << c.text;
}
