// The text output: the log lines of Load Data, PreProcess, Process and Fit, in
// the window's order and formats, on a small seeded two-column file.

#include "cli_runner.h"
#include "reference_analysis.h"

#include "support/random_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The attribute stands on a separate declaration because GCC does not accept it on a definition.
// It lets the compiler check the arguments against the format, counting the format as parameter 1
// and the values from parameter 2.
std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...)
{
    // Longer text is cut to 511 characters, so this serves single log lines only.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Empty lines are kept as entries, but the line feed at the end of the text adds none: "a\n\nb\n"
// gives "a", "" and "b". The line counts in the tests rely on this.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// A row with n tabs gives n + 1 fields, empty ones included; the text after the last tab is added
// once the loop ends.
std::vector<std::string> fields(const std::string& row)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t tab; (tab = row.find('\t', start)) != std::string::npos; start = tab + 1)
        result.push_back(row.substr(start, tab - start));
    result.push_back(row.substr(start));
    return result;
}

// The number a line made from `before` "%g" `after` shows.
double numberIn(const std::string& line, const std::string& before, const std::string& after)
{
    // A mismatch is recorded but does not stop the function, so the length is checked next: in a
    // short line the two parts could overlap and the subtraction below would wrap around. NAN then
    // fails the caller's comparison as well.
    EXPECT_TRUE(line.starts_with(before) && line.ends_with(after)) << line;
    if (line.size() < before.size() + after.size())
        return NAN;
    return std::stod(line.substr(before.size(), line.size() - before.size() - after.size()));
}

// A row of the results table: seven numbers, each "%12.8g", tab-separated,
// within 8 significant digits of the reference (the bounds within their
// tolerance, 1e-7).
void expectRow(const std::string& row, const std::vector<double>& expected)
{
    const std::vector<std::string> f = fields(row);
    ASSERT_EQ(f.size(), expected.size()) << row;
    // Tau is compared as text, since it must agree in every printed digit.
    EXPECT_EQ(f[0], printed("%12.8g", expected[0])) << row;
    for (std::size_t k = 1; k < f.size(); ++k) {
        const double value = std::stod(f[k]);
        // Printing the parsed value again must give the same field, which checks width and
        // precision apart from the value itself.
        EXPECT_EQ(f[k], printed("%12.8g", value)) << row;
        // Rounding to 8 significant digits moves a value by at most 5e-8 of itself; with the 1e-7
        // allowed for the bounds this makes 1.5e-7, below the limit of 2e-7.
        EXPECT_NEAR(value, expected[k], 2e-7 * std::abs(expected[k])) << row << " field " << k;
    }
}

