#pragma once

// The values the commands' settings start from, written once: the settings
// structs, the window's edit boxes after a load and kestra-cli's usage text
// all take them from here.

// A default number and the decimals the window writes it with after a load.
struct DefaultValue {
    double value;
    int decimals;
};

inline constexpr DefaultValue kDefaultFactorC { 1.0, 2 }; // "Multiply by c ="
inline constexpr DefaultValue kDefaultConstantA { 0.0, 2 }; // "Add a Constant a ="
inline constexpr DefaultValue kDefaultTau0 { 1.0, 2 }; // "Tau(0)"
inline constexpr DefaultValue kDefaultConfidence { 0.683, 3 }; // "Confidence"
inline constexpr DefaultValue kDefaultFixedSlope { -0.5, 2 }; // "Fixed Slope = "
inline constexpr int kDefaultSkipFromBegin = 0; // "From the begining"
inline constexpr int kDefaultSkipFromEnd = 1; // "From the End"
