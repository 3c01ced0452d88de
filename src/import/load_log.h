#pragma once

#include <string>
#include <vector>

// The log entries of a successful load: a rule, the file with its column and
// length (one entry over two lines, "\r\n" between them), and the mean of the
// values read.
std::vector<std::string> loadLogLines(const std::string& path, long column, long length, double mean);
