#pragma once

#include <string>

// printf-style formatting that always writes "." as the decimal point, whatever
// locale the desktop or the toolkit has set: log lines, report texts and the
// batch tool's output must read the same everywhere.
std::string cformat(const char* format, ...) __attribute__((format(printf, 1, 2)));
