#pragma once

// The shell's fixed texts, character for character as users know them.
namespace AppTexts {
inline constexpr const char* kApplicationTitle = "Kestra 5.0"; // task bar and error boxes
inline constexpr const char* kMainCaption = "Kestra 5.2";
inline constexpr const char* kHelpFileName = "kestra.qhc"; // the help bundle, beside the program
inline constexpr const char* kLogWelcome = "Welcome to Kestra 5.2";
inline constexpr const char* kLogIntermediate = "Intermediate results will be displayed here";
inline constexpr const char* kStatusReady = "Ready";
inline constexpr const char* kStatusDragHint = "Drag a file on Kestra or use File -> Load";
inline constexpr const char* kStatusBarHint = "Look here to get information about the current operation";
} // namespace AppTexts
