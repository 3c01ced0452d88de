#pragma once

#include <string>

// Titles of the program's own message boxes: "Kestra ERROR" when a command
// failed, "Kestra Warning" when it cannot run or has something to point out.
inline constexpr const char* kWarningTitle = "Kestra Warning";
inline constexpr const char* kErrorTitle = "Kestra ERROR";

// One message box a command asks the window to show: OK button only, no icon.
struct UserMessage {
    std::string title;
    std::string text;

    bool operator==(const UserMessage&) const = default;
};

inline UserMessage warningMessage(std::string text)
{
    return { kWarningTitle, std::move(text) };
}
