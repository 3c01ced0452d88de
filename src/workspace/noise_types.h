#pragma once

#include <array>
#include <string>
#include <string_view>

// The five power-law noises of fractional frequency, S_y(f) ∝ f^α, in the
// order of the "Noise Type" list. A noise is known by its list index (α + 2)
// and by its code (−α − 1, in −3 … 1), which selects the EDF formula.
inline constexpr std::array<std::string_view, 5> noise_names
    = { "Random Walk FM", "Flicker FM", "White FM", "Flicker PM", "White PM" };

inline constexpr int kMinNoiseCode = -3;
inline constexpr int kMaxNoiseCode = 1;

// The noise type in force before any spectrum has predicted one.
inline constexpr int kStartUpNoiseCode = -1;
inline constexpr std::string_view kStartUpNoiseName = "White Frequency noise";

constexpr int noiseCodeFromIndex(int listIndex)
{
    return 1 - listIndex;
}
constexpr int noiseIndexFromCode(int noiseCode)
{
    return 1 - noiseCode;
}

// Clamps a code to the range that has an EDF formula.
int clampNoiseCode(int noiseCode);

// The list text of a code in −3 … 1.
std::string noiseNameFromCode(int noiseCode);
