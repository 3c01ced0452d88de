#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// What the command line of kestra-cli asks for.
struct CliOptions {
    std::string dataFile;
    double tau0 = 1.0;
    bool json = false;
};

// A command line that cannot be understood; the tool exits with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

extern const char* const kCliUsage;

// Parses the arguments after the program name.
CliOptions parseCliOptions(const std::vector<std::string>& args);
