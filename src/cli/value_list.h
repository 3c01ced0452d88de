#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// Input that cannot be analysed; the tool exits with status 1.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a text file of one number per line ("." as decimal point; blank lines
// skipped). A line that is not one number is an InputError naming file and line.
std::vector<double> readValueList(const std::string& path);
