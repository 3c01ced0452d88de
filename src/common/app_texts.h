#pragma once

#include "common/version.h"

// The shell's fixed texts, character for character as users know them.
namespace AppTexts {
inline constexpr const char* kApplicationTitle = "Kestra 5.0"; // task bar and error boxes
inline constexpr const char* kMainCaption = "Kestra " KESTRA_VERSION; // also the start of every window title
inline constexpr const char* kHelpFileName = "kestra.qhc"; // the help bundle, beside the program or in share/kestra/
inline constexpr const char* kLogWelcome = "Welcome to Kestra " KESTRA_VERSION;
inline constexpr const char* kLogIntermediate = "Intermediate results will be displayed here";
inline constexpr const char* kStatusReady = "Ready";
inline constexpr const char* kStatusDragHint = "Drag a file on Kestra or use File -> Load";
inline constexpr const char* kBannerVersion = "Version " KESTRA_VERSION " September 2003";
inline constexpr const char* kStatusBarHint = "Look here to get information about the current operation";
} // namespace AppTexts
