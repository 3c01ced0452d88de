#pragma once

#include "cli/batch_analysis.h"
#include "report/report_texts.h"

#include <stdexcept>
#include <string>
#include <vector>

// What the command line of kestra-cli asks for.
struct CliOptions {
    BatchRequest request;
    bool json = false; // print the results as one JSON object instead of the log
    // Where to write the report, its format named by the file type; none when empty.
    std::string reportPath;
    // The PreProcess settings as the report prints them: the option texts as given.
    ReportControls reportControls;
    bool help = false; // print the usage and do nothing else
    // --convert-report IN OUT: the report file to read and the file to write
    // it to, instead of an analysis; both empty otherwise.
    std::string convertFrom;
    std::string convertTo;
};

// A command line that cannot be understood; the tool exits with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The usage text --help prints, its defaults those of the commands' settings.
std::string cliUsage();

// Parses the arguments after the program name. Numbers are read with
// std::from_chars ("." as decimal point, whatever the locale); a value may
// follow its option as the next argument or after "=" (--tau0=0.5).
CliOptions parseCliOptions(const std::vector<std::string>& args);
