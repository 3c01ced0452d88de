#pragma once

#include <QString>

#include <exception>

// The text of the application's error box for an exception that stopped a
// command: a fault of the numerical layer reads "Internal Error " followed by its
// message; any other exception shows its own message. A full stop is appended
// when the last character sorts after it, as letters and digits do.
QString errorBoxText(const std::exception& error);
