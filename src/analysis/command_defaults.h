#pragma once

// The values the commands' settings start with: the window's controls hold
// them at start-up and after every load, and the batch tool takes them for an
// option not given.

// A default number and the decimals the window writes it with after a load.
struct DefaultValue {
    double value;
    int decimals;
};

inline constexpr DefaultValue kDefaultTau0 { 1.0, 2 }; // Process: "Tau(0)"
inline constexpr DefaultValue kDefaultConfidence { 0.683, 3 }; // Process: "Confidence"
inline constexpr DefaultValue kDefaultMultiplier { 1.0, 2 }; // PreProcess: "Multiply by c ="
inline constexpr DefaultValue kDefaultAddedConstant { 0.0, 2 }; // PreProcess: "Add a Constant a ="
inline constexpr DefaultValue kDefaultFixedSlope { -0.5, 2 }; // Fit: "Fixed Slope = "

// Fit: points left out at the short-τ end ("From the begining") and at the
// long-τ end ("From the End").
inline constexpr int kDefaultPointsLeftOutAtStart = 0;
inline constexpr int kDefaultPointsLeftOutAtEnd = 1;