// Builds the expected log from referenceAnalysis and walks through the output once, with `at` as
// the index of the next line. Each check that takes a line moves the index on, so the checks must
// stay in the order of the log.
TEST(CliText, PrintsTheLogOfEveryCommand)
{
    std::vector<double> values = whiteNoise(64, 2026);
    for (double& v : values)
        v = 5.0 + 0.01 * v;
    // With the other 63 values at exactly 5, this one would raise the standard deviation to just
    // 0.125, so it lies well beyond three of them from the mean. The noise changes this little,
    // and the assertion on n_outliers below confirms that one value goes.
    values[20] = 6.0; // an outlier
    std::string text = "t\ty\n";
    for (std::size_t k = 0; k < values.size(); ++k)
        text += printed("%zu.0\t%.17g\n", k, values[k]);
    const TempFile file(text);

    const CliRun run = runCli({ file.string(), "--column", "2", "--remove-outliers", "--tau0", "10", "--fit" });
    ASSERT_EQ(run.status, 0) << run.err;

    ReferenceSettings settings;
    settings.removeOutliers = true;
    settings.tau0 = 10;
    settings.fit = true;
    const ReferenceResults ref = referenceAnalysis(values, settings);
    ASSERT_EQ(ref.n_outliers, 1);
    // The log gives the mean of all 64 values, the outlier included, so the sum runs over the raw
    // series.
    double sum = 0.0;
    for (double v : values)
        sum += v;
    const char* noiseName = referenceNoiseName(ref.noise_code);
    const std::size_t K = ref.tau.size();

    const std::vector<std::string> out = lines(run.out);
    std::vector<std::string> expected = {
        std::string(52, '-'),
        "File [" + file.string() + "]",
        "contains 2 column(s) of length 64",
        printed("The mean value of Data = %f ", sum / 64),
        "number of removed outliers is 1",
        printed("Power Spectrum Density of the data is fitting to a S(f) = f^(%1.2g) low.", ref.b),
        "The spectrum is close to a :",
        noiseName,
    };
    // After the opening lines come four around the error bars (two timings, the noise name, the
    // table heading), K rows and four lines of the fit, plus "Or White PM" for code -2. Asserting
    // the count keeps every later index within the output.
    ASSERT_EQ(out.size(), expected.size() + 4 + K + 4 + (ref.fit_noise_code == -2 ? 1 : 0)) << run.out;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(out[i], expected[i]);
    std::size_t at = expected.size();
    // Times differ from run to run, so only their form is checked. The message uses at - 1 because
    // the index has already moved on.
    EXPECT_TRUE(std::regex_match(out[at++],
        std::regex(R"(\*\* The computation of the 3 ALLAN STD DEVs lasted )"
                   R"([0-9.e+-]+ seconds)")))
        << out[at - 1];
    EXPECT_EQ(out[at++], std::string("The error bars were computed for a : ") + noiseName + " ");
    EXPECT_TRUE(std::regex_match(out[at++],
        std::regex(R"(\*\* The computation of the Error bars lasted )"
                   R"([0-9]+\.[0-9]{6} seconds)")))
        << out[at - 1];
    EXPECT_EQ(out[at++], " \t Tau  \t   ADEV  \t   ADEV_Min \t   ADEV_Max \t    MDEV \t      TDEV \t  HDEV");
    for (std::size_t i = 0; i < K; ++i)
        expectRow(out[at++],
            { ref.tau[i], ref.adev[i], ref.siginf[i], ref.sigsup[i], ref.mdev[i], ref.tdev[i], ref.hdev[i] });

    EXPECT_EQ(out[at++], "ADEV(tau) is fitted with a line :");
    // "%g" shows six significant digits, which can be off by 5e-6 of the value, so 1e-5 is enough.
    EXPECT_NEAR(numberIn(out[at++], "The Solpe of the line is =", " "), ref.pente, 1e-5 * std::abs(ref.pente));
    EXPECT_NEAR(numberIn(out[at++], "The fit result is ADEV(tau=1) = Stability =", " "), ref.stab, 1e-5 * ref.stab);
    EXPECT_EQ(out[at++],
        std::string("This slope presents a noise type close to a ") + referenceNoiseName(ref.fit_noise_code) + " ");
    if (ref.fit_noise_code == -2) {
        EXPECT_EQ(out[at++], "Or White PM");
    }

    // A fit that names another noise than the bars were computed for says so,
    // and the run still succeeds.
    const bool mismatch = ref.noise_code != ref.fit_noise_code && ref.noise_code != -3;
    // Standard error is compared in full in both cases: without a mismatch it must be empty.
    EXPECT_EQ(run.err,
        mismatch ? std::string("The Error bars were computed for\na ") + noiseName
                + ".\nThis is different from the Allan STD predicted Noise\n"
                 : std::string());
}

// Phase data add two lines after the spectrum, which shifts what follows to fixed places from the
// start. The fit is counted from the end instead, so the number of table rows does not matter.
TEST(CliText, PhaseDataAddTheConvertedNoiseType)
{
    const TempFile file(columnText(randomWalk(200, 77)));
    const CliRun run = runCli({ file.string(), "--phase", "--fixed-slope", "-0.5" });
    ASSERT_EQ(run.status, 0) << run.err;
    ReferenceSettings settings;
    // The fit stays off in the reference: with the slope given as -0.5 the noise name follows
    // directly, as floor(2 × -0.5 + 0.5) = -1 is White FM.
    settings.phase = true;
    const ReferenceResults ref = referenceAnalysis(randomWalk(200, 77), settings);
    const std::vector<std::string> out = lines(run.out);
    ASSERT_GE(out.size(), 12u) << run.out;
    // Load Data (4 lines), the spectrum (3 lines), then the phase lines.
    EXPECT_EQ(out[7], "Phase Data is computed. The noise Type for The phase data is ");
    EXPECT_EQ(out[8], referenceNoiseName(ref.noise_code));
    EXPECT_TRUE(out[9].starts_with("** The computation of the 3 ALLAN STD DEVs lasted ")) << out[9];
    EXPECT_EQ(out[10], std::string("The error bars were computed for a : ") + referenceNoiseName(ref.noise_code) + " ");
    EXPECT_EQ(out[out.size() - 3], "Sigma(tau) is fitted with a line of a fixed slope = -0.5 ");
    EXPECT_TRUE(out[out.size() - 2].starts_with("The fit result is ADEV(tau=1) = Stability =")) << out[out.size() - 2];
    EXPECT_EQ(out.back(), "This slope presents a noise type close to a White FM ");
}

} // namespace
